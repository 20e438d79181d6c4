/*
 * Drives two ComplexLFO instances, one per stereo channel, from per-block settings and host
 * timing, then smooths and clips their output through low-pass filters the caller owns. A block
 * goes through renderValues and then smoothRendered. renderValues updates the caller's TempoSync
 * record and pushes the waveform, frequency and stereo offset into both channels, plus a locked
 * phase while synced and playing. It then renders raw values and records how many samples and
 * channels it wrote. smoothRendered reads only that record, so it must follow renderValues on the
 * same buffer. The static overload lets two LFOs share one four-lane smoothing pass.
 */
#include "StereoComplexLFO.h"

#include "SimdFloat4.h"
#include "framework/compat/JuceCompat.h"

#include <algorithm>
#include <cmath>

namespace vm::Brolt2
{

StereoComplexLFO::StereoComplexLFO()
{
    for (auto& channel : channels)
    {
        channel = std::make_unique<ComplexLFO>();
        // Sine is only the starting waveform; renderValues selects the waveform from the settings
        // on every block.
        channel->selectWaveform (WavetableLFO::sine);
        // Both channels draw the same shared sequence, so a phase offset of 0 keeps them identical.
        channel->getRandomPart().setSharedSeed (0);
    }

    // The left channel steps with the shared sequence alone.
    channels[0]->getRandomPart().setCorrelation (0.0f);
}

void StereoComplexLFO::prepare (float sampleRate)
{
    // NaN fails the comparison and infinity fails isfinite, so either one leaves the channels on
    // their previous rate and phase.
    if (! (sampleRate > 0.0f) || ! std::isfinite (sampleRate))
        return;

    for (auto& channel : channels)
    {
        channel->getRandomPart().setSampleRate (sampleRate);
        channel->setSampleRate (sampleRate);
        // Dividing by the table size turns the start phase into the cycle fraction that setPhase
        // takes, the same unit as the locked phase below.
        channel->setPhase (channel->getStartPhase() / WavetableLFO::tableSize);
    }
}

float StereoComplexLFO::getCurrentValue (int channel) const noexcept
{
    // The mask maps any index to 0 or 1: 2 reads the left value, and -1 reads the right.
    return values[(size_t) (channel & 1)].load (std::memory_order_relaxed);
}

float StereoComplexLFO::getFrequency() const noexcept
{
    // Both channels are given the same frequency in renderValues, so the left one stands for both.
    return channels[0]->publishedFrequency.load (std::memory_order_relaxed);
}

int StereoComplexLFO::waveformForChoice (int choice) noexcept
{
    switch (choice)
    {
        case 0: return WavetableLFO::sine;
        case 1: return WavetableLFO::square;
        case 2: return WavetableLFO::triangle;
        case 3: return ComplexLFO::randomWaveform;
        case 4: return WavetableLFO::risingRamp;
        // Negative choices and every choice above 4 land here.
        default: return WavetableLFO::fallingRamp;
    }
}

bool StereoComplexLFO::isUsablePosition (const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    // A stopped host gives false even with a valid position, so the phase runs free while stopped.
    // The magnitude bound keeps huge positions out of the cycle division in renderValues.
    if (! position.getIsPlaying())
        return false;

    const auto ppq = position.getPpqPosition();
    return ppq.hasValue() && std::isfinite (*ppq) && std::abs (*ppq) <= maxQuarterNotes;
}

void StereoComplexLFO::renderBlock (TempoSync& tempoSync,
                                    juce::AudioBuffer<float>& buffer,
                                    int numSamples,
                                    std::array<juce::dsp::IIR::Filter<float>, 2>& smoothing,
                                    const Settings& settings,
                                    const juce::AudioPlayHead::PositionInfo* hostPosition,
                                    const juce::AudioPlayHead::PositionInfo& storedPosition)
{
    renderValues (tempoSync, buffer, numSamples, settings, hostPosition, storedPosition);
    smoothRendered (buffer, smoothing);
}

void StereoComplexLFO::renderValues (TempoSync& tempoSync,
                                     juce::AudioBuffer<float>& buffer,
                                     int numSamples,
                                     const Settings& settings,
                                     const juce::AudioPlayHead::PositionInfo* hostPosition,
                                     const juce::AudioPlayHead::PositionInfo& storedPosition)
{
    // Cleared first, so an early return with no samples leaves smoothRendered nothing to smooth.
    renderedSamples = 0;
    renderedChannels = 0;

    // Carries no values; it is passed with the forced updates below.
    const juce::AudioPlayHead::PositionInfo noPosition;

    // Sync switch and division.
    if (settings.synced != tempoSync.synced)
    {
        // Switching sync off needs no update call here, because the free period below takes over
        // the record's period.
        tempoSync.synced = settings.synced;

        if (tempoSync.synced)
            tempoSync.update (true, noPosition);
    }

    const auto division = TempoSync::getDivision (settings.syncedPeriodIndex);

    // A new division reaches the record only while synced. A change made while free is picked up
    // when sync returns, because the stored division is compared again then.
    if (tempoSync.synced
        && (division.numerator != tempoSync.divisionNumerator || division.denominator != tempoSync.divisionDenominator))
    {
        tempoSync.divisionNumerator = division.numerator;
        tempoSync.divisionDenominator = division.denominator;
        tempoSync.update (true, noPosition);
    }

    // Free rate; a rate of 0 or less stands the LFO still.
    const auto freePeriod = settings.freeRate > 0.0f ? 1.0f / settings.freeRate : 0.0f;

    // Example: freeRate 2 Hz gives a period of 0.5 s, and a rate of 0 gives period 0. While synced
    // the period is left to TempoSync.
    if (! tempoSync.synced && ! vm::compat::approximatelyEqual (tempoSync.period, freePeriod))
        tempoSync.period = freePeriod;

    if (hostPosition != nullptr)
        tempoSync.update (false, *hostPosition);

    // Example: a period of 0.5 gives 2 Hz, and a period of 0 gives 0, a standstill. A period small
    // enough to overflow the reciprocal is caught by isfinite.
    auto frequency = tempoSync.period > 0.0f ? 1.0f / tempoSync.period : 0.0f;
    if (! std::isfinite (frequency))
        frequency = 0.0f;

    // Waveform.
    const auto internalWaveform = waveformForChoice (settings.waveformChoice);
    waveform.store (internalWaveform, std::memory_order_relaxed);

    for (auto& channel : channels)
        channel->selectWaveform (internalWaveform);

    // Frequency, standstill and restart.
    for (auto& channel : channels)
    {
        // publishedFrequency also serves as the last frequency applied. setRate and the random
        // part's frequency change only when the frequency moves, not on every block.
        if (vm::compat::approximatelyEqual (frequency, channel->publishedFrequency.load (std::memory_order_relaxed)))
            continue;

        channel->publishedFrequency.store (frequency, std::memory_order_relaxed);
        channel->getRandomPart().setFrequency (frequency);
        channel->setRate (frequency);
    }

    // Stereo offset: the right channel is shifted in phase and, for the random waveform, decorrelated.
    const auto offset = std::isfinite (settings.phaseOffset) ? settings.phaseOffset * 0.01f : 0.0f;
    auto& right = *channels[1];
    right.setPhaseOffset ((double) offset);
    right.getRandomPart().setOffset (offset - std::floor (offset));
    right.getRandomPart().setCorrelation (offset);

    // Phase lock to the host's musical position while it plays.
    if (tempoSync.synced && isUsablePosition (storedPosition))
    {
        // Cycle length in quarter notes. With a time-signature denominator of 4, a 1/4 division
        // gives 4 * 1 / 4 = 1 quarter, and a 1/1 division gives 4. jmax keeps a zero denominator
        // from dividing.
        const auto cycleQuarters = (float) (tempoSync.timeSigDenominator * tempoSync.divisionNumerator)
                                 / (float) juce::jmax (tempoSync.divisionDenominator, 1);
        const auto cycles = *storedPosition.getPpqPosition() / (double) cycleQuarters;
        // Example: ppq 10.5 over a 4-quarter cycle gives 2.625 cycles, so the phase is 0.625.
        // floor keeps negative positions in 0..1: -0.25 cycles gives 0.75.
        const auto phase = cycles - std::floor (cycles);

        for (auto& channel : channels)
        {
            // This overrides the free-running phase on every playing block, so both channels
            // restart from the host's position, each block.
            channel->setPhase (phase);
            channel->getRandomPart().setPhase ((float) phase);
        }
    }

    // Values, smoothing and clipping.
    const auto n = juce::jmin (numSamples, buffer.getNumSamples());
    // Only the first two channels are written, and never past the buffer's length.
    const auto numOut = juce::jmin (2, buffer.getNumChannels());
    if (n <= 0)
        return;

    // render reports whether a channel's values were all equal. A channel left unrendered keeps
    // true, which smoothRendered never reads because it stops at renderedChannels.
    renderedConstant = { true, true };

    for (int ch = 0; ch < numOut; ++ch)
    {
        auto* out = buffer.getWritePointer (ch);
        renderedConstant[(size_t) ch] = channels[(size_t) ch]->render (out, n);
        // The published value is the raw last sample, taken before smoothing and clipping.
        values[(size_t) ch].store (out[n - 1], std::memory_order_relaxed);
    }

    renderedSamples = n;
    renderedChannels = numOut;
}

void StereoComplexLFO::smoothRendered (juce::AudioBuffer<float>& buffer, std::array<juce::dsp::IIR::Filter<float>, 2>& smoothing)
{
    const auto n = renderedSamples;
    const auto numOut = renderedChannels;
    if (n <= 0)
        return;

    // The lane path reads the three raw coefficients directly, so it needs both filters to be
    // first-order. Otherwise each channel goes through smooth(), which has its own fallback for
    // other orders.
    if (numOut == 2 && isFirstOrder (smoothing[0]) && isFirstOrder (smoothing[1]))
    {
        smoothInLanes<2> ({ &smoothing[0], &smoothing[1] }, { buffer.getWritePointer (0), buffer.getWritePointer (1) }, n,
                          renderedConstant[0] && renderedConstant[1]);
        return;
    }

    for (int ch = 0; ch < numOut; ++ch)
        smooth (smoothing[(size_t) ch], buffer.getWritePointer (ch), n, renderedConstant[(size_t) ch]);
}

void StereoComplexLFO::smoothRendered (StereoComplexLFO& first, juce::AudioBuffer<float>& firstBuffer,
                                       std::array<juce::dsp::IIR::Filter<float>, 2>& firstSmoothing,
                                       StereoComplexLFO& second, juce::AudioBuffer<float>& secondBuffer,
                                       std::array<juce::dsp::IIR::Filter<float>, 2>& secondSmoothing)
{
    const auto n = first.renderedSamples;
    // Both LFOs must have rendered two channels of the same length through four first-order
    // filters. Any mismatch smooths each LFO alone, which gives the same samples.
    const auto together = n > 0 && second.renderedSamples == n && first.renderedChannels == 2 && second.renderedChannels == 2
                       && isFirstOrder (firstSmoothing[0]) && isFirstOrder (firstSmoothing[1])
                       && isFirstOrder (secondSmoothing[0]) && isFirstOrder (secondSmoothing[1]);

    if (! together)
    {
        first.smoothRendered (firstBuffer, firstSmoothing);
        second.smoothRendered (secondBuffer, secondSmoothing);
        return;
    }

    // The early stop needs all four channels constant, because one register carries them all.
    const auto allConstant = first.renderedConstant[0] && first.renderedConstant[1]
                          && second.renderedConstant[0] && second.renderedConstant[1];
    smoothInLanes<4> ({ &firstSmoothing[0], &firstSmoothing[1], &secondSmoothing[0], &secondSmoothing[1] },
                      { firstBuffer.getWritePointer (0), firstBuffer.getWritePointer (1),
                        secondBuffer.getWritePointer (0), secondBuffer.getWritePointer (1) },
                      n, allConstant);
}

bool StereoComplexLFO::isFirstOrder (const juce::dsp::IIR::Filter<float>& filter) noexcept
{
    // The null check comes before getFilterOrder dereferences the coefficients.
    return filter.coefficients != nullptr && filter.coefficients->getFilterOrder() == 1;
}

template <int numLanes>
void StereoComplexLFO::smoothInLanes (std::array<juce::dsp::IIR::Filter<float>*, (size_t) numLanes> filters,
                                      std::array<float*, (size_t) numLanes> data, int numSamples, bool allConstant) noexcept
{
    static_assert (numLanes == 2 || numLanes == 4, "Two or four channels share a register");
    using simd::Float4;

    // smooth()'s step for every channel in the lanes of one register (unused lanes hold 0), lane by lane
    // the same operations; the clip as jlimit does it: y < 0 ? 0 : (1 < y ? 1 : y).
    const auto lanesOf = [] (auto&& value)
    {
        if constexpr (numLanes == 4)
            return Float4::make (value (0), value (1), value (2), value (3));
        else
            return Float4::make (value (0), value (1), 0.0f, 0.0f);
    };

    // Raw indices 0, 1 and 2 are b0, b1 and a1, as smooth() reads them. Unused lanes get 0 for all
    // three, so their x, y and state stay 0 throughout.
    const auto coefficient = [&] (int k) { return lanesOf ([&] (size_t c) { return filters[c]->coefficients->getRawCoefficients()[k]; }); };
    const auto b0 = coefficient (0), b1 = coefficient (1), a1 = coefficient (2);
    const auto zero = Float4::broadcast (0.0f), one = Float4::broadcast (1.0f);
    // processSample advances each filter, but the reset at the end overwrites that state, so this
    // call only reads the stored state.
    auto s = lanesOf ([&] (size_t c) { return filters[c]->processSample (0.0f); });
    alignas (16) float lanes[4];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = lanesOf ([&] (size_t c) { return data[c][i]; });
        const auto y = b0 * x + s;
        const auto next = b1 * x - a1 * y;
        auto clipped = Float4::select (y < zero, zero, y);
        clipped = Float4::select (one < clipped, one, clipped);
        // Each lane belongs to a different channel's array, so the register is stored once and
        // then scattered.
        clipped.store (lanes);
        for (size_t c = 0; c < (size_t) numLanes; ++c)
            data[c][i] = lanes[c];

        // A constant input that leaves the state where it was gives the same output from here on; a lane
        // that got there while the others did not simply goes on giving it.
        if (allConstant && Float4::all (Float4::equal (next, s)))
        {
            for (size_t c = 0; c < (size_t) numLanes; ++c)
                std::fill (data[c] + i + 1, data[c] + numSamples, lanes[c]);
            // After the break s still equals next, which is the state the following sample would
            // use, so the reset below stores the correct state.
            break;
        }

        s = next;
    }

