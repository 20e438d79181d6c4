#include "product/engine/TanhADAA1LUT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using vm::Brolt2::TanhADAA;
using Lut = vm::Brolt2::TanhADAA1LUT<262144>;

/** A slow ramp: each output is tanh at the midpoint of the last two inputs, up to the curvature term
    (step^2 / 24) and, for the tables, linear interpolation of log(cosh) (spacing 1.2e-4). */
class AdaaMidpoints : public ::testing::TestWithParam<double> {};

TEST_P (AdaaMidpoints, RampOutputIsTanhAtTheMidpoint)
{
    const auto step = GetParam();
    Lut lut;
    TanhADAA exact;

    double x1 = -40.0;
    lut.processSample (x1);
    exact.processSample (x1);

    double worstLut = 0.0, worstExact = 0.0;
    for (auto x = x1 + step; x <= 40.0; x += step)
    {
        const auto expected = std::tanh (0.5 * (x + x1));
        worstLut = std::max (worstLut, std::abs (lut.processSample (x) - expected));
        worstExact = std::max (worstExact, std::abs (exact.processSample (x) - expected));
        x1 = x;
    }

    const auto curvature = 0.77 * step * step / 24.0; // max |tanh''| x step^2 / 24
    EXPECT_LT (worstExact, curvature + 1.0e-9);
    EXPECT_LT (worstLut, curvature + 1.0e-5);
}

INSTANTIATE_TEST_SUITE_P (Steps, AdaaMidpoints, ::testing::Values (0.001, 0.01, 0.003));

TEST (TanhADAA1LUT, ConstantInputGivesTheFunctionThroughTheNearEqualBranch)
{
    for (const auto c : { 0.0, 0.3, -1.7, 5.0, 15.9, 40.0, -1000.0 })
    {
        Lut lut;
        lut.processSample (c);
        for (int i = 0; i < 10; ++i)
            ASSERT_NEAR (lut.processSample (c), std::tanh (juce::jlimit (-16.0, 16.0, c)), 1.0e-8) << c;
    }
}

/** log(cosh(x)) in a form that does not overflow. */
double logCosh (double x)
{
    const auto a = std::abs (x);
    return a + std::log1p (std::exp (-2.0 * a)) - std::log (2.0);
}

TEST (TanhADAA1LUT, LoudSuccessiveSamplesDoNotDropOut)
{
    // Successive different samples beyond the tables' +-16 must average tanh between them (about +-1
    // when both have the same sign), never drop to 0.
    Lut lut;

    for (const auto amplitude : { 20.0, 30.0, 100.0, 1.0e6 })
    {
        lut.reset();
        double x1 = 0.0;
        for (int i = 0; i < 4800; ++i)
        {
            const auto x = amplitude * std::sin (juce::MathConstants<double>::twoPi * 100.0 * i / 48000.0);
            const auto y = lut.processSample (x);
            if (std::abs (x - x1) > 1.0e-3)
            {
                const auto expected = (logCosh (x) - logCosh (x1)) / (x - x1);
                ASSERT_NEAR (y, expected, 1.0e-4) << "amplitude " << amplitude << ", sample " << i;
            }
            x1 = x;
        }
    }

    lut.reset();
    lut.processSample (20.0);
    EXPECT_NEAR (lut.processSample (25.0), 1.0, 1.0e-9);
    EXPECT_NEAR (lut.processSample (40.0), 1.0, 1.0e-9);
    EXPECT_NEAR (lut.processSample (-40.0), 0.0, 1.0e-9);
    EXPECT_NEAR (lut.processSample (-50.0), -1.0, 1.0e-9);
}

TEST (TanhADAA1LUT, BadSamplesLeaveAFiniteState)
{
    Lut lut;
    for (const auto bad : { std::nan (""), HUGE_VAL, -HUGE_VAL })
    {
        EXPECT_TRUE (std::isfinite (lut.processSample (bad)));
        lut.processSample (0.5);
        EXPECT_NEAR (lut.processSample (0.5), std::tanh (0.5), 1.0e-8);
    }
}

TEST (TanhADAA1LUT, ResetStateForgetsThePreviousInput)
{
    Lut lut;
    lut.processSample (3.0);
    lut.resetState();
    // From a cleared state the first output is the mean of tanh over 0..x.
    const auto x = 1.2;
    EXPECT_NEAR (lut.processSample (x), std::log (std::cosh (x)) / x, 1.0e-7);
}

} // namespace
