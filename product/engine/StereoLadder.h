#pragma once

#include "BroltProHiPassFilter.h"
#include "BroltProLowPassFilter.h"
#include "FastMath.h"
#include "SimdFloat4.h"

#include <array>
#include <cmath>
#include <limits>

namespace vm::Brolt2
{

/** The two channels' ladders of a filter section run side by side in the lanes of one register, the
    left in lane 0 and the right in lane 1: each lane computes exactly what the channel's own filter
    computes sample by sample (the same operations in the same order), without branches. The section
    blends each output in by the filter's crossfade gain, g y + (1 - g) x; a non-finite input is filtered
    as silence, and a non-finite output clears that channel's state and counts as silence.

    With settings that hold still the coefficients are those in the filters (worked out by their setters);
    with settings that move, every sample's coefficients are worked out first, four samples at a time,
    from the cutoff and resonance of that sample as the setters would, but with FastMath::tan (relative
    error below 4e-7) in place of tan. Audio thread; no allocation. */
namespace StereoLadder
{
    using simd::Float4;

    inline Float4 pair (float left, float right) noexcept { return Float4::make (left, right, 0.0f, 0.0f); }

    inline Float4 isFinite (Float4 x) noexcept
    {
        return Float4::abs (x) <= Float4::broadcast (std::numeric_limits<float>::max());
    }

    /** One sample of both channels through the lanes, blended in by the crossfade gains g, in place. */
    template <typename Lanes>
    void blendedTick (Lanes& lanes, Float4 g, float& left, float& right) noexcept
    {
        const auto zero = Float4::broadcast (0.0f);
        const auto x = pair (left, right);
        auto y = lanes.tick (Float4::select (isFinite (x), x, zero));

        const auto bad = Float4::invert (isFinite (y));
        if (Float4::any (bad))
        {
            lanes.clear (bad);
            y = Float4::select (bad, zero, y);
        }

        const auto out = g * y + (1.0f - g) * x;
        left = out.lane (0);
        right = out.lane (1);
    }

    /** The block loop shared by both ladder types: Lanes holds the coefficients and state of both
        channels and provides tick() and store(). */
    template <typename Lanes, typename Filter>
    void run (std::array<Filter, 2>& filters, float* left, float* right, int numSamples) noexcept
    {
        Lanes lanes (filters[0].core, filters[1].core);
        auto& gain0 = filters[0].crossfadeGain;
        auto& gain1 = filters[1].crossfadeGain;
        const auto gainsHold = ! gain0.isSmoothing() && ! gain1.isSmoothing();
        auto g = pair (gain0.getNextValue(), gain1.getNextValue());

        for (int j = 0; j < numSamples; ++j)
        {
            if (j > 0 && ! gainsHold)
                g = pair (gain0.getNextValue(), gain1.getNextValue());

            blendedTick (lanes, g, left[j], right[j]);
        }

        lanes.store (filters[0].core, filters[1].core);
    }

    /** Every sample's coefficients for both channels, in scratch storage the caller owns: channel c's
        array i starts at storage + (c numArrays + i) stride. */
    struct CoefficientArrays
    {
        static constexpr int numArrays = 7;
        enum { G, B, G4, H, k, inputGain, outputGain };

        float* storage;
        int stride;

        float* get (int channel, int array) const noexcept { return storage + (channel * numArrays + array) * stride; }
    };

    /** The coefficients the ladders' setters give for each sample's cutoff (limited to 20 Hz..highest by
        the section, then strictly below half the rate by the ladder) and resonance. */
    template <typename T>
    void ladderCoefficients (T cutoff, T resonance, float highest, float sampleRate, T* out) noexcept
    {
        using namespace FastMath::detail;
        const auto halfRate = 0.5f * sampleRate;
        const auto reciprocalRate = 1.0f / sampleRate;

        cutoff = minOf (maxOf (cutoff, splat<T> (20.0f)), splat<T> (highest)); // jlimit (20, highest, c)
        cutoff = minOf (cutoff, splat<T> (std::nextafter (halfRate, 0.0f)));
        const auto t = FastMath::tan (reciprocalRate * 3.1415927f * cutoff);
        const auto G = t / (1.0f + t);
        const auto k = 3.99999f * resonance;
        const auto G4 = G * G * G * G;

        out[CoefficientArrays::G] = G;
        out[CoefficientArrays::B] = (t - 1.0f) / (t + 1.0f);
        out[CoefficientArrays::G4] = G4;
        out[CoefficientArrays::H] = 1.0f / (G4 * k + 1.0f);
        out[CoefficientArrays::k] = k;
        out[CoefficientArrays::inputGain] = 1.0f / (1.0f + k);
        out[CoefficientArrays::outputGain] = (1.0f + k) * (1.0f + k);
    }

