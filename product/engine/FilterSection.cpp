/*
 * Turns the four atomic settings and the modulation buffers into per-sample cutoff and resonance
 * values, then runs the four filter types in series on the buffer in place. prepare sizes the
 * two-channel setting buffers and sets the 10 ms ramps and crossfades; it must run with a positive
 * rate before process does anything. process first aims each type's crossfade at 1 or 0, returns
 * early once every type has faded out, and otherwise fills cutoffBuffer and resonanceBuffer.
 * runType then takes one of three paths: settings fixed for the whole block, a two-channel ladder
 * with moving settings, or a per-sample setter loop.
 */
#include "FilterSection.h"

#include "StereoLadder.h"

#include "framework/compat/JuceCompat.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace vm::Brolt2
{

FilterSection::FilterSection() = default;

void FilterSection::prepare (double newSampleRate, int blockSize)
{
    blockSize = juce::jmax (blockSize, 1);

    if (! vm::compat::approximatelyEqual (newSampleRate, sampleRate))
    {
        sampleRate = newSampleRate;
        // The ramp length is 10 ms in samples, for example 480 at 48 kHz.
        const auto steps = (int) std::floor (0.01 * newSampleRate);

        cutoffRamp.reset (steps);
        cutoffRamp.setCurrentAndTargetValue (cutoff.load());
        resonanceRamp.reset (steps);
        resonanceRamp.setCurrentAndTargetValue (resonance.load());
    }

    // Also at an unchanged rate: a larger block must find its buffers sized before processing.
    cutoffBuffer.setSize (2, blockSize, false, false, true);
    resonanceBuffer.setSize (2, blockSize, false, false, true);

    const auto fs = (float) newSampleRate;
    const auto fadeSteps = (int) std::floor (fs * 0.01f);

    auto prepareAll = [&] (auto& filters)
    {
        for (auto& f : filters)
        {
            f.crossfadeGain.reset (fadeSteps);
            // Keeps each crossfade's target but jumps its current value there, so a fade still
            // running ends at prepare.
            f.crossfadeGain.setCurrentAndTargetValue (f.crossfadeGain.getTargetValue());
            f.prepare (fs, blockSize);
        }
    };

    prepareAll (lowPassFilters);
    prepareAll (bandPassFilters);
    prepareAll (highPassFilters);
    prepareAll (combFilters);
}

void FilterSection::reset()
{
    for (auto& f : lowPassFilters)  f.reset();
    for (auto& f : bandPassFilters) f.reset();
    for (auto& f : highPassFilters) f.reset();
    for (auto& f : combFilters)     f.reset();
}

template <typename FilterType>
bool FilterSection::isRunning (const std::array<FilterType, 2>& filters) noexcept
{
    const auto& gain = filters[0].crossfadeGain;
    // Only channel 0's gain is read; setTargets gives both channels the same target. A type counts
    // as running while it heads for 1 or is still fading out.
    return gain.getTargetValue() > 0.0f || gain.isSmoothing();
}

void FilterSection::fillSettings (juce::SmoothedValue<float>& ramp, juce::AudioBuffer<float>& target, int numSamples)
{
    auto* first = target.getWritePointer (0);

    // Only channel 0 advances the ramp, once per sample; the other channels are copies of it, so
    // both start from the same setting.
    if (! ramp.isSmoothing())
        juce::FloatVectorOperations::fill (first, ramp.getTargetValue(), numSamples);
    else
        for (int j = 0; j < numSamples; ++j)
            first[j] = ramp.getNextValue();

    for (int ch = 1; ch < target.getNumChannels(); ++ch)
        target.copyFrom (ch, 0, first, numSamples);
}

void FilterSection::process (juce::AudioBuffer<float>& buffer,
                             const juce::AudioBuffer<float>& cutoffModulation,
                             const juce::AudioBuffer<float>& resonanceModulation,
                             float cutoffModulationDepth,
                             float resonanceModulationDepth)
{
    const auto numSamples = buffer.getNumSamples();
    // Before a prepare with a positive rate, sampleRate is 0 and the buffer passes through
    // untouched.
    if (numSamples < 1 || ! (sampleRate > 0.0))
        return;

    // Covers a block longer than the one prepared. Because avoidReallocating is true, a shorter
    // block keeps the existing storage.
    if (cutoffBuffer.getNumSamples() != numSamples)
        cutoffBuffer.setSize (2, numSamples, false, false, true);
    if (resonanceBuffer.getNumSamples() != numSamples)
        resonanceBuffer.setSize (2, numSamples, false, false, true);

    // Crossfade targets: only the chosen type of an active section heads for 1.
    const auto isActive = active.load();
    const auto chosen = type.load();
    auto setTargets = [&] (auto& filters, int filterType)
    {
        for (auto& f : filters)
            f.crossfadeGain.setTargetValue (isActive && chosen == filterType ? 1.0f : 0.0f);
    };
    setTargets (lowPassFilters, lowPass);
    setTargets (highPassFilters, highPass);
    setTargets (bandPassFilters, bandPass);
    setTargets (combFilters, comb);

    // With every type idle the ramps are not advanced and the audio is left as it is.
    if (! isRunning (lowPassFilters) && ! isRunning (highPassFilters)
        && ! isRunning (bandPassFilters) && ! isRunning (combFilters))
        return;

    // Cutoff: small moves jump, larger ones ramp over 10 ms.
    const auto cutoffSetting = cutoff.load();
    // With modulation on, the ramp carries cutoff - 20 and the 20 is added back below. For cutoff
    // 1000, depth 0.5 and lfo 1: e = 980 and c = 0.5 x 980 + 20 = 510, so the cutoff never drops
    // below 20 Hz.
    const auto e = cutoffModulationDepth != 0.0f ? cutoffSetting - 20.0f : cutoffSetting;

    // A move of 1000 to 1000.8 jumps straight there; 1000 to 1200 ramps over 10 ms. Turning
    // modulation on or off shifts e by 20, so that change ramps too.
    if (std::abs (e - cutoffRamp.getTargetValue()) <= 1.0f)
        cutoffRamp.setCurrentAndTargetValue (e);
    else
        cutoffRamp.setTargetValue (e);

    // This is read before fillSettings advances the ramp, so a ramp still moving at the block
    // start makes the settings count as moving.
    auto settingsConstant = ! cutoffRamp.isSmoothing();
    fillSettings (cutoffRamp, cutoffBuffer, numSamples);

    const auto canModulate = [numSamples] (const juce::AudioBuffer<float>& modulation)
    {
        // A modulation buffer that is mono or shorter than the block is ignored rather than read
        // out of range.
        return modulation.getNumChannels() >= 2 && modulation.getNumSamples() >= numSamples;
    };

    if (cutoffModulationDepth != 0.0f && canModulate (cutoffModulation))
    {
        settingsConstant = false;

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* c = cutoffBuffer.getWritePointer (ch);
            const auto* lfo = cutoffModulation.getReadPointer (ch);

            for (int j = 0; j < numSamples; ++j)
                c[j] = (1.0f - cutoffModulationDepth * lfo[j]) * c[j] + 20.0f;
        }
    }

    // The resonance always ramps, with no jump for small moves.
    resonanceRamp.setTargetValue (resonance.load());
    settingsConstant = settingsConstant && ! resonanceRamp.isSmoothing();
    fillSettings (resonanceRamp, resonanceBuffer, numSamples);

    if (resonanceModulationDepth != 0.0f && canModulate (resonanceModulation))
    {
        settingsConstant = false;

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* r = resonanceBuffer.getWritePointer (ch);
            const auto* lfo = resonanceModulation.getReadPointer (ch);

            for (int j = 0; j < numSamples; ++j)
                r[j] = (1.0f - resonanceModulationDepth * lfo[j]) * r[j];
        }
    }

    // The types run in series, each on the previous one's output. An idle type returns at once, so
    // in practice only the chosen type and any type still fading change the audio.
    runType (lowPassFilters, buffer, numSamples, settingsConstant);
    runType (highPassFilters, buffer, numSamples, settingsConstant);
    runType (bandPassFilters, buffer, numSamples, settingsConstant);
    runType (combFilters, buffer, numSamples, settingsConstant);
}

