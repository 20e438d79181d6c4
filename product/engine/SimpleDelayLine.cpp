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
    if (size <= 0)
        return;

    for (int i = 0; i < numSamples; ++i)
        samples[i] = processSample (samples[i]);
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

void SimpleDelayLine::Pair::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto channels = std::min (buffer.getNumChannels(), (int) lines.size());
    for (int ch = 0; ch < channels; ++ch)
        lines[(size_t) ch].process (buffer.getWritePointer (ch), buffer.getNumSamples());
}

} // namespace vm::Brolt2
