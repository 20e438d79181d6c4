#pragma once

#include "FastMath.h"
#include "SimdFloat4.h"

#include <JuceHeader.h>

#include <algorithm>
#include <cmath>

namespace vm::Brolt2
{

/** A cheap rational tanh-like saturator with a slight asymmetry.

    y = sign(x) P(u) / (P(u) + 12) with u = k |x| and P(u) = u^3 + 3u^2 + 6u; k = 2 (1 - e) for x >= 0 and
    2 (1 + e) for x < 0. Near zero y is close to x and |y| approaches 1, so any finite input gives a finite
    output within -1..1. Stateless: safe to share across channels; audio thread, no allocation. */
class FastTanhSaturator
{
public:
    explicit FastTanhSaturator (float asymmetry = 0.0f) noexcept { setAsymmetry (asymmetry); }

    void setAsymmetry (float asymmetry) noexcept
    {
        kPos = 2.0f * (1.0f - asymmetry);
        kNeg = -2.0f * (1.0f + asymmetry);
    }

    float processSample (float x) const noexcept
    {
        const auto positive = x >= 0.0f;
        // Beyond 1e6 the result is 1 in single precision; the limit keeps u^3 from overflowing to inf / inf.
        const auto u = std::min ((positive ? kPos : -kNeg) * std::abs (x), 1.0e6f);
        const auto p = u * u * u + 3.0f * u * u + 6.0f * u;
        const auto y = p / (p + 12.0f);
        return positive ? y : -y;
    }

    /** Four samples at once (or several registers of four side by side), each exactly as processSample()
        gives it. */
    template <typename Float4>
    Float4 processSample (const Float4& x) const noexcept
    {
        const auto positive = x >= Float4::broadcast (0.0f);
        const auto k = Float4::select (positive, Float4::broadcast (kPos), Float4::broadcast (-kNeg));
        const auto u = Float4::min (k * Float4::abs (x), Float4::broadcast (1.0e6f));
        const auto p = u * u * u + 3.0f * u * u + 6.0f * u;
        const auto y = p / (p + 12.0f);
        return Float4::select (positive, y, -y);
    }

    /** The saturator three times over: processSample (processSample (processSample (x))) apart from
        rounding. Every pass keeps the sign, so the sign and the gain for that side are taken once for all
        three passes, and P(u) is summed as u (6 + u (3 + u)) (all terms positive: no cancellation). Each
        pass rounds a few times where the plain form rounds a few more, and the saturator never amplifies
        a relative error (u S'(u) / S(u) <= 1): the result stays within 1e-6 (-120 dB) of the exact
        composition, relative, over the whole float range (tested; largest seen 6e-7, against the three
        plain passes' own rounding of a few 1e-7); a zero may come out with the other sign. */
    template <typename T>
    T processThrice (const T& x) const noexcept
    {
        using namespace FastMath::detail;
        const auto positive = x >= splat<T> (0.0f);
        const auto k = select (positive, splat<T> (kPos), splat<T> (-kNeg));
        const auto u = minOf (k * absOf (x), splat<T> (1.0e6f));
        const auto p1 = u * (6.0f + u * (3.0f + u));
        const auto u2 = k * (p1 / (p1 + 12.0f));
        const auto p2 = u2 * (6.0f + u2 * (3.0f + u2));
        const auto u3 = k * (p2 / (p2 + 12.0f));
        const auto p3 = u3 * (6.0f + u3 * (3.0f + u3));
        const auto y = p3 / (p3 + 12.0f);
        return select (positive, y, -y);
    }

    void process (float* samples, int numSamples) const noexcept
    {
        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
            processSample (simd::Float4::load (samples + i)).store (samples + i);

        for (; i < numSamples; ++i)
            samples[i] = processSample (samples[i]);
    }

    void process (juce::AudioBuffer<float>& buffer) const noexcept
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            process (buffer.getWritePointer (ch), buffer.getNumSamples());
    }

    float getPositiveGain() const noexcept { return kPos; }
    float getNegativeGain() const noexcept { return kNeg; }

private:
    float kPos = 2.0f;
    float kNeg = -2.0f;
};

} // namespace vm::Brolt2
