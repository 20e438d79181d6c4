#pragma once

#include "LadderCore.h"
#include "LadderFilter.h"

namespace vm::Brolt2
{

/** The low-pass ladder's core: its products and its step for one sample, over float (one channel) or
    simd::Float4 (channels side by side in the lanes, each lane exactly the float form).

    The zero-delay feedback loop is solved for the last stage's output y4 = H (G^4 x + G^3 s1 + G^2 s2
    + G s3 + s4), H = 1 / (G^4 k + 1); then v = G (x - k y4) and the stages y1 = v + s1, y2 = G y1 + s2,
    y3 = G y2 + s3. The sums are grouped so that the chain of steps a sample waits for is short: y4 takes
    the state completed last (s3) last, and y2 and y3 come from y4 directly (expanded), instead of stage
    after stage. The saturators' inputs, on the loop that sets the speed (saturated state to saturated
    state), are expanded further, with r = H (G^4 x + G^2 s2 + s4) the part of y4 without s1 and s3:
        v - B y1   = (C x - C k r) - (B + C k H G^3) s1 - C k H G s3,
        G y2 - B y3 = (C (G^2 x + s2) - C G^2 k r) + C H G s1 - (B + C k H G^3) s3,   C = (1 - B) G,
    so that each saturated state reaches the next through one product and two sums. The products that
    takes are worked out with the coefficients (updateProducts). */
template <typename T>
struct LowPassLadderCore : LadderCore<T>
{
    using Base = LadderCore<T>;
    using Base::zero; using Base::one;
    using Base::k; using Base::inputGain; using Base::outputGain; using Base::G; using Base::B;
    using Base::C; using Base::Ck; using Base::K3; using Base::Q11; using Base::Q13; using Base::Q31;
    using Base::s1; using Base::s2; using Base::s3; using Base::s4; using Base::saturator;

    T G4 = zero(), H = one();
    T G2 = zero(), G3 = zero(), HG = zero(), HG3 = zero(), Gk = zero(), G2k = zero(), G3k = zero();

    /** fn (member) for each coefficient and product that tick() reads, always in this order. */
    static constexpr int numTickCoefficients = 19;

    template <typename Core, typename Fn>
    static void forEachTickCoefficient (Core& core, Fn&& fn)
    {
        fn (core.inputGain); fn (core.outputGain); fn (core.G); fn (core.B); fn (core.G2); fn (core.G3); fn (core.G4);
        fn (core.H); fn (core.HG); fn (core.HG3); fn (core.Gk); fn (core.G2k); fn (core.G3k); fn (core.C); fn (core.Ck);
        fn (core.K3); fn (core.Q11); fn (core.Q13); fn (core.Q31);
    }

    /** The feedback normaliser H and the products tick() takes, after G, B or k changed. */
    void updateProducts() noexcept
    {
        G4 = G * G * G * G;
        H = 1.0f / (G4 * k + 1.0f);
        G2 = G * G;
        G3 = G * G * G;
        HG = H * G;
        HG3 = H * G3;
        Gk = G * k;
        G2k = G2 * k;
        G3k = G3 * k;
        C = (1.0f - B) * G;
        Ck = C * k;
        K3 = C * G2 * k;
        Q11 = B + Ck * HG3;
        Q13 = Ck * HG;
        Q31 = C * HG;
    }

    T tick (T x) noexcept
    {
        x = x * inputGain;

        const auto r = H * ((G4 * x + G2 * s2) + s4);
        const auto y4 = (r + HG3 * s1) + HG * s3;
        const auto Gs1 = G * s1;
        const auto v = G * x - Gk * y4;
        const auto y1 = v + s1;
        const auto y2 = ((G2 * x + Gs1) + s2) - G2k * y4;
        const auto y3 = ((G3 * x + G * Gs1) + (G * s2 + s3)) - G3k * y4;

        const auto in1 = ((C * x - Ck * r) - Q11 * s1) - Q13 * s3;           // v - B y1
        const auto in3 = ((C * (G2 * x + s2) - K3 * r) + Q31 * s1) - Q11 * s3; // G y2 - B y3

        s1 = saturator.processSample (in1);
        s2 = G * y1 - B * y2;
        s3 = saturator.processSample (in3);
        s4 = G * y3 - B * y4;

        return y4 * outputGain;
    }
};

/** Four-pole resonant low-pass ladder: four bilinear one-pole stages in a zero-delay feedback loop,
    with the states of stages 1 and 3 saturated. With gain compensation the pass band stays at unity and
    the small-signal gain at the cutoff is (1 + k) / (4 - k). The setters and the rest of the body are
    LadderFilter's. */
class BroltProLowPassFilter final : public LadderFilter<LowPassLadderCore<float>>
{
};

} // namespace vm::Brolt2
