#include "BitCrusher.h"

#include "framework/compat/JuceCompat.h"

#include <cmath>

namespace vm::Brolt2
{

float BitCrusher::quantise (float x, float level, float dither, float r) noexcept
{
    // std::nearbyint rounds ties to even in the default rounding mode, which the audio thread keeps.
    if (dither <= 0.0f || std::abs (x) < 1.0e-5f)
        return std::nearbyint (x * level) / level;

    return std::nearbyint ((x + dither * r / level) * level) / level;
}

void BitCrusher::setBitDepth (int channel, float bits) noexcept
{
    auto& depth = bitDepths[(size_t) channel];
    if (vm::compat::approximatelyEqual (bits, depth))
        return;

    depth = bits;
    levels[(size_t) channel] = std::exp2 (bits) * 0.5f;
}

void BitCrusher::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto channels = juce::jmin (buffer.getNumChannels(), numChannels);
    const auto D = ditherAmplitude;

    if (D > 0.0f && sharedDither)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto r = nextTriangular();
            for (int ch = 0; ch < channels; ++ch)
            {
                auto* data = buffer.getWritePointer (ch);
                data[i] = quantise (data[i], levels[(size_t) ch], D, r);
            }
        }
        return;
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        const auto L = levels[(size_t) ch];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = data[i];
            const auto r = (D > 0.0f && std::abs (x) >= 1.0e-5f) ? nextTriangular() : 0.0f;
            data[i] = quantise (x, L, D, r);
        }
    }
}

void BitCrusher::processModulated (juce::AudioBuffer<float>& buffer, int numSamples,
                                   const float* const* depths, int numDepthChannels) noexcept
{
    const auto channels = juce::jmin (buffer.getNumChannels(), numChannels);
    const auto D = ditherAmplitude;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto sharedR = (D > 0.0f && sharedDither) ? nextTriangular() : 0.0f;

        for (int ch = 0; ch < channels; ++ch)
        {
            auto* data = buffer.getWritePointer (ch);
            const auto depth = ch < numDepthChannels ? depths[ch][i] : bitDepths[(size_t) ch];
            const auto L = std::exp2 (depth) * 0.5f;
            const auto x = data[i];

            auto r = sharedR;
            if (D > 0.0f && ! sharedDither && std::abs (x) >= 1.0e-5f)
                r = nextTriangular();

            data[i] = quantise (x, L, D, r);
        }
    }
}

} // namespace vm::Brolt2
