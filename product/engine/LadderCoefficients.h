#pragma once

#include <algorithm>
#include <cmath>

namespace vm::Brolt2
{

/** The coefficients that the low-pass and high-pass ladders share: the cutoff in use with the
    bilinear one-pole stage's gain G and coefficient B, and the feedback with its gain compensation.
    Pure single-precision arithmetic, called from the filters' setters (audio thread). */
struct LadderCoefficients
{
    struct Stage
    {
        float cutoff;
        float G;
        float B;
    };

    struct Feedback
    {
        float k;
        float inputGain;
        float outputGain;
    };

    /** The cutoff in use is hz kept strictly below half the sample rate; t = tan (pi cutoff / rate),
        G = t / (1 + t), B = (t - 1) / (t + 1). */
    static Stage forCutoff (float hz, float halfSampleRate, float reciprocalRate) noexcept
    {
        const auto cutoff = std::min (hz, std::nextafter (halfSampleRate, 0.0f));
        const auto t = std::tan (reciprocalRate * 3.1415927f * cutoff);
        return { cutoff, t / (1.0f + t), (t - 1.0f) / (t + 1.0f) };
    }

    /** Resonance 0..1 gives k = 3.99999 r, short of self-oscillation; the input is scaled by 1 / (1 + k)
        and the output by (1 + k)^2 with gain compensation, else by 1 + k. */
    static Feedback forResonance (float amount, bool gainCompensation) noexcept
    {
        const auto k = 3.99999f * amount;
        return { k, 1.0f / (1.0f + k), gainCompensation ? (1.0f + k) * (1.0f + k) : 1.0f + k };
    }
};

} // namespace vm::Brolt2
