#pragma once

#include <JuceHeader.h>

#include <atomic>

namespace vm::Brolt2
{

/** Switches a stage in and out without a click: fades linearly over 10 ms between the stage's input
    (dry) and its output (processed). Once a fade has ended it passes one side through unchanged.

    The bypass flag may be set from the audio thread or from the thread that prepares the processor;
    everything else runs on the audio thread. No latency of its own: both sides must already be aligned.
*/
class BypassCrossfader
{
public:
    BypassCrossfader();

    /** Sets the fade length for the rate and jumps to the current flag's state. */
    void prepare (double sampleRate, int blockSize, int numChannels);

    /** Starts a fade when the flag changes. */
    void setBypassed (bool shouldBeBypassed);
    bool isBypassed() const noexcept { return bypassed.load(); }

    /** True while a fade is under way. */
    bool isFading() const noexcept { return wetGain.isSmoothing(); }

    /** True when the dry side alone is heard and no fade is pending. */
    bool isFullyBypassed() const noexcept { return isBypassed() && ! isFading(); }

    /** Writes the mix of dry and processed into out, over the samples of out. Any two of the buffers may
        be the same object; the others must have at least as many channels and samples as out. */
    void process (const juce::AudioBuffer<float>& dry,
                  const juce::AudioBuffer<float>& processed,
                  juce::AudioBuffer<float>& out);

private:
    void retarget();

    juce::SmoothedValue<float> wetGain, dryGain;
    // Starts bypassed: the first preparation then needs no fade when the stage is off, and a stage that
    // is on fades in once, exactly as after any later switch.
    std::atomic<bool> bypassed { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassCrossfader)
};

} // namespace vm::Brolt2