namespace
{
    /** One sample through a filter, blended in by its crossfade gain g; a non-finite input is filtered
        as silence, and a non-finite output resets the filter. */
    template <typename Filter, typename ResetFn>
    float blendSample (Filter& filter, float g, float x, ResetFn&& resetFilter) noexcept
    {
        // The filter sees silence in place of a non-finite input, so its state stays finite.
        auto y = filter (std::isfinite (x) ? x : 0.0f);

        if (! std::isfinite (y))
        {
            resetFilter();
            y = 0.0f;
        }

        // g = 1 gives the filtered sample, g = 0 the input; g = 0.25 gives 0.25 y + 0.75 x.
        return g * y + (1.0f - g) * x;
    }

    template <typename FilterType>
    void runConstant (std::array<FilterType, 2>& filters, juce::AudioBuffer<float>& buffer, int numSamples, int numChannels)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& filter = filters[(size_t) ch];
            auto* data = buffer.getWritePointer (ch);
            auto tick = [&filter] (float x) { return filter.processSample (x); };

            for (int j = 0; j < numSamples; ++j)
                data[j] = blendSample (tick, filter.crossfadeGain.getNextValue(), data[j], [&filter] { filter.reset(); });
        }
    }

    // Settings that hold still over the block: both channels' ladders run side by side.
    void runConstant (std::array<BroltProLowPassFilter, 2>& filters, juce::AudioBuffer<float>& buffer, int numSamples, int numChannels)
    {
        if (numChannels < 2)
            return runConstant<BroltProLowPassFilter> (filters, buffer, numSamples, numChannels);

        StereoLadder::run<StereoLadder::LowPassLanes> (filters, buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
    }

    void runConstant (std::array<BroltProHiPassFilter, 2>& filters, juce::AudioBuffer<float>& buffer, int numSamples, int numChannels)
    {
        if (numChannels < 2)
            return runConstant<BroltProHiPassFilter> (filters, buffer, numSamples, numChannels);

        StereoLadder::run<StereoLadder::HighPassLanes> (filters, buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
    }
} // namespace

template <typename FilterType>
void FilterSection::runType (std::array<FilterType, 2>& filters, juce::AudioBuffer<float>& buffer, int numSamples,
                             bool settingsConstant)
{
    if (! isRunning (filters))
        return;

    // Cutoffs are limited to 20 Hz up to half the rate here; the ladders keep theirs strictly
    // below that.
    const auto highest = (float) (sampleRate / 2.0);
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);

    if (settingsConstant)
    {
        // Fixed settings are set once per block from sample 0 of each channel.
        for (int ch = 0; ch < numChannels; ++ch)
        {
            filters[(size_t) ch].setCutoff (juce::jlimit (20.0f, highest, cutoffBuffer.getSample (ch, 0)), false);
            filters[(size_t) ch].setResonance (resonanceBuffer.getSample (ch, 0));
        }

        runConstant (filters, buffer, numSamples, numChannels);
        return;
    }

    // Band-pass, comb and mono low-pass or high-pass fall through to the per-sample loop below.
    if constexpr (std::is_same_v<FilterType, BroltProLowPassFilter> || std::is_same_v<FilterType, BroltProHiPassFilter>)
    {
        if (numChannels == 2)
        {
            // Moving settings: both ladders side by side, each sample's coefficients worked out on the way.
            using Lanes = std::conditional_t<std::is_same_v<FilterType, BroltProLowPassFilter>,
                                             StereoLadder::LowPassLanes, StereoLadder::HighPassLanes>;
            StereoLadder::runModulated<Lanes> (filters, buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples,
                                               cutoffBuffer.getArrayOfReadPointers(), resonanceBuffer.getArrayOfReadPointers(),
                                               highest, (float) sampleRate);

            // The filters end the block set to its last sample, as the setters leave them.
            for (int ch = 0; ch < 2; ++ch)
            {
                // runModulated leaves the filters' stored settings unchanged, so they are set to
                // the block's last sample; the next block's setters then compare against the
                // values that were in use.
                filters[(size_t) ch].setCutoff (juce::jlimit (20.0f, highest, cutoffBuffer.getSample (ch, numSamples - 1)), false);
                filters[(size_t) ch].setResonance (resonanceBuffer.getSample (ch, numSamples - 1));
            }
            return;
        }
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& filter = filters[(size_t) ch];
        auto* data = buffer.getWritePointer (ch);
        const auto* cutoffs = cutoffBuffer.getReadPointer (ch);
        const auto* resonances = resonanceBuffer.getReadPointer (ch);
        auto tick = [&filter] (float x) { return filter.processSample (x); };

        for (int j = 0; j < numSamples; ++j)
        {
            // Called every sample; the setters return at once when the value is approximately
            // unchanged.
            filter.setCutoff (juce::jlimit (20.0f, highest, cutoffs[j]), false);
            filter.setResonance (resonances[j]);
            data[j] = blendSample (tick, filter.crossfadeGain.getNextValue(), data[j], [&filter] { filter.reset(); });
        }
    }
}

} // namespace vm::Brolt2
