#pragma once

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
