#pragma once

#include <JuceHeader.h>

#include <vector>

namespace vm::Brolt2
{

/** A multi-channel delay line whose whole-sample delay changes by crossfading from the old read
    position to the new one over a fixed number of samples, so a moving delay never clicks.

    A delay set while a crossfade runs waits for it to finish (only the latest one waits). A fractional
    part is read by linear interpolation between neighbouring samples. Storage is allocated by resize,
    never while processing. Audio thread. */
class CrossfadeDelayLine
{
public:
    explicit CrossfadeDelayLine (int numChannels = 1, int sizeInSamples = 384384, int crossfadeLength = 256);

    /** Reallocates the storage when its shape differs, clears it and all per-channel state. */
    void resize (int numChannels, int sizeInSamples);
    /** Zeroes the stored samples; positions and delays are kept. */
    void clear();

    /** The delay in samples, limited to 0..size. */
    void setDelay (float samples);
    /** Advances the read positions and returns the delayed sample plus the given fraction. */
    float read (int channel, float fraction);
    /** Advances the write position and stores the value there. */
    void write (int channel, float value);

    int getSize() const noexcept { return size; }
    float getCommittedDelay (int channel = 0) const noexcept { return committedDelay[(size_t) channel]; }
    bool isSettled (int channel = 0) const noexcept { return settled[(size_t) channel] != 0; }
    int getCrossfadeLength() const noexcept { return crossfadeLength; }

private:
    float valueAt (int channel, int position, float fraction) const noexcept;
    int wrap (int index) const noexcept;

    int channels = 0;
    int size = 0;
    std::vector<float> currentDelay, committedDelay, pendingDelay;
    std::vector<char> pending, settled;
    std::vector<int> writeIndex, readIndexA, readIndexB, crossfadeCounter;
    juce::AudioBuffer<float> storage;
    int crossfadeLength = 256;
    float fraction = 0.0f;
};

} // namespace vm::Brolt2
