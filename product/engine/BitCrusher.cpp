#include "BitCrusher.h"

#include "FastMath.h"
#include "SimdFloat4.h"
#include "framework/compat/JuceCompat.h"

#include <cmath>
#include <cstdint>
#include <limits>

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

    /** Samples at a level with dither amplitude D > 0 and one triangular value per sample:
        round ((x + D r / L) L) / L, or round (x L) / L where |x| < 1e-5, four at once where it can. */
    template <typename LevelAt>
    void quantiseWithDither (float* data, int numSamples, LevelAt&& levelAt, const float* r, float D) noexcept
    {
        const auto silence = Float4::broadcast (1.0e-5f);
        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
        {
            const auto x = Float4::load (data + i);
            const auto level = levelAt.vector (i);
            const auto v = Float4::select (Float4::abs (x) < silence, x, x + D * Float4::load (r + i) / level);
            (roundToWhole (v * level) / level).store (data + i);
        }

        for (; i < numSamples; ++i)
            data[i] = BitCrusher::quantise (data[i], levelAt.scalar (i), D, r[i]);
    }

    /** juce::Random's generator worked inline on a copy of its seed, which goes back when done: the same
        sequence of values, without a call per value. */
    class InlineRandom
    {
    public:
        explicit InlineRandom (juce::Random& r) noexcept : random (r), seed ((std::uint64_t) r.getSeed()) {}
        ~InlineRandom() { random.setSeed ((juce::int64) seed); }

        float nextFloat() noexcept
        {
            seed = step (seed, multiplier, increment);
            return toFloat (seed);
        }

        float nextTriangular() noexcept { const auto a = nextFloat(); return a - nextFloat(); }

        /** n successive nextTriangular() values. The generator's steps depend each on the last, so four
            chains run side by side, each four steps at a time (seed_(i + 4) = A4 seed_i + C4 mod 2^48). */
        void fillTriangular (float* out, int n) noexcept
        {
            int i = 0;
            if (n >= 2)
            {
                auto s0 = step (seed, multiplier, increment);
                auto s1 = step (s0, multiplier, increment);
                auto s2 = step (s1, multiplier, increment);
                auto s3 = step (s2, multiplier, increment);

                for (; i + 2 <= n; i += 2)
                {
                    out[i] = toFloat (s0) - toFloat (s1);
                    out[i + 1] = toFloat (s2) - toFloat (s3);
                    seed = s3;
                    s0 = step (s0, multiplier4, increment4);
                    s1 = step (s1, multiplier4, increment4);
                    s2 = step (s2, multiplier4, increment4);
                    s3 = step (s3, multiplier4, increment4);
                }
            }

            for (; i < n; ++i)
                out[i] = nextTriangular();
        }

    private:
        static constexpr std::uint64_t mask = 0xffffffffffffULL; // the generator works modulo 2^48
        static constexpr std::uint64_t multiplier = 0x5deece66dULL, increment = 11;
        static constexpr std::uint64_t multiplier2 = (multiplier * multiplier) & mask;
        static constexpr std::uint64_t increment2 = (multiplier * increment + increment) & mask;
        static constexpr std::uint64_t multiplier4 = (multiplier2 * multiplier2) & mask;
        static constexpr std::uint64_t increment4 = (multiplier2 * increment2 + increment2) & mask;

        static std::uint64_t step (std::uint64_t s, std::uint64_t a, std::uint64_t c) noexcept { return (s * a + c) & mask; }

        /** (float) of the 32-bit draw over 2^32, a power of two (so the product is the quotient). */
        static float toFloat (std::uint64_t s) noexcept
        {
            const auto result = (float) (std::uint32_t) (s >> 16) * (1.0f / 4294967296.0f);
            return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
        }

        juce::Random& random;
        std::uint64_t seed;

        JUCE_DECLARE_NON_COPYABLE (InlineRandom)
    };

    /** Per-channel dither: one triangular value for each sample at or above 1e-5 in magnitude, 0 for the
        others, drawn frame by frame and channel by channel as the sample-by-sample form draws them. The
        draws only depend on how many there are, so they are made first in one run (fillTriangular's
        side-by-side chains) and then handed out in order; scratch holds numChannels n values. */
    void drawWhereSounding (InlineRandom& generator, const float* const* samples, float* const* r,
                            int numChannels, int n, float* scratch) noexcept
    {
        int count = 0;
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                count += std::abs (samples[ch][i]) >= 1.0e-5f ? 1 : 0;

        generator.fillTriangular (scratch, count);

        int next = 0;
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto sounding = std::abs (samples[ch][i]) >= 1.0e-5f;
                r[ch][i] = sounding ? scratch[next] : 0.0f;
                next += sounding ? 1 : 0;
            }
    }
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

    if (! (D > 0.0f))
    {
        for (int ch = 0; ch < channels; ++ch)
            quantiseWithoutDither (buffer.getWritePointer (ch), numSamples, ConstantLevel { levels[(size_t) ch] });
        return;
    }

    // The draws come first, in the order of the sample-by-sample form: shared, one per frame; else channel
    // by channel, one per sample that is not near silence.
    InlineRandom generator (random);

    if (sharedDither)
    {
        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const auto n = juce::jmin (chunkSize, numSamples - start);
            auto* r = chunkDither[0].data();
            generator.fillTriangular (r, n);

            for (int ch = 0; ch < channels; ++ch)
                quantiseWithDither (buffer.getWritePointer (ch) + start, n, ConstantLevel { levels[(size_t) ch] }, r, D);
        }
        return;
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const auto n = juce::jmin (chunkSize, numSamples - start);
            auto* data = buffer.getWritePointer (ch) + start;
            float* r[] = { chunkDither[0].data() };
            const float* samples[] = { data };
            drawWhereSounding (generator, samples, r, 1, n, draws.data());

            quantiseWithDither (data, n, ConstantLevel { levels[(size_t) ch] }, r[0], D);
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

        // The draws in the order of the sample-by-sample form (frame by frame, channel by channel), then
        // the samples four at a time.
        {
            InlineRandom generator (random);
            const auto* const* samples = buffer.getArrayOfReadPointers();

            if (sharedDither)
            {
                generator.fillTriangular (chunkDither[0].data(), n);
            }
            else
            {
                const float* from[] = { samples[0] + start, samples[channels > 1 ? 1 : 0] + start };
                float* r[] = { chunkDither[0].data(), chunkDither[1].data() };
                drawWhereSounding (generator, from, r, channels, n, draws.data());
            }
        }

        for (int ch = 0; ch < channels; ++ch)
            quantiseWithDither (buffer.getWritePointer (ch) + start, n, LevelArray { chunkLevels[(size_t) ch].data() },
                                chunkDither[sharedDither ? 0 : (size_t) ch].data(), D);
    }
}

} // namespace vm::Brolt2
