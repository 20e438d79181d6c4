#include "StereoComplexLFO.h"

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
        channel->selectWaveform (WavetableLFO::sine);
        // Both channels draw the same shared sequence, so a phase offset of 0 keeps them identical.
        channel->getRandomPart().setSharedSeed (0);
    }

    // The left channel steps with the shared sequence alone.
    channels[0]->getRandomPart().setCorrelation (0.0f);
}

void StereoComplexLFO::prepare (float sampleRate)
{
    if (! (sampleRate > 0.0f) || ! std::isfinite (sampleRate))
        return;

    for (auto& channel : channels)
    {
        channel->getRandomPart().setSampleRate (sampleRate);
        channel->setSampleRate (sampleRate);
        channel->setPhase (channel->getStartPhase() / WavetableLFO::tableSize);
    }
}

float StereoComplexLFO::getCurrentValue (int channel) const noexcept
{
    return values[(size_t) (channel & 1)].load (std::memory_order_relaxed);
}

float StereoComplexLFO::getFrequency() const noexcept
{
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
        default: return WavetableLFO::fallingRamp;
    }
}

bool StereoComplexLFO::isUsablePosition (const juce::AudioPlayHead::PositionInfo& position) noexcept
{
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
    const juce::AudioPlayHead::PositionInfo noPosition;

    // Sync switch and division.
    if (settings.synced != tempoSync.synced)
    {
        tempoSync.synced = settings.synced;

        if (tempoSync.synced)
            tempoSync.update (true, noPosition);
    }

    const auto division = TempoSync::getDivision (settings.syncedPeriodIndex);

    if (tempoSync.synced
        && (division.numerator != tempoSync.divisionNumerator || division.denominator != tempoSync.divisionDenominator))
    {
        tempoSync.divisionNumerator = division.numerator;
        tempoSync.divisionDenominator = division.denominator;
        tempoSync.update (true, noPosition);
    }

    // Free rate; a rate of 0 or less stands the LFO still.
    const auto freePeriod = settings.freeRate > 0.0f ? 1.0f / settings.freeRate : 0.0f;

    if (! tempoSync.synced && ! vm::compat::approximatelyEqual (tempoSync.period, freePeriod))
        tempoSync.period = freePeriod;

    if (hostPosition != nullptr)
        tempoSync.update (false, *hostPosition);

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
        const auto cycleQuarters = (float) (tempoSync.timeSigDenominator * tempoSync.divisionNumerator)
                                 / (float) juce::jmax (tempoSync.divisionDenominator, 1);
        const auto cycles = *storedPosition.getPpqPosition() / (double) cycleQuarters;
        const auto phase = cycles - std::floor (cycles);

        for (auto& channel : channels)
        {
            channel->setPhase (phase);
            channel->getRandomPart().setPhase ((float) phase);
        }
    }

    // Values, smoothing and clipping.
    const auto n = juce::jmin (numSamples, buffer.getNumSamples());

    for (size_t ch = 0; ch < 2 && ch < (size_t) buffer.getNumChannels(); ++ch)
    {
        auto* out = buffer.getWritePointer ((int) ch);
        if (n <= 0)
            continue;

        const auto constant = channels[ch]->render (out, n);
        values[ch].store (out[n - 1], std::memory_order_relaxed);
        smooth (smoothing[ch], out, n, constant);
    }
}

void StereoComplexLFO::smooth (juce::dsp::IIR::Filter<float>& filter, float* data, int numSamples, bool constantInput) noexcept
{
    auto clip = [] (float y) { return juce::jlimit (0.0f, 1.0f, y); };

    if (filter.coefficients == nullptr || filter.coefficients->getFilterOrder() != 1)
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

    filter.reset (s);
}

} // namespace vm::Brolt2
