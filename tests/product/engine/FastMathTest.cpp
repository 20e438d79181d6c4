/*
 * Checks the FastMath approximations and the saturator's thrice form against exact double
 * versions, range by range, and also checks that every vector form matches the scalar form bit for
 * bit. Each `RangeCase` names a function's scalar, `Float4` and exact forms, plus a sampling
 * interval and an error bound. The single parameterised test walks that interval in groups of
 * four, feeding each group once to the vector form and then to the scalar and exact forms one
 * sample at a time. Two further tests check that a `Float4Set` gives each register its own result,
 * and that clamps, zeros and denormals behave at the range edges.
 */
#include "product/engine/FastMath.h"
#include "product/engine/FastTanhSaturator.h"

#include <JuceHeader.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <functional>
#include <limits>
#include <string>

namespace
{
namespace FastMath = vm::Brolt2::FastMath;
using vm::Brolt2::simd::Float4;

/** One range of one function: the fast form against the exact one (in double) over every sample point,
    spread evenly or, for wide ranges, evenly in the logarithm. */
struct RangeCase
{
    std::string name;
    // The scalar form under test; its result must also equal the matching lane of `fastVector`.
    std::function<float (float)> fast;
    std::function<Float4 (Float4)> fastVector;
    // The reference, computed in double, so its own rounding is far below every bound.
    std::function<double (double)> exact;
    // Ends of the sampled interval. With `logarithmic` set, both must be nonzero and of the same
    // sign, because `from * (to / from)^u` must stay real.
    double from, to;
    bool logarithmic;
    bool relative;     // relative error, else absolute below 1 and relative above (a float's own rounding)
    // The largest error allowed, measured as `relative` selects.
    double bound;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo (const RangeCase& c, std::ostream* os) { *os << c.name; }

class FastMathRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P (FastMathRange, StaysWithinItsErrorBoundAndLanesMatchTheScalarForm)
{
    const auto c = GetParam();
    // 2^20 steps give 2^20 + 1 sample points from u = 0 to u = 1, so both ends are included.
    constexpr int points = 1 << 20;
    double worst = 0.0, worstAt = 0.0;

    // The last group starts at i = points. `jmin` clamps its lanes 1 to 3 to `points`, so the top
    // end is repeated rather than overshot.
    for (int i = 0; i <= points; i += 4)
    {
        float x[4], lanes[4];
        for (int k = 0; k < 4; ++k)
        {
            const auto u = (double) juce::jmin (i + k, points) / points;
            // Logarithmic spacing multiplies by a constant ratio per step. For example, from 1e-6
            // to 1 at u = 0.5 gives 1e-3, so tiny magnitudes get as many points as large ones.
            x[k] = (float) (c.logarithmic ? c.from * std::pow (c.to / c.from, u) : c.from + (c.to - c.from) * u);
        }
        c.fastVector (Float4::load (x)).store (lanes);

        for (int k = 0; k < 4; ++k)
        {
            const auto fast = c.fast (x[k]);
            // Exact float equality: the vector lane may not differ from the scalar result by even
            // one rounding. `ASSERT` stops the case at the first mismatch.
            ASSERT_EQ (fast, lanes[k]) << c.name << " lane " << k << " at " << x[k];

            const auto exact = c.exact ((double) x[k]);
            // Without `relative`, the divisor is max(1, |exact|). An exact value of 0.25 is
            // therefore judged by absolute error, while 8 has its error divided by 8. The log2
            // cases use this form because log2 passes through 0 at x = 1, where a relative error
            // has no meaning.
            const auto error = std::abs ((double) fast - exact) / (c.relative ? std::abs (exact) : std::max (1.0, std::abs (exact)));
            if (error > worst)
            {
                worst = error;
                worstAt = x[k];
            }
        }
    }

