#pragma once

#include "FastMath.h"
#include "FastTanhSaturator.h"
#include "LadderCoefficients.h"

namespace vm::Brolt2
{

/** What the low-pass and high-pass ladders' cores share, over float (one channel) or simd::Float4
    (channels side by side in the lanes): the coefficients their setters write (G, B, k and the gains),
    the products the saturators' inputs take (C, Ck, K3, Q11, Q13, Q31; each core works them out for its
    own response in updateProducts), the four stage states and the saturator of stages 1 and 3. */
template <typename T>
struct LadderCore
{
    static T zero() noexcept { return FastMath::detail::splat<T> (0.0f); }
    static T one() noexcept  { return FastMath::detail::splat<T> (1.0f); }

    T k = zero(), inputGain = one(), outputGain = one();
    T G = zero(), B = zero();
    T C = zero(), Ck = zero(), K3 = zero(), Q11 = zero(), Q13 = zero(), Q31 = zero();
    T s1 = zero(), s2 = zero(), s3 = zero(), s4 = zero();
    FastTanhSaturator saturator { 1.0e-5f };

    void clear() noexcept { s1 = s2 = s3 = s4 = zero(); }

    void setStage (const LadderCoefficients::Stage<T>& stage) noexcept
    {
        G = stage.G;
        B = stage.B;
    }

    void setFeedback (const LadderCoefficients::Feedback<T>& feedback) noexcept
    {
        k = feedback.k;
        inputGain = feedback.inputGain;
        outputGain = feedback.outputGain;
    }

    /** fn (this core's value, other's value, out's member) for each coefficient the setters write. */
    template <typename Out, typename Fn>
    void forEachCoefficient (const LadderCore& other, Out& out, Fn&& fn) const
    {
        fn (k, other.k, out.k);
        fn (inputGain, other.inputGain, out.inputGain);
        fn (outputGain, other.outputGain, out.outputGain);
        fn (G, other.G, out.G);
        fn (B, other.B, out.B);
    }
};

} // namespace vm::Brolt2
