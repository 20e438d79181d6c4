#include "product/engine/Compressor.h"
#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using vm::Brolt2::Compressor;

constexpr double phatSampleRate = 48000.0;
constexpr int blockSize = 256;

/** The Phat stage of a compressor prepared with no fade pending. */
struct PhatRig
{
    Compressor compressor;
    juce::AudioBuffer<float> dry { 2, blockSize }, buffer { 2, blockSize };

    PhatRig (float amount, bool phat)
    {
        compressor.setPhat (phat);
        compressor.setAmount (amount, true);
        compressor.prepare (phatSampleRate, blockSize, 2);
        compressor.setAmount (amount, true);
    }

    /** Feeds the same signal to both channels; returns (delayed dry, Phat result) of channel 1. */
    std::pair<std::vector<float>, std::vector<float>> run (const std::vector<float>& in)
    {
        std::pair<std::vector<float>, std::vector<float>> out { in, in };
        for (size_t start = 0; start < in.size(); start += blockSize)
        {
            const auto n = (int) std::min ((size_t) blockSize, in.size() - start);
            dry.setSize (2, n, false, false, true);
            buffer.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    dry.setSample (ch, i, in[start + (size_t) i]);
                    buffer.setSample (ch, i, in[start + (size_t) i]);
                }

            compressor.processPhat (dry, buffer);

            for (int i = 0; i < n; ++i)
            {
                EXPECT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
                out.first[start + (size_t) i] = dry.getSample (1, i);
                out.second[start + (size_t) i] = buffer.getSample (1, i);
            }
        }
        return out;
    }
};

std::vector<float> noise (int seed, int numSamples) { return brolt2::test::noise (numSamples, seed); }

TEST (PhatStage, OffIsAnExactTwoSampleDelayOfBothBuffers)
{
    PhatRig rig (1.0f, false);
    const auto in = noise (3, 3000);
    const auto [dry, phat] = rig.run (in);

    for (size_t i = 2; i < in.size(); ++i)
    {
        ASSERT_EQ (dry[i], in[i - 2]) << i;
        ASSERT_EQ (phat[i], in[i - 2]) << i;
    }
}

TEST (PhatStage, AmountZeroIsTheDelayedInput)
{
    PhatRig rig (0.0f, true);
    const auto in = noise (4, 3000);
    const auto [dry, phat] = rig.run (in);

    for (size_t i = 2; i < in.size(); ++i)
    {
        ASSERT_EQ (dry[i], in[i - 2]) << i;
        ASSERT_NEAR (phat[i], in[i - 2], 1.0e-5f) << i;
    }
}

/** A constant input takes the near-equal branch: the saturated path settles on tanh(drive x input);
    the low shelf passes DC with its full boost, the high shelf with none. */
class PhatConstantInput : public ::testing::TestWithParam<std::tuple<float, float>> {};

TEST_P (PhatConstantInput, MixesDriveSaturationAndDryWithTheLowShelfBoost)
{
    const auto [amount, level] = GetParam();
    PhatRig rig (amount, true);

    const auto [dry, phat] = rig.run (std::vector<float> (24000, level));

    const double a = amount;
    const auto drive = 1.0 + 8.0 * a * a;
    const auto saturated = std::tanh (juce::jlimit (-16.0, 16.0, drive * level));
    const auto mix = 0.3 * a;
    const auto expected = juce::Decibels::decibelsToGain (0.7 * a) * (mix * saturated + (1.0 - mix) * level);

    // Single-precision coefficients of a 150 Hz shelf at 48 kHz set its DC gain only to about 1e-3.
    EXPECT_NEAR (phat.back(), expected, 1.0e-3 * std::abs (expected));
    EXPECT_EQ (dry.back(), level);
}

INSTANTIATE_TEST_SUITE_P (AmountsAndLevels, PhatConstantInput,
                          ::testing::Combine (::testing::Values (0.25f, 0.5f, 1.0f),
                                              ::testing::Values (0.1f, -0.5f, 2.0f, -3.5f)));

TEST (PhatStage, ShelvesBoostByHalfTheirGainAtTheirCornersAndFullyBeyond)
{
    Compressor compressor;
    compressor.prepare (phatSampleRate, blockSize, 2);
    compressor.updateShelves (1.0f);

    const auto& low = compressor.getLowShelfCoefficients();
    const auto& high = compressor.getHighShelfCoefficients();
    const auto db = [] (double gain) { return juce::Decibels::gainToDecibels (gain); };

    EXPECT_NEAR (db (low.getMagnitudeForFrequency (150.0, phatSampleRate)), 0.35, 0.005);
    EXPECT_NEAR (db (low.getMagnitudeForFrequency (10.0, phatSampleRate)), 0.7, 0.005);
    EXPECT_NEAR (db (low.getMagnitudeForFrequency (5000.0, phatSampleRate)), 0.0, 0.005);
    EXPECT_NEAR (db (high.getMagnitudeForFrequency (6000.0, phatSampleRate)), 0.2, 0.005);
    EXPECT_NEAR (db (high.getMagnitudeForFrequency (23000.0, phatSampleRate)), 0.4, 0.01);
    EXPECT_NEAR (db (high.getMagnitudeForFrequency (200.0, phatSampleRate)), 0.0, 0.005);

    // Filled in place, yet the same design as a freshly made filter.
    const auto reference = juce::dsp::IIR::Coefficients<float>::makeLowShelf (phatSampleRate, 150.0f, 0.707f,
                                                                               juce::Decibels::decibelsToGain (0.7f));
    ASSERT_EQ (low.coefficients.size(), reference->coefficients.size());
    for (int i = 0; i < low.coefficients.size(); ++i)
        EXPECT_EQ (low.coefficients[i], reference->coefficients[i]);
}

TEST (PhatStage, LoudInputKeepsTheSaturatedPath)
{
    // Drive 9 takes a 0.3 .. 4 tone far beyond the tables; the saturated path must stay near +-1
    // rather than drop out. Compare the stage against a dry-only reference: the difference is the 30 %
    // saturated path (through the shelves), so its level must stay near 0.3 x square wave.
    PhatRig rig (1.0f, true);
    std::vector<float> in (24000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 4.0f * (float) std::sin (juce::MathConstants<double>::twoPi * 50.0 * (double) i / phatSampleRate);

    const auto [dry, phat] = rig.run (in);

    double sum = 0.0;
    int count = 0;
    for (size_t i = 12000; i < in.size(); ++i)
    {
        // Near the crests the saturated path is a flat +-1: the output exceeds 0.7 x the input there.
        if (std::abs (dry[i]) > 3.0f)
        {
            sum += std::abs (phat[i]) - 0.7 * std::abs (dry[i]);
            ++count;
        }
    }
    ASSERT_GT (count, 100);
    EXPECT_GT (sum / count, 0.25);
}

} // namespace