    // The worst error and where it occurred are printed whether or not the bound holds, so margins
    // can be read from the log.
    std::cout << c.name << ": largest " << (c.relative ? "relative" : "absolute (relative above 1)") << " error " << worst << " at " << worstAt << "\n";
    EXPECT_LE (worst, c.bound) << "at " << worstAt;
}

/** The drive's saturator three times over, in double with the float's side gains. */
double saturatedThrice (double x)
{
    // Uses the saturator's own side gains, so the reference shares the float's slight asymmetry:
    // 1.99998 for positive input and 2.00002 for negative.
    const vm::Brolt2::FastTanhSaturator saturator (1.0e-5f);
    const auto k = x >= 0.0 ? (double) saturator.getPositiveGain() : -(double) saturator.getNegativeGain();
    // At s = 1e6, p is about 1e18, so p / (p + 12) differs from 1 by about 1.2e-17. Clamping
    // larger inputs therefore leaves the result unchanged in double.
    auto s = std::min (k * std::abs (x), 1.0e6);
    for (int pass = 0; pass < 3; ++pass)
    {
        // For small s, p ≈ 6s, so p / (p + 12) ≈ s / 2. The following multiplication by k ≈ 2 then
        // restores a gain of about 1 per pass. For large s the ratio approaches but never reaches
        // 1.
        const auto p = s * s * s + 3.0 * s * s + 6.0 * s;
        s = p / (p + 12.0);
        // The third pass skips the gain, so the final magnitude stays below 1.
        if (pass < 2)
            s *= k;
    }
    // The curve is applied to |x| and the sign is restored afterwards, making the result odd apart
    // from the side gains.
    return x >= 0.0 ? s : -s;
}

// Scalar and `Float4` wrappers with the same signature as the `RangeCase` function fields. Each
// call builds a saturator with the same constructor argument as the reference.
float thriceFast (float x)    { return vm::Brolt2::FastTanhSaturator (1.0e-5f).processThrice (x); }
Float4 thriceFast4 (Float4 x) { return vm::Brolt2::FastTanhSaturator (1.0e-5f).processThrice (x); }

INSTANTIATE_TEST_SUITE_P (Functions, FastMathRange, ::testing::Values (
    RangeCase { "exp2 [-126, -20]", [] (float x) { return FastMath::exp2 (x); }, [] (Float4 x) { return FastMath::exp2 (x); },
                [] (double x) { return std::exp2 (x); }, -126.0, -20.0, false, true, 2.5e-7 },
    RangeCase { "exp2 [-20, -1]", [] (float x) { return FastMath::exp2 (x); }, [] (Float4 x) { return FastMath::exp2 (x); },
                [] (double x) { return std::exp2 (x); }, -20.0, -1.0, false, true, 2.5e-7 },
    RangeCase { "exp2 [-1, 1]", [] (float x) { return FastMath::exp2 (x); }, [] (Float4 x) { return FastMath::exp2 (x); },
                [] (double x) { return std::exp2 (x); }, -1.0, 1.0, false, true, 2.5e-7 },
    RangeCase { "exp2 [1, 127]", [] (float x) { return FastMath::exp2 (x); }, [] (Float4 x) { return FastMath::exp2 (x); },
                [] (double x) { return std::exp2 (x); }, 1.0, 127.0, false, true, 2.5e-7 },
    RangeCase { "exp2OfNonPositive [-126, -20]", [] (float x) { return FastMath::exp2OfNonPositive (x); }, [] (Float4 x) { return FastMath::exp2OfNonPositive (x); },
                [] (double x) { return std::exp2 (x); }, -126.0, -20.0, false, true, 2.5e-7 },
    RangeCase { "exp2OfNonPositive [-20, -1]", [] (float x) { return FastMath::exp2OfNonPositive (x); }, [] (Float4 x) { return FastMath::exp2OfNonPositive (x); },
                [] (double x) { return std::exp2 (x); }, -20.0, -1.0, false, true, 2.5e-7 },
    RangeCase { "exp2OfNonPositive [-1, 0]", [] (float x) { return FastMath::exp2OfNonPositive (x); }, [] (Float4 x) { return FastMath::exp2OfNonPositive (x); },
                [] (double x) { return std::exp2 (x); }, -1.0, 0.0, false, true, 2.5e-7 },
    RangeCase { "exp2OfNonPositive [-1e-3, -1e-38]", [] (float x) { return FastMath::exp2OfNonPositive (x); }, [] (Float4 x) { return FastMath::exp2OfNonPositive (x); },
                [] (double x) { return std::exp2 (x); }, -1.0e-3, -1.0e-38, true, true, 2.5e-7 },
    RangeCase { "log2 [1.2e-38, 1e-6]", [] (float x) { return FastMath::log2 (x); }, [] (Float4 x) { return FastMath::log2 (x); },
                [] (double x) { return std::log2 (x); }, 1.17549435e-38, 1.0e-6, true, false, 2.5e-7 },
    RangeCase { "log2 [1e-6, 0.5]", [] (float x) { return FastMath::log2 (x); }, [] (Float4 x) { return FastMath::log2 (x); },
                [] (double x) { return std::log2 (x); }, 1.0e-6, 0.5, true, false, 2.5e-7 },
    RangeCase { "log2 [0.5, 2]", [] (float x) { return FastMath::log2 (x); }, [] (Float4 x) { return FastMath::log2 (x); },
                [] (double x) { return std::log2 (x); }, 0.5, 2.0, false, false, 2.5e-7 },
    RangeCase { "log2 [2, 3.4e38]", [] (float x) { return FastMath::log2 (x); }, [] (Float4 x) { return FastMath::log2 (x); },
                [] (double x) { return std::log2 (x); }, 2.0, 3.4e38, true, false, 2.5e-7 },
    RangeCase { "tan [1e-30, 1e-3]", [] (float x) { return FastMath::tan (x); }, [] (Float4 x) { return FastMath::tan (x); },
                [] (double x) { return std::tan (x); }, 1.0e-30, 1.0e-3, true, true, 4.0e-7 },
    RangeCase { "tan [1e-3, pi/4]", [] (float x) { return FastMath::tan (x); }, [] (Float4 x) { return FastMath::tan (x); },
                [] (double x) { return std::tan (x); }, 1.0e-3, 0.78539816, false, true, 4.0e-7 },
    RangeCase { "tan [pi/4, 1.57]", [] (float x) { return FastMath::tan (x); }, [] (Float4 x) { return FastMath::tan (x); },
                [] (double x) { return std::tan (x); }, 0.78539816, 1.57, false, true, 4.0e-7 },
    RangeCase { "tan [1.57, pi/2)", [] (float x) { return FastMath::tan (x); }, [] (Float4 x) { return FastMath::tan (x); },
                [] (double x) { return std::tan (x); }, 1.57, 1.5707962, false, true, 4.0e-7 },
    RangeCase { "fourthRoot [1.2e-38, 1e-6]", [] (float x) { return FastMath::fourthRoot (x); }, [] (Float4 x) { return FastMath::fourthRoot (x); },
                [] (double x) { return std::pow (x, 0.25); }, 1.17549435e-38, 1.0e-6, true, true, 9.0e-8 },
    RangeCase { "fourthRoot [1e-6, 1]", [] (float x) { return FastMath::fourthRoot (x); }, [] (Float4 x) { return FastMath::fourthRoot (x); },
                [] (double x) { return std::pow (x, 0.25); }, 1.0e-6, 1.0, false, true, 9.0e-8 },
    RangeCase { "fourthRoot [1, 3.4e38]", [] (float x) { return FastMath::fourthRoot (x); }, [] (Float4 x) { return FastMath::fourthRoot (x); },
                [] (double x) { return std::pow (x, 0.25); }, 1.0, 3.4e38, true, true, 9.0e-8 },
    // The derived forms over the ranges the engine uses them in.
    RangeCase { "exp (-x), x in [0, 20]", [] (float x) { return FastMath::exp (-x); }, [] (Float4 x) { return FastMath::exp (-x); },
                [] (double x) { return std::exp (-x); }, 0.0, 20.0, false, true, 1.5e-6 },
    RangeCase { "exp (-x), x in [20, 87]", [] (float x) { return FastMath::exp (-x); }, [] (Float4 x) { return FastMath::exp (-x); },
                [] (double x) { return std::exp (-x); }, 20.0, 87.0, false, true, 6.0e-6 },
    RangeCase { "x^0.8, x in [1e-6, 1]", [] (float x) { return FastMath::pow (x, 0.8f); }, [] (Float4 x) { return FastMath::pow (x, 0.8f); },
                [] (double x) { return std::pow (x, 0.8); }, 1.0e-6, 1.0, true, true, 1.5e-6 },
    RangeCase { "16^x, x in [0, 1]", [] (float x) { return FastMath::exp2 (4.0f * x); }, [] (Float4 x) { return FastMath::exp2 (x * 4.0f); },
                [] (double x) { return std::pow (16.0, x); }, 0.0, 1.0, false, true, 2.5e-7 },
    RangeCase { "10^x, x in [0, 1]", [] (float x) { return FastMath::exp2 (x * 3.32192809f); }, [] (Float4 x) { return FastMath::exp2 (x * 3.32192809f); },
                [] (double x) { return std::pow (10.0, x); }, 0.0, 1.0, false, true, 5.0e-7 },
    RangeCase { "saturator thrice [-3.4e38, -1e6]", thriceFast, thriceFast4, saturatedThrice, -3.4e38, -1.0e6, true, true, 1.0e-6 },
    RangeCase { "saturator thrice [-1e6, -1]", thriceFast, thriceFast4, saturatedThrice, -1.0e6, -1.0, true, true, 1.0e-6 },
    RangeCase { "saturator thrice [-1, -1e-3]", thriceFast, thriceFast4, saturatedThrice, -1.0, -1.0e-3, false, true, 1.0e-6 },
    RangeCase { "saturator thrice [-1e-3, -1e-37]", thriceFast, thriceFast4, saturatedThrice, -1.0e-3, -1.0e-37, true, true, 1.0e-6 },
    RangeCase { "saturator thrice [1e-37, 1e-3]", thriceFast, thriceFast4, saturatedThrice, 1.0e-37, 1.0e-3, true, true, 1.0e-6 },
    RangeCase { "saturator thrice [1e-3, 1]", thriceFast, thriceFast4, saturatedThrice, 1.0e-3, 1.0, false, true, 1.0e-6 },
    RangeCase { "saturator thrice [1, 4]", thriceFast, thriceFast4, saturatedThrice, 1.0, 4.0, false, true, 1.0e-6 },
    RangeCase { "saturator thrice [4, 1e6]", thriceFast, thriceFast4, saturatedThrice, 4.0, 1.0e6, true, true, 1.0e-6 },
    RangeCase { "saturator thrice [1e6, 3.4e38]", thriceFast, thriceFast4, saturatedThrice, 1.0e6, 3.4e38, true, true, 1.0e-6 },
    RangeCase { "dB to gain, [-100, 24] dB", [] (float x) { return FastMath::decibelsToGain (x); }, [] (Float4 x) { return FastMath::decibelsToGain (x); },
                [] (double x) { return std::pow (10.0, x / 20.0); }, -100.0, 24.0, false, true, 1.5e-6 }),
    [] (const auto& testInfo)
    {
        // gtest test names may hold only letters, digits and underscores, so spaces, brackets,
        // signs and dots are stripped.
        auto name = juce::String (testInfo.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        // Appending the parameter index keeps every name unique, whatever the stripping leaves.
        return (name + juce::String (testInfo.index)).toStdString();
    });

// Sixteen floats are loaded as four registers. Each function applied to the whole set must match,
// bit for bit, the same function applied to each register alone.
TEST (FastMath, SeveralRegistersSideBySideGiveEachRegistersOwnResult)
{
    using Set = vm::Brolt2::simd::Float4Set<4>;
    const vm::Brolt2::FastTanhSaturator saturator (1.0e-5f);
    juce::Random random (17);

    for (int trial = 0; trial < 4096; ++trial)
    {
        float x[16];
        for (auto& v : x)
            v = (random.nextFloat() - 0.5f) * std::exp2 ((float) random.nextInt (40) - 20.0f);

        const auto set = Set::load (x);
        // log2 gets absolute values, and `exp2OfNonPositive` gets negated absolute values, so each
        // sees inputs in its own domain. pow receives signed inputs, whose negative lanes give 0
        // in both forms.
        const Set results[] = { FastMath::exp2 (set), FastMath::log2 (Set::abs (set)), FastMath::pow (set, 0.8f), FastMath::exp (-Set::abs (set)),
                                saturator.processThrice (set), FastMath::exp2OfNonPositive (-Set::abs (set)) };

        for (int r = 0; r < 4; ++r)
        {
            const auto one = Float4::load (x + 4 * r);
            const Float4 expected[] = { FastMath::exp2 (one), FastMath::log2 (Float4::abs (one)), FastMath::pow (one, 0.8f),
                                        FastMath::exp (-Float4::abs (one)), saturator.processThrice (one), FastMath::exp2OfNonPositive (-Float4::abs (one)) };

            for (size_t f = 0; f < std::size (expected); ++f)
            {
                float a[4], b[4];
                // `v[r]` is the set's r-th register, which was loaded from `x + 4 * r`, the same
                // floats as `one`.
                results[f].v[r].store (a);
                expected[f].store (b);
                for (int lane = 0; lane < 4; ++lane)
                    ASSERT_EQ (std::memcmp (a + lane, b + lane, sizeof (float)), 0) << "function " << f << " at " << x[4 * r + lane];
            }
        }
    }
}

TEST (FastMath, EdgesOfTheRangesAreSafe)
{
    // exp2 clamps: no infinity, no zero from the bit construction.
    EXPECT_EQ (FastMath::exp2 (-1000.0f), FastMath::exp2 (-126.0f));
    // The floor at -126 gives the smallest normal float, so very negative inputs never reach 0.
    EXPECT_GT (FastMath::exp2 (-126.0f), 0.0f);
    EXPECT_TRUE (std::isfinite (FastMath::exp2 (1000.0f)));
    // The non-positive form: the same floor far below, exactly 1 at both zeros, and exp2's own value where
    // both pick the same integer part.
    EXPECT_EQ (FastMath::exp2OfNonPositive (-1000.0f), FastMath::exp2 (-126.0f));
    // The most negative finite float still gives the same floor, with no overflow in the
    // reduction.
    EXPECT_EQ (FastMath::exp2OfNonPositive (-std::numeric_limits<float>::max()), FastMath::exp2 (-126.0f));
    EXPECT_EQ (FastMath::exp2OfNonPositive (0.0f), 1.0f);
    EXPECT_EQ (FastMath::exp2OfNonPositive (-0.0f), 1.0f);
    // Integers, a quarter, a half and the -126 floor itself must all match the general `exp2`.
    for (const auto n : { -1.0f, -2.5f, -37.0f, -125.25f, -126.0f })
        EXPECT_EQ (FastMath::exp2OfNonPositive (n), FastMath::exp2 (n)) << "at " << n;
    // tan clamps to 0..pi/2 and stays finite at the top.
    EXPECT_EQ (FastMath::tan (-1.0f), 0.0f);
    // 1.57079637f is the float closest to pi/2, the top of the range.
    EXPECT_TRUE (std::isfinite (FastMath::tan (1.57079637f)));
    // pow of 0, of negative and of denormal inputs is 0.
    EXPECT_EQ (FastMath::pow (0.0f, 0.8f), 0.0f);
    EXPECT_EQ (FastMath::pow (-0.5f, 0.8f), 0.0f);
    // 1e-40 lies below the smallest normal float, 1.17549435e-38, so it is a denormal.
    EXPECT_EQ (FastMath::pow (1.0e-40f, 0.8f), 0.0f);
    EXPECT_EQ (FastMath::pow (1.0f, 0.8f), 1.0f);
    // The fourth root must map 0 and 1 exactly onto themselves.
    EXPECT_EQ (FastMath::fourthRoot (0.0f), 0.0f);
    EXPECT_EQ (FastMath::fourthRoot (1.0f), 1.0f);
}

} // namespace
