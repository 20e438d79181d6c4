#include "SanitizeOutput.h"

#include <cmath>

namespace vm::Brolt2
{

void sanitizeOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = data[i];
            data[i] = std::isfinite (x) ? juce::jlimit (-outputLimit, outputLimit, x) : 0.0f;
        }
    }
}

void replaceNonFiniteSamples (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (data[i]))
                data[i] = 0.0f;
    }
}

} // namespace vm::Brolt2
