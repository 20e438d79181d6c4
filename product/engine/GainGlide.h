#pragma once

#include <cmath>

namespace vm::Brolt2
{

/** A gain that glides linearly to its target over 256 samples.

    Used by the drive shaper for its input, dry, wet and curve gains, so that drive changes never click.
    The block form moves the gain by numSamples / 256 of the way per block; the per-sample form by
    1 / 256 of the remaining distance per sample. Audio thread only; no allocation. */
class GainGlide
{
public:
    static constexpr int length = 256;

    /** Multiplies numSamples samples by a straight line from the current gain towards target. */
    void applyBlock (float* samples, int numSamples, float target) noexcept
    {
        if (numSamples <= 0)
            return;

        // Settled: every sample is multiplied by the target itself (by 1 it is left as it is).
        if (current == target)
        {
            if (target != 1.0f)
                for (int i = 0; i < numSamples; ++i)
                    samples[i] *= target;
            return;
        }

        const auto start = current;

        if (numSamples < length)
        {
            const auto end = start + ((float) numSamples / (float) length) * (target - start);
            const auto step = (end - start) / (float) numSamples;

            auto gain = start;
            for (int i = 0; i < numSamples; ++i)
            {
                samples[i] *= gain;
                gain += step;
            }

            current = std::abs (start - target) <= 1.0e-5f ? target : end;
            return;
        }

        const auto step = (target - start) / (float) length;
        auto gain = start;
        for (int i = 0; i < length; ++i)
        {
            samples[i] *= gain;
            gain += step;
        }

        for (int i = length; i < numSamples; ++i)
            samples[i] *= target;

        current = target;
    }

    /** Advances one sample towards target and returns the gain for that sample. */
    float nextValue (float target) noexcept
    {
        if (std::abs (target - current) < 1.0e-5f)
            current = target;
        else
            current += (target - current) / (float) length;

        return current;
    }

    /** True when nextValue (target) would return the current gain, now and at every later sample: at the
        target, or so close to a target above 1 that the step rounds away before the glide can snap. */
    bool isHolding (float target) const noexcept
    {
        if (std::abs (target - current) < 1.0e-5f)
            return current == target;

        return current + (target - current) / (float) length == current;
    }

    float getCurrent() const noexcept { return current; }
    void setCurrent (float value) noexcept { current = value; }

private:
    float current = 1.0f;
};

} // namespace vm::Brolt2
