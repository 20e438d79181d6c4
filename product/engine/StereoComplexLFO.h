#pragma once

#include "ComplexLFO.h"
#include "TempoSync.h"

#include <JuceHeader.h>

#include <array>
#include <atomic>
#include <memory>

namespace vm::Brolt2
{

/** A stereo modulation LFO: one ComplexLFO per channel, the right one offset in phase (and, for the
    random waveform, in correlation) from the left, free-running or locked to the host's tempo and
    musical position.

    renderBlock writes one value per sample and channel, 0..1, smoothed by the caller's 1 kHz low-pass
    filters. The latest values, the waveform and the left channel's frequency are published as atomics
    for the editor, which reads them on the message thread and never writes them.

    Host timing is outside input: an unusable tempo, time signature or position never reaches the phase
    (see TempoSync and isUsablePosition); without usable timing a synced LFO runs at the period its
    tempo record holds, unlocked. prepare runs on the preparation thread while no block runs, everything
    else on the audio thread; nothing allocates after construction. */
class StereoComplexLFO
{
public:
    /** The settings of one LFO for one block, as read from its parameters. */
    struct Settings
    {
        bool synced = false;
        int syncedPeriodIndex = 19;
        float freeRate = 0.0f;      // Hz
        int waveformChoice = 0;     // the waveform parameter's choice index
        float phaseOffset = 0.0f;   // percent, 0..100
    };

    /** Quarter-note positions beyond this are taken as unusable. */
    static constexpr double maxQuarterNotes = 1.0e12;

    StereoComplexLFO();

    /** Gives both channels the sample rate and sets their phases back to the start phase. */
    void prepare (float sampleRate);

    /** Renders numSamples values per channel into the first two channels of buffer.

        hostPosition: the play head's position for this block, or nullptr without a play head or position;
        storedPosition: the position the processor keeps for this block (locks the phase while playing).
        smoothing: the two first-order low-pass filters, prepared by the caller. */
    void renderBlock (TempoSync& tempoSync,
                      juce::AudioBuffer<float>& buffer,
                      int numSamples,
                      std::array<juce::dsp::IIR::Filter<float>, 2>& smoothing,
                      const Settings& settings,
                      const juce::AudioPlayHead::PositionInfo* hostPosition,
                      const juce::AudioPlayHead::PositionInfo& storedPosition);

    /** renderBlock in two steps, so that two LFOs can share their smoothing: renderValues writes the
        raw values, smoothRendered then smooths and clips them, exactly as renderBlock would. */
    void renderValues (TempoSync& tempoSync,
                       juce::AudioBuffer<float>& buffer,
                       int numSamples,
                       const Settings& settings,
                       const juce::AudioPlayHead::PositionInfo* hostPosition,
                       const juce::AudioPlayHead::PositionInfo& storedPosition);
    void smoothRendered (juce::AudioBuffer<float>& buffer, std::array<juce::dsp::IIR::Filter<float>, 2>& smoothing);

    /** smoothRendered for two LFOs: when both rendered two channels of the same length through
        first-order filters, all four channels run in the lanes of one register, each giving exactly what
        it gives alone. */
    static void smoothRendered (StereoComplexLFO& first, juce::AudioBuffer<float>& firstBuffer,
                                std::array<juce::dsp::IIR::Filter<float>, 2>& firstSmoothing,
                                StereoComplexLFO& second, juce::AudioBuffer<float>& secondBuffer,
                                std::array<juce::dsp::IIR::Filter<float>, 2>& secondSmoothing);

    //==============================================================================
    /** The latest value of channel 0 or 1 (0..1), for the editor. */
    float getCurrentValue (int channel) const noexcept;
    /** The internal waveform index in use (see waveformForChoice), for the editor. */
    int getWaveform() const noexcept { return waveform.load (std::memory_order_relaxed); }
    /** The left channel's frequency in Hz; 0 while the LFO stands still. */
    float getFrequency() const noexcept;

    /** Maps a waveform choice index to the internal index: sine, square, triangle, random, then the
        rising ramp for "ramp down" and the falling ramp for "ramp up" and every later choice. */
    static int waveformForChoice (int choice) noexcept;

    /** True when the position says the host plays and carries a usable quarter-note position. */
    static bool isUsablePosition (const juce::AudioPlayHead::PositionInfo& position) noexcept;

    ComplexLFO& getChannel (int channel) noexcept { return *channels[(size_t) (channel & 1)]; }

private:
    /** The smoothing low-pass over one channel's values, then the clip to 0..1. */
    static void smooth (juce::dsp::IIR::Filter<float>& filter, float* data, int numSamples, bool constantInput) noexcept;
    /** The same for two or four channels at once (one or two LFOs), in the lanes of one register, when
        every filter is first-order. */
    template <int numLanes>
    static void smoothInLanes (std::array<juce::dsp::IIR::Filter<float>*, (size_t) numLanes> filters,
                               std::array<float*, (size_t) numLanes> data, int numSamples, bool allConstant) noexcept;
    static bool isFirstOrder (const juce::dsp::IIR::Filter<float>& filter) noexcept;

    std::array<std::unique_ptr<ComplexLFO>, 2> channels;
    /** What the last renderValues left for smoothRendered: samples and channels written, and whether
        each channel's values were all the same. */
    int renderedSamples = 0, renderedChannels = 0;
    std::array<bool, 2> renderedConstant { true, true };
    std::array<std::atomic<float>, 2> values { { 0.0f, 0.0f } };
    std::atomic<int> waveform { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoComplexLFO)
};

} // namespace vm::Brolt2