    inline void computeCoefficients (const CoefficientArrays& arrays, const float* const* cutoffs, const float* const* resonances,
                                     int numSamples, float highest, float sampleRate) noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            int j = 0;
            for (; j + 4 <= numSamples; j += 4)
            {
                Float4 out[CoefficientArrays::numArrays];
                ladderCoefficients (Float4::load (cutoffs[ch] + j), Float4::load (resonances[ch] + j), highest, sampleRate, out);
                for (int i = 0; i < CoefficientArrays::numArrays; ++i)
                    out[i].store (arrays.get (ch, i) + j);
            }

            for (; j < numSamples; ++j)
            {
                float out[CoefficientArrays::numArrays];
                ladderCoefficients (cutoffs[ch][j], resonances[ch][j], highest, sampleRate, out);
                for (int i = 0; i < CoefficientArrays::numArrays; ++i)
                    arrays.get (ch, i)[j] = out[i];
            }
        }
    }

    /** As run(), with sample j's coefficients taken from the arrays. */
    template <typename Lanes, typename Filter>
    void runModulated (std::array<Filter, 2>& filters, float* left, float* right, int numSamples, const CoefficientArrays& arrays) noexcept
    {
        Lanes lanes (filters[0].core, filters[1].core);
        auto& gain0 = filters[0].crossfadeGain;
        auto& gain1 = filters[1].crossfadeGain;

        auto lanePair = [&arrays] (int array, int j) { return pair (arrays.get (0, array)[j], arrays.get (1, array)[j]); };

        for (int j = 0; j < numSamples; ++j)
        {
            lanes.setCoefficients (lanePair (CoefficientArrays::G, j), lanePair (CoefficientArrays::B, j),
                                   lanePair (CoefficientArrays::G4, j), lanePair (CoefficientArrays::H, j),
                                   lanePair (CoefficientArrays::k, j), lanePair (CoefficientArrays::inputGain, j),
                                   lanePair (CoefficientArrays::outputGain, j));

            const auto g = pair (gain0.getNextValue(), gain1.getNextValue());
            blendedTick (lanes, g, left[j], right[j]);
        }

        lanes.store (filters[0].core, filters[1].core);
    }

    struct LowPassLanes
    {
        using Core = BroltProLowPassFilter::Core;

        LowPassLanes (const Core& a, const Core& b) noexcept
            : k (pair (a.k, b.k)), inputGain (pair (a.inputGain, b.inputGain)), outputGain (pair (a.outputGain, b.outputGain)),
              G (pair (a.G, b.G)), B (pair (a.B, b.B)), G4 (pair (a.G4, b.G4)), H (pair (a.H, b.H)),
              G2 (G * G), G3 (G * G * G),
              s1 (pair (a.s1, b.s1)), s2 (pair (a.s2, b.s2)), s3 (pair (a.s3, b.s3)), s4 (pair (a.s4, b.s4)),
              saturator (a.saturator)
        {
        }

        void setCoefficients (Float4 g, Float4 b, Float4 g4, Float4 h, Float4 feedback, Float4 in, Float4 out) noexcept
        {
            G = g; B = b; G4 = g4; H = h; k = feedback; inputGain = in; outputGain = out;
            G2 = G * G;
            G3 = G * G * G;
        }

        Float4 tick (Float4 x) noexcept
        {
            x = x * inputGain;

            const auto y4 = H * (G4 * x + G3 * s1 + G2 * s2 + G * s3 + s4);
            const auto v = G * (x - k * y4);

            const auto y1 = v + s1;
            s1 = saturator.processSample (v - B * y1);

            const auto y2 = G * y1 + s2;
            s2 = G * y1 - B * y2;

            const auto y3 = G * y2 + s3;
            s3 = saturator.processSample (G * y2 - B * y3);

            s4 = G * y3 - B * y4;

            return y4 * outputGain;
        }

        void clear (Float4 lanesToClear) noexcept
        {
            const auto zero = Float4::broadcast (0.0f);
            for (auto* s : { &s1, &s2, &s3, &s4 })
                *s = Float4::select (lanesToClear, zero, *s);
        }

        void store (Core& a, Core& b) const noexcept
        {
            a.s1 = s1.lane (0); a.s2 = s2.lane (0); a.s3 = s3.lane (0); a.s4 = s4.lane (0);
            b.s1 = s1.lane (1); b.s2 = s2.lane (1); b.s3 = s3.lane (1); b.s4 = s4.lane (1);
        }

        Float4 k, inputGain, outputGain, G, B, G4, H, G2, G3;
        Float4 s1, s2, s3, s4;
        FastTanhSaturator saturator;
    };

    struct HighPassLanes
    {
        using Core = BroltProHiPassFilter::Core;

        HighPassLanes (const Core& a, const Core& b) noexcept
            : k (pair (a.k, b.k)), inputGain (pair (a.inputGain, b.inputGain)), outputGain (pair (a.outputGain, b.outputGain)),
              G (pair (a.G, b.G)), B (pair (a.B, b.B)),
              e (1.0f - G), e2 (e * e), e3 (e2 * e), e4 (e2 * e2), denominator (e2 * e2 * k + 1.0f),
              s1 (pair (a.s1, b.s1)), s2 (pair (a.s2, b.s2)), s3 (pair (a.s3, b.s3)), s4 (pair (a.s4, b.s4)),
              saturator (a.saturator)
        {
        }

        void setCoefficients (Float4 g, Float4 b, Float4, Float4, Float4 feedback, Float4 in, Float4 out) noexcept
        {
            G = g; B = b; k = feedback; inputGain = in; outputGain = out;
            e = 1.0f - G;
            e2 = e * e;
            e3 = e2 * e;
            e4 = e2 * e2;
            denominator = e2 * e2 * k + 1.0f;
        }

        Float4 tick (Float4 x) noexcept
        {
            x = x * inputGain;

            const auto y4 = (e4 * x - e3 * s1 - e2 * s2 - e * s3 - s4) / denominator;
            const auto u = x - k * y4;

            const auto l1 = G * u + s1;
            s1 = saturator.processSample (G * u - B * l1);
            const auto h1 = u - l1;

            const auto l2 = G * h1 + s2;
            s2 = G * h1 - B * l2;
            const auto h2 = h1 - l2;

            const auto l3 = G * h2 + s3;
            s3 = saturator.processSample (G * h2 - B * l3);
            const auto h3 = h2 - l3;

            const auto w = G * h3;
            s4 = w - B * (w + s4);

            return y4 * outputGain;
        }

        void clear (Float4 lanesToClear) noexcept
        {
            const auto zero = Float4::broadcast (0.0f);
            for (auto* s : { &s1, &s2, &s3, &s4 })
                *s = Float4::select (lanesToClear, zero, *s);
        }

        void store (Core& a, Core& b) const noexcept
        {
            a.s1 = s1.lane (0); a.s2 = s2.lane (0); a.s3 = s3.lane (0); a.s4 = s4.lane (0);
            b.s1 = s1.lane (1); b.s2 = s2.lane (1); b.s3 = s3.lane (1); b.s4 = s4.lane (1);
        }

        Float4 k, inputGain, outputGain, G, B, e, e2, e3, e4, denominator;
        Float4 s1, s2, s3, s4;
        FastTanhSaturator saturator;
    };
} // namespace StereoLadder

} // namespace vm::Brolt2
