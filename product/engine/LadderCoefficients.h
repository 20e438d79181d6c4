#pragma once

#include <algorithm>
#include <cmath>

namespace vm::Brolt2
{

/** The coefficients that the low-pass and high-pass ladders share: the bilinear one-pole stage's gain G
    and coefficient B for a cutoff, and the feedback with its gain compensation for a resonance. Pure
    single-precision arithmetic over float or simd::Float4 (each lane exactly the float form), used by the
    filters' setters and by the section's per-sample coefficients (audio thread). */
struct LadderCoefficients
{
    template <typename T>
    struct Stage
    {
        T G;
        T B;
    };

    template <typename T>
    struct Feedback
    {
        T k;
        T inputGain;
        T outputGain;
    };

    /** pi as the ladders round it: the stage's tan is taken of reciprocal rate x pi x cutoff. */
    static constexpr float pi = 3.1415927f;

    /** The cutoff in use for hz: kept strictly below half the sample rate. */
    static float cutoffInUse (float hz, float halfSampleRate) noexcept
    {
        return std::min (hz, std::nextafter (halfSampleRate, 0.0f));
    }

    /** The stage for t = tan (pi cutoff / rate): G = t / (1 + t), B = (t - 1) / (t + 1). */
    template <typename T>
    static Stage<T> forTan (T t) noexcept
    {
        return { t / (1.0f + t), (t - 1.0f) / (t + 1.0f) };
    }

    /** The stage for a cutoff in use, with the exact tan. */
    static Stage<float> forCutoff (float cutoff, float reciprocalRate) noexcept
    {
        return forTan (std::tan (reciprocalRate * pi * cutoff));
    }

    /** Resonance 0..1 gives k = 3.99999 r, short of self-oscillation; the input is scaled by 1 / (1 + k)
        and the output by (1 + k)^2 with gain compensation, else by 1 + k. */
    template <typename T>
    static Feedback<T> forResonance (T amount, bool gainCompensation) noexcept
    {
        const auto k = 3.99999f * amount;
        return { k, 1.0f / (1.0f + k), gainCompensation ? (1.0f + k) * (1.0f + k) : 1.0f + k };
    }
};

} // namespace vm::Brolt2
