#pragma once

#include "BroltProHiPassFilter.h"
#include "BroltProLowPassFilter.h"
#include "FastMath.h"
#include "LadderCoefficients.h"
#include "SimdFloat4.h"

#include <JuceHeader.h>

#include <algorithm>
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
    with settings that move, every sample's coefficients are worked out from the cutoff and resonance of
    that sample as the setters would, but with FastMath::tan (relative error below 4e-7) in place of tan.
    Audio thread; no allocation. */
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
    forcedinline void blendedTick (Lanes& lanes, Float4 g, float& left, float& right) noexcept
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

    /** The limits on each sample's cutoff: 20 Hz..highest from the section, then strictly below half the
        rate from the ladder. */
    struct CutoffLimits
    {
        CutoffLimits (float highestCutoff, float sampleRate) noexcept
            : highest (highestCutoff), belowHalfRate (std::nextafter (0.5f * sampleRate, 0.0f)), reciprocalRate (1.0f / sampleRate)
        {
        }

        float highest, belowHalfRate, reciprocalRate;
    };

    /** Sets a core's coefficients and products as the ladders' setters would for each lane's cutoff and
        resonance, with FastMath::tan in place of tan. */
    template <typename Core>
    forcedinline void setCoefficients (Core& core, Float4 cutoff, Float4 resonance, const CutoffLimits& limits) noexcept
    {
        using namespace FastMath::detail;
        cutoff = minOf (maxOf (cutoff, splat<Float4> (20.0f)), splat<Float4> (limits.highest)); // jlimit (20, highest, c)
        cutoff = minOf (cutoff, splat<Float4> (limits.belowHalfRate));
        core.setStage (LadderCoefficients::forTan (FastMath::tan (limits.reciprocalRate * LadderCoefficients::pi * cutoff)));
        core.setFeedback (LadderCoefficients::forResonance (resonance, true));
        core.updateProducts();
    }

    /** As run(), with each sample's coefficients worked out from its cutoff and resonance (per channel)
        as the ladders' setters would, FastMath::tan aside, and with the products tick() takes worked out
        alike. They are worked out four samples of both channels at a time as two registers of pairs
        ([left j, right j, left j + 1, right j + 1]) and written to a small table, one group of four ahead
        of the samples being filtered, so that this work fills the time the ladders' long chain of
        dependent steps leaves free. Each sample loads its pair from the table; the lanes above it hold
        the next sample's values (or finite padding), which tick() multiplies into the silent lanes 2 and
        3 alone. */
    template <typename Lanes, typename Filter>
    void runModulated (std::array<Filter, 2>& filters, float* left, float* right, int numSamples,
                       const float* const* cutoffs, const float* const* resonances, float highest, float sampleRate) noexcept
    {
        using LaneCore = typename Lanes::LaneCore;
        constexpr auto numTick = LaneCore::numTickCoefficients;
        constexpr auto stride = 10; // four samples' pairs and a pair of padding, per coefficient

        Lanes lanes (filters[0].core, filters[1].core);
        auto& gain0 = filters[0].crossfadeGain;
        auto& gain1 = filters[1].crossfadeGain;
        const CutoffLimits limits (highest, sampleRate);

        float tables[2][numTick * stride] = {};

        // The table for four samples, whose cutoffs and resonances start at the four pointers.
        auto prepareFour = [&] (const float* cutoffL, const float* cutoffR, const float* resonanceL, const float* resonanceR, float* table)
        {
            const auto c0 = Float4::load (cutoffL), c1 = Float4::load (cutoffR);
            const auto r0 = Float4::load (resonanceL), r1 = Float4::load (resonanceR);

            for (int half = 0; half < 2; ++half)
            {
                LaneCore batch;
                if (half == 0)
                    setCoefficients (batch, Float4::interleaveLow (c0, c1), Float4::interleaveLow (r0, r1), limits);
                else
                    setCoefficients (batch, Float4::interleaveHigh (c0, c1), Float4::interleaveHigh (r0, r1), limits);

                auto* to = table + 4 * half;
                LaneCore::forEachTickCoefficient (batch, [&to] (const Float4& v) { v.store (to); to += stride; });
            }
        };

        auto prepareGroup = [&] (int group)
        {
            const auto j = 4 * group;
            auto* table = tables[group & 1];

            if (j + 4 <= numSamples)
                return prepareFour (cutoffs[0] + j, cutoffs[1] + j, resonances[0] + j, resonances[1] + j, table);

            // The last one to three samples, padded with the last sample's settings.
            float padded[4][4];
            for (int i = 0; i < 4; ++i)
            {
                const auto from = std::min (j + i, numSamples - 1);
                padded[0][i] = cutoffs[0][from];
                padded[1][i] = cutoffs[1][from];
                padded[2][i] = resonances[0][from];
                padded[3][i] = resonances[1][from];
            }

            prepareFour (padded[0], padded[1], padded[2], padded[3], table);
        };

        const auto numGroups = (numSamples + 3) / 4;
        prepareGroup (0);

        for (int group = 0; group < numGroups; ++group)
        {
            if (group + 1 < numGroups)
                prepareGroup (group + 1);

            const auto* table = tables[group & 1];
            const auto j = 4 * group;
            const auto count = std::min (4, numSamples - j);

            for (int m = 0; m < count; ++m)
            {
                const auto* from = table + 2 * m;
                LaneCore::forEachTickCoefficient (lanes, [&from] (Float4& v) { v = Float4::load (from); from += stride; });
                blendedTick (lanes, pair (gain0.getNextValue(), gain1.getNextValue()), left[j + m], right[j + m]);
            }
        }

        lanes.store (filters[0].core, filters[1].core);
    }

    /** Both channels' ladder cores in lanes 0 and 1 (lanes 2 and 3 silent), read from and stored back to
        the filters' own cores. */
    template <template <typename> class CoreOf>
    struct Lanes : CoreOf<Float4>
    {
        using LaneCore = CoreOf<Float4>;
        using Core = CoreOf<float>;

        Lanes (const Core& a, const Core& b) noexcept
        {
            a.forEachCoefficient (b, *this, [] (float x, float y, Float4& lanes) { lanes = pair (x, y); });
            this->s1 = pair (a.s1, b.s1); this->s2 = pair (a.s2, b.s2); this->s3 = pair (a.s3, b.s3); this->s4 = pair (a.s4, b.s4);
            this->saturator = a.saturator;
            this->updateProducts();
        }

        void clear (Float4 lanesToClear) noexcept
        {
            const auto zero = Float4::broadcast (0.0f);
            for (auto* s : { &this->s1, &this->s2, &this->s3, &this->s4 })
                *s = Float4::select (lanesToClear, zero, *s);
        }

        void store (Core& a, Core& b) const noexcept
        {
            a.s1 = this->s1.lane (0); a.s2 = this->s2.lane (0); a.s3 = this->s3.lane (0); a.s4 = this->s4.lane (0);
            b.s1 = this->s1.lane (1); b.s2 = this->s2.lane (1); b.s3 = this->s3.lane (1); b.s4 = this->s4.lane (1);
        }
    };

    using LowPassLanes = Lanes<LowPassLadderCore>;
    using HighPassLanes = Lanes<HighPassLadderCore>;
} // namespace StereoLadder

} // namespace vm::Brolt2
