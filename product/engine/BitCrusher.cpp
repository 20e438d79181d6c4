#include "BitCrusher.h"

#include "FastMath.h"
#include "SimdFloat4.h"
#include "framework/compat/JuceCompat.h"

#include <cmath>

namespace vm::Brolt2
{

namespace
{
    using simd::Float4;

    /** std::nearbyint in the default rounding mode (ties to even), four at once: adding and taking away
        2^23 with the sign of v rounds |v| < 2^23 to a whole number (larger floats are whole already),
        and the sign is put back so that -0.3 gives -0. */
    Float4 roundToWhole (Float4 v) noexcept
    {
        const auto sign = v & Float4::broadcast (-0.0f);
        const auto shift = Float4::broadcast (8388608.0f) | sign;
        const auto rounded = Float4::abs ((v + shift) - shift) | sign;
        return Float4::select (Float4::abs (v) < Float4::broadcast (8388608.0f), rounded, v);
    }

    /** Samples at a level without dither: round (x L) / L, four at once where it can. */
    template <typename LevelAt>
    void quantiseWithoutDither (float* data, int numSamples, LevelAt&& levelAt) noexcept
    {
        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
        {
            const auto level = levelAt.vector (i);
            (roundToWhole (Float4::load (data + i) * level) / level).store (data + i);
        }

        for (; i < numSamples; ++i)
            data[i] = BitCrusher::quantise (data[i], levelAt.scalar (i), 0.0f, 0.0f);
    }

    struct ConstantLevel
    {
        float level;
        Float4 vector (int) const noexcept { return Float4::broadcast (level); }
        float scalar (int) const noexcept  { return level; }
    };

    struct LevelArray
    {
        const float* levels;
        Float4 vector (int i) const noexcept { return Float4::load (levels + i); }
        float scalar (int i) const noexcept  { return levels[i]; }
    };
}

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

        if (! (D > 0.0f))
        {
            quantiseWithoutDither (data, numSamples, ConstantLevel { L });
            continue;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = data[i];
            const auto r = std::abs (x) >= 1.0e-5f ? nextTriangular() : 0.0f;
            data[i] = quantise (x, L, D, r);
        }
    }
}

void BitCrusher::processModulated (juce::AudioBuffer<float>& buffer, int numSamples,
                                   const float* const* depths, int numDepthChannels) noexcept
{
    const auto channels = juce::jmin (buffer.getNumChannels(), numChannels);
    const auto D = ditherAmplitude;

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = juce::jmin (chunkSize, numSamples - start);

        // Each sample's level 2^depth / 2, by FastMath::exp2 (relative error below 2.5e-7).
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* level = chunkLevels[(size_t) ch].data();

            if (ch >= numDepthChannels)
            {
                std::fill (level, level + n, std::exp2 (bitDepths[(size_t) ch]) * 0.5f);
                continue;
            }

            const auto* depth = depths[ch] + start;
            int i = 0;
            for (; i + 4 <= n; i += 4)
                (FastMath::exp2 (Float4::load (depth + i)) * 0.5f).store (level + i);
            for (; i < n; ++i)
                level[i] = FastMath::exp2 (depth[i]) * 0.5f;
        }

        if (! (D > 0.0f))
        {
            for (int ch = 0; ch < channels; ++ch)
                quantiseWithoutDither (buffer.getWritePointer (ch) + start, n, LevelArray { chunkLevels[(size_t) ch].data() });
            continue;
        }

        for (int i = 0; i < n; ++i)
        {
            const auto sharedR = sharedDither ? nextTriangular() : 0.0f;

            for (int ch = 0; ch < channels; ++ch)
            {
                auto& sample = buffer.getWritePointer (ch)[start + i];
                const auto x = sample;

                auto r = sharedR;
                if (! sharedDither && std::abs (x) >= 1.0e-5f)
                    r = nextTriangular();

                sample = quantise (x, chunkLevels[(size_t) ch][(size_t) i], D, r);
            }
        }
    }
}

} // namespace vm::Brolt2
