#pragma once

#include "BroltProHiPassFilter.h"
#include "BroltProLowPassFilter.h"
#include "SimdFloat4.h"

#include <array>
#include <limits>

namespace vm::Brolt2
{

/** The two channels' ladders of a filter section run side by side in the lanes of one register, the
    left in lane 0 and the right in lane 1: each lane computes exactly what the channel's own filter
    computes sample by sample (the same operations in the same order), without branches. The section
    blends each output in by the filter's crossfade gain, g y + (1 - g) x; a non-finite input is filtered
    as silence, and a non-finite output clears that channel's state and counts as silence.

    The coefficients here are those in the filters when the block starts (settings that hold still over
    the block). Audio thread; no allocation. */
namespace StereoLadder
{
    using simd::Float4;

    inline Float4 pair (float left, float right) noexcept { return Float4::make (left, right, 0.0f, 0.0f); }

    inline Float4 isFinite (Float4 x) noexcept
    {
        return Float4::abs (x) <= Float4::broadcast (std::numeric_limits<float>::max());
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
        const auto zero = Float4::broadcast (0.0f);

        for (int j = 0; j < numSamples; ++j)
        {
            if (j > 0 && ! gainsHold)
                g = pair (gain0.getNextValue(), gain1.getNextValue());

            const auto x = pair (left[j], right[j]);
            auto y = lanes.tick (Float4::select (isFinite (x), x, zero));

            const auto bad = Float4::invert (isFinite (y));
            if (Float4::any (bad))
            {
                lanes.clear (bad);
                y = Float4::select (bad, zero, y);
            }

            const auto out = g * y + (1.0f - g) * x;
            left[j] = out.lane (0);
            right[j] = out.lane (1);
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
