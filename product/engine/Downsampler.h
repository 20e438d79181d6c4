#pragma once

#include <JuceHeader.h>

#include <atomic>
#include <vector>

namespace vm::Brolt2
{

/** Sample-and-hold rate reduction with optional jitter.

    Each channel holds a sample for ceil(1 / ratio) samples (the sample that starts a hold passes
    unchanged). Jitter lengthens holds at random, never shortens them, by up to the hold length itself.
    Linked (shared jitter, or no jitter, one ratio for both channels): all channels step together;
    otherwise each channel steps on its own counter with its own generator (seeds 222 and 323, the
    sequence of juce::Random). Holds run across block boundaries. No latency; audio thread only, apart
    from setChannels() in preparation; process() allocates only if a buffer has more channels than before. */
class Downsampler
{
public:
    Downsampler();

    /** Allocates the per-channel state for count channels: held values and ratios 0, counters 1,
        offsets 0, generators re-seeded. */
    void prepare (int count);

    /** Counters back to 1 and offsets to 0; held values and generators are kept. */
    void reset() noexcept;

    /** Sizes and re-seeds the per-channel generators. */
    void setChannels (int count);

    /** Per-channel ratio buffers (hold length = 1 / ratio) or none for the constant ratio. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples,
                  const float* const* ratios, int numRatioChannels);

    /** The same with per-channel modulation gains g in place of ratio buffers: where a hold starts the
        ratio is 1 / ((g unmodulatedAmount)^3 span + 1), worked out only there. */
    void processModulated (juce::AudioBuffer<float>& buffer, int numSamples, const float* const* gains,
                           int numGainChannels, float unmodulatedAmount, float span);

    /** The next hold length in samples for the given step ratio, jitter included; at least 1. */
    float nextHoldLength (float ratio, int channel) noexcept;

    /** Sets the constant ratio for every channel. */
    void setRatio (float newRatio) noexcept;

    void setJitter (float newJitter, float unmodulatedAmount) noexcept { jitter = newJitter; amount = unmodulatedAmount; }

    /** Switches shared jitter; switching it on aligns every channel's counter to channel 0's. */
    void setSharedJitter (bool shouldShare) noexcept;

    bool isJitterShared() const noexcept { return sharedJitter.load(); }
    int getNumChannels() const noexcept  { return numChannels; }
    float getHoldCounter (int channel) const noexcept { return counters[(size_t) channel]; }
    float getJitterOffset (int channel) const noexcept { return offsets[(size_t) channel]; }

private:
    void allocateChannels (int count);

    /** How many samples from now the hold that the counter is in goes on for, at most limit. */
    static int samplesHeld (float counter, int limit) noexcept;

    template <typename RatioAt>
    void processWith (juce::AudioBuffer<float>& buffer, int numSamples, int numRatioChannels, RatioAt&& ratioAt);

    int numChannels = 1;
    float jitter = 0.0f;
    float amount = 0.0f;
    std::atomic<bool> sharedJitter { true };
    float ratio = 1.0f;
    std::vector<juce::Random> randoms;
    std::vector<float> held, channelRatios, counters, offsets;
    std::vector<int> positions; // per channel, the next sample to process (within process() only)

    JUCE_LEAK_DETECTOR (Downsampler)
};

} // namespace vm::Brolt2