    // Each filter gets its lane's state back, so the next block or a call to smooth() continues
    // from here.
    for (size_t c = 0; c < (size_t) numLanes; ++c)
        filters[c]->reset (s.lane ((int) c));
}

void StereoComplexLFO::smooth (juce::dsp::IIR::Filter<float>& filter, float* data, int numSamples, bool constantInput) noexcept
{
    auto clip = [] (float y) { return juce::jlimit (0.0f, 1.0f, y); };

    // Filters of any other order run sample by sample through processSample and get no early stop.
    if (! isFirstOrder (filter))
    {
        for (int i = 0; i < numSamples; ++i)
            data[i] = clip (filter.processSample (data[i]));
        return;
    }

    // The filter's own first-order step, y = b0 x + s, s = b1 x - a1 y, run inline on its state: the
    // state is read as the output for an input of 0 (b0 0 + s) and written back by reset(s).
    const auto* c = filter.coefficients->getRawCoefficients();
    const auto b0 = c[0], b1 = c[1], a1 = c[2];
    auto s = filter.processSample (0.0f);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = data[i];
        const auto y = b0 * x + s;
        const auto next = b1 * x - a1 * y;
        data[i] = clip (y);

        // A constant input that leaves the state where it was gives the same output from here on.
        if (constantInput && next == s)
        {
            std::fill (data + i + 1, data + numSamples, data[i]);
            break;
        }

        s = next;
    }

    // The state is written back so the filter itself continues from here on the next block.
    filter.reset (s);
}

} // namespace vm::Brolt2
