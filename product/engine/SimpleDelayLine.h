#pragma once

#include <JuceHeader.h>

#include <array>
#include <vector>

namespace vm::Brolt2
{

/** A circular delay of whole samples for one channel.

    Used in pairs (channel 0 and channel 1) by the latency-matched dry path and by the compressor. The
    delay is exact: with delay d, output sample n is input sample n - d, bit for bit. Storage grows only
    in resize() (and in setDelay() when a delay does not fit), so process() never allocates. */
class SimpleDelayLine
{
public:
    SimpleDelayLine() = default;

    /** Grows the storage to at least n samples (it never shrinks), zeroes it and rewinds the write position. */
    void resize (int n);

    /** Zeroes the stored samples and rewinds the write position; size and delay are kept. */
    void reset() noexcept;

    /** Sets the delay; negative values mean 0. A delay that does not fit grows the line to d + 1 samples. */
    void setDelay (int d);

    /** Delays one sample. */
    float processSample (float x) noexcept
    {
        buffer[(size_t) writeIndex] = x;

        auto read = writeIndex - delay;
        if (read < 0)
            read += size;
        else if (read >= size)
            read -= size;

        const auto y = buffer[(size_t) read];
        lastOutput = y;

        if (++writeIndex >= size)
            writeIndex = 0;

        return y;
    }

    /** Delays numSamples samples in place. A line without storage passes them through. */
    void process (float* samples, int numSamples) noexcept;

    int getDelay() const noexcept { return delay; }
    int getSize() const noexcept { return size; }
    float getLastOutput() const noexcept { return lastOutput; }

    /** Two lines, one per channel of a stereo buffer. */
    struct Pair;

private:
    std::vector<float> buffer;
    int writeIndex = 0;
    int size = 0;
    float lastOutput = 0.0f;
    int delay = 0;
};

//==============================================================================
/** Two lines, one per channel of a stereo buffer. */
struct SimpleDelayLine::Pair
{
    void setDelay (int d);
    void prepare (int capacity);
    void reset() noexcept;

    /** Line c delays channel c in place; channels beyond the second are left alone. */
    void process (juce::AudioBuffer<float>& audio) noexcept;

    std::array<SimpleDelayLine, 2> lines;
};

} // namespace vm::Brolt2
