#include "SimpleDelayLine.h"

#include <algorithm>

namespace vm::Brolt2
{

void SimpleDelayLine::resize (int n)
{
    if (n > size)
    {
        buffer.assign ((size_t) n, 0.0f);
        size = n;
    }

    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

void SimpleDelayLine::reset() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
    lastOutput = 0.0f;
}

void SimpleDelayLine::setDelay (int d)
{
    if (d < 0)
    {
        delay = 0;
        return;
    }

    if (size <= d)
        resize (d + 1);

    delay = std::min (size - 1, d);
}

void SimpleDelayLine::process (float* samples, int numSamples) noexcept
{
    if (size <= 0 || numSamples <= 0)
        return;

    // The same samples as processSample() one by one, moved in runs: a run of at most size - delay
    // samples is written into the ring before it is read back, and none of its writes reaches a
    // position the run still has to read.
    auto* ring = buffer.data();

    while (numSamples > 0)
    {
        const auto run = std::min (numSamples, size - delay);
        auto readIndex = writeIndex - delay;
        if (readIndex < 0)
            readIndex += size;

        const auto firstWrite = std::min (run, size - writeIndex);
        std::copy (samples, samples + firstWrite, ring + writeIndex);
        std::copy (samples + firstWrite, samples + run, ring);

        const auto firstRead = std::min (run, size - readIndex);
        std::copy (ring + readIndex, ring + readIndex + firstRead, samples);
        std::copy (ring, ring + (run - firstRead), samples + firstRead);

        writeIndex += run;
        if (writeIndex >= size)
            writeIndex -= size;

        lastOutput = samples[run - 1];
        samples += run;
        numSamples -= run;
    }
}

//==============================================================================
void SimpleDelayLine::Pair::setDelay (int d)
{
    for (auto& line : lines)
        line.setDelay (d);
}

void SimpleDelayLine::Pair::prepare (int capacity)
{
    for (auto& line : lines)
        line.resize (capacity);
}

void SimpleDelayLine::Pair::reset() noexcept
{
    for (auto& line : lines)
        line.reset();
}

void SimpleDelayLine::Pair::process (juce::AudioBuffer<float>& audio) noexcept
{
    const auto channels = std::min (audio.getNumChannels(), (int) lines.size());
    for (int ch = 0; ch < channels; ++ch)
        lines[(size_t) ch].process (audio.getWritePointer (ch), audio.getNumSamples());
}

} // namespace vm::Brolt2
