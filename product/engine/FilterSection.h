#pragma once

#include "BroltProBandPassFilter.h"
#include "BroltProCombFilter.h"
#include "BroltProHiPassFilter.h"
#include "BroltProLowPassFilter.h"

#include <JuceHeader.h>

#include <array>
#include <atomic>

namespace vm::Brolt2
{

/** One filter position of the signal path (before or after the distortion): per channel one filter of
    each type, run in series, each blended in or out by its own 10 ms crossfade so that switching the
    filter on or off or changing its type never clicks.

    The cutoff and resonance are smoothed over 10 ms and modulated per sample by an LFO buffer: the
    cutoff as (1 - d lfo) x (cutoff - 20) + 20, the resonance as (1 - r lfo) x resonance. Cutoffs reach
    the filters limited to 20 Hz..half the sample rate. A filter whose output turns non-finite (non-finite
    or absurdly large input) is reset, so one bad sample never silences the section for good.

    The four settings are atomics, written from processing and preparation, which may run on different
    host threads; everything else runs on the audio thread. No latency. Two channels at most. */
class FilterSection
{
public:
    enum Type
    {
        lowPass = 0,
        bandPass = 1,
        highPass = 2,
        comb = 3
    };

    FilterSection();

    void prepare (double sampleRate, int blockSize);
    /** Resets every filter's state. */
    void reset();

    /** Filters the buffer in place. The modulation buffers hold 0..1 per sample and channel (already
        scaled by the LFO depth); the depths are 0..1. */
    void process (juce::AudioBuffer<float>& buffer,
                  const juce::AudioBuffer<float>& cutoffModulation,
                  const juce::AudioBuffer<float>& resonanceModulation,
                  float cutoffModulationDepth,
                  float resonanceModulationDepth);

    //==============================================================================
    std::atomic<float> resonance { 0.0f };
    std::atomic<float> cutoff { 1000.0f };
    std::atomic<bool> active { true };
    std::atomic<int> type { highPass };

    //==============================================================================
    const juce::AudioBuffer<float>& getCutoffBuffer() const noexcept { return cutoffBuffer; }
    const juce::AudioBuffer<float>& getResonanceBuffer() const noexcept { return resonanceBuffer; }
    BroltProLowPassFilter& getLowPass (int channel) noexcept { return lowPassFilters[(size_t) (channel & 1)]; }
    BroltProHiPassFilter& getHighPass (int channel) noexcept { return highPassFilters[(size_t) (channel & 1)]; }
    BroltProBandPassFilter& getBandPass (int channel) noexcept { return bandPassFilters[(size_t) (channel & 1)]; }
    BroltProCombFilter& getComb (int channel) noexcept { return combFilters[(size_t) (channel & 1)]; }

private:
    template <typename FilterType>
    void runType (std::array<FilterType, 2>& filters, juce::AudioBuffer<float>& buffer, int numSamples,
                  bool settingsConstant);

    template <typename FilterType>
    static bool isRunning (const std::array<FilterType, 2>& filters) noexcept;

    void fillSettings (juce::SmoothedValue<float>& ramp, juce::AudioBuffer<float>& target, int numSamples);

    double sampleRate = 0.0;
    juce::AudioBuffer<float> cutoffBuffer, resonanceBuffer;
    juce::SmoothedValue<float> cutoffRamp, resonanceRamp;
    std::array<BroltProLowPassFilter, 2> lowPassFilters;
    std::array<BroltProBandPassFilter, 2> bandPassFilters;
    std::array<BroltProHiPassFilter, 2> highPassFilters;
    std::array<BroltProCombFilter, 2> combFilters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterSection)
};

} // namespace vm::Brolt2
