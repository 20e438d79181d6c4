/*
 * Both functions clean a block in place over the first numSamples of every channel. sanitizeOutput
 * zeroes NaN and infinities and clamps the rest to ±outputLimit; replaceNonFiniteSamples only
 * zeroes the non-finite samples.
 */
#include "SanitizeOutput.h"

#include <cmath>
#include <limits>

namespace vm::Brolt2
{

void sanitizeOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // A count beyond the buffer's length is cut to it; zero or a negative count leaves every loop
    // empty.
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        // Branch-free (the compiler vectorises it): |x| <= max float is false for NaN and infinities.
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = data[i];
            // NaN fails both comparisons and comes through as x, so the next line must still
            // replace it; 5.0 gives 4.0.
            const auto limited = x < -outputLimit ? -outputLimit : (outputLimit < x ? outputLimit : x);
            data[i] = std::abs (x) <= std::numeric_limits<float>::max() ? limited : 0.0f;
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
            data[i] = std::abs (data[i]) <= std::numeric_limits<float>::max() ? data[i] : 0.0f;
    }
}

} // namespace vm::Brolt2
