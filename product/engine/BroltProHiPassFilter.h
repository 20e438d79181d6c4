#pragma once

#include "LadderCore.h"
#include "LadderFilter.h"

namespace vm::Brolt2
{

/** The high-pass ladder's core: its products and its step for one sample, over float (one channel) or
    simd::Float4 (channels side by side in the lanes, each lane exactly the float form).

    With e = 1 - G the loop is solved for y4 = (e^4 x - e^3 s1 - e^2 s2 - e s3 - s4) / (e^4 k + 1); then
    u = x - k y4 and each stage gives its input minus its bilinear low-pass, h = u - (G u + s) = e u - s.
    The sums are grouped so that the chain of steps a sample waits for is short: y4 takes the state
    completed last (s3) last and multiplies by the reciprocal of the denominator, and h1, h2 and the
    saturators' inputs come from y4 directly (expanded), instead of stage after stage. The saturators'
    inputs, on the loop that sets the speed (saturated state to saturated state), are expanded further,
    with r = D (e^4 x - e^2 s2 - s4) the part of y4 without s1 and s3:
        G u - B l1  = (C x - C k r) - (B - C k D e^3) s1 + C k D e s3,
        G h2 - B l3 = (C (e^2 x - s2) - C e^2 k r) - C D e s1 - (B - C k D e^3) s3,   C = G (1 - B),
    so that each saturated state reaches the next through one product and two sums. The products that
    takes are worked out with the coefficients (updateProducts). */
template <typename T>
struct HighPassLadderCore : LadderCore<T>
{
    using Base = LadderCore<T>;
    using Base::zero; using Base::one;
    using Base::k; using Base::inputGain; using Base::outputGain; using Base::G; using Base::B;
    using Base::C; using Base::Ck; using Base::K3; using Base::Q11; using Base::Q13; using Base::Q31;
    using Base::s1; using Base::s2; using Base::s3; using Base::s4; using Base::saturator;

    T e = one(), e2 = one(), e4 = one(), D = one(), De = one(), De3 = one(), ek = zero(), e2k = zero();

    /** fn (member) for each coefficient and product that tick() reads, always in this order. */
    static constexpr int numTickCoefficients = 18;

    template <typename Core, typename Fn>
    static void forEachTickCoefficient (Core& core, Fn&& fn)
    {
        fn (core.inputGain); fn (core.outputGain); fn (core.G); fn (core.B); fn (core.e); fn (core.e2); fn (core.e4);
        fn (core.D); fn (core.De); fn (core.De3); fn (core.ek); fn (core.e2k); fn (core.C); fn (core.Ck);
        fn (core.K3); fn (core.Q11); fn (core.Q13); fn (core.Q31);
    }

    /** The products tick() takes, after G, B or k changed. */
    void updateProducts() noexcept
    {
        e = 1.0f - G;
        e2 = e * e;
        e4 = e2 * e2;
        D = 1.0f / (e4 * k + 1.0f);
        De = D * e;
        De3 = D * (e2 * e);
        ek = e * k;
        e2k = e2 * k;
        C = G * (1.0f - B);
        Ck = C * k;
        K3 = C * e2k;
        Q11 = B - Ck * De3;
        Q13 = Ck * De;
        Q31 = C * De;
    }

    T tick (T x) noexcept
    {
        x = x * inputGain;

        const auto r = D * ((e4 * x - e2 * s2) - s4);
        const auto y4 = (r - De3 * s1) - De * s3;
        const auto h1 = (e * x - s1) - ek * y4;
        const auto h2 = (e2 * x - (e * s1 + s2)) - e2k * y4;

        const auto l2 = G * h1 + s2;
        const auto h3 = e * h2 - s3;

        const auto in1 = ((C * x - Ck * r) - Q11 * s1) + Q13 * s3;           // G u - B l1
        const auto in3 = ((C * (e2 * x - s2) - K3 * r) - Q31 * s1) - Q11 * s3; // G h2 - B l3

        s1 = saturator.processSample (in1);
        s2 = G * h1 - B * l2;
        s3 = saturator.processSample (in3);
        const auto w = G * h3;
        s4 = w - B * (w + s4);

        return y4 * outputGain;
    }
};

/** Four-pole resonant high-pass ladder: the mirror of BroltProLowPassFilter, each stage giving its
    input minus its bilinear low-pass, in a zero-delay feedback loop with the states of stages 1 and 3
    saturated. With gain compensation the gain is unity towards half the sample rate and (1 + k) / (4 - k)
    at the cutoff. The setters and the rest of the body are LadderFilter's. */
class BroltProHiPassFilter final : public LadderFilter<HighPassLadderCore<float>>
{
};

} // namespace vm::Brolt2
