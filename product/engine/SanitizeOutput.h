#pragma once

#include <JuceHeader.h>

namespace vm::Brolt2
{

/** Largest magnitude a sample may leave the plug-in with. */
inline constexpr float outputLimit = 4.0f;

/** Makes every sample of the buffer safe for the host: NaN and infinities become 0, everything else is
    clamped to -4..4. Audio thread; no allocation. */
void sanitizeOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

/** Replaces NaN and infinite samples by 0 and leaves finite samples untouched, bit for bit. Used on the
    block's input so that one bad sample cannot leave filter or detector states non-finite. */
void replaceNonFiniteSamples (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

} // namespace vm::Brolt2
