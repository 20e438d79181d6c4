#include "product/engine/Compressor.h"
#include "support/ExactForms.h"
#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using vm::Brolt2::Compressor;

constexpr double sampleRate = 48000.0;
constexpr int preparedBlock = 512;

using Signal = std::vector<float>;

double rmsOf (const Signal& s, size_t from, size_t to) { return brolt2::test::rms (s.data() + from, (int) (to - from)); }

Signal sineAt (float amplitude, double frequency, int numSamples)
{
    return brolt2::test::sine (frequency, sampleRate, numSamples, amplitude);
}

Signal halfScaleNoise (int seed, int numSamples) { return brolt2::test::noise (numSamples, seed, 0.5f); }

using brolt2::test::toDecibels;

/** A compressor prepared as the processor prepares it, with no fade pending. */
struct Rig
{
    Compressor compressor;

    Rig (float amount, bool enabled, bool phat)
    {
        compressor.setEnabled (enabled);
        compressor.setPhat (phat);
        compressor.setAmount (amount, true);
        compressor.prepare (sampleRate, preparedBlock, 2);
        compressor.setPhat (phat);
        compressor.setAmount (amount, true);
        compressor.setEnabled (enabled);
    }

    /** Runs both channels through in blocks; the right channel defaults to the left. */
    std::pair<Signal, Signal> run (const Signal& left, const Signal* right = nullptr, int blockSize = preparedBlock)
    {
        std::pair<Signal, Signal> out { left, right != nullptr ? *right : left };
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
        {
            const auto n = (int) std::min ((size_t) blockSize, left.size() - start);
            buffer.setSize (2, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                buffer.setSample (0, i, out.first[start + (size_t) i]);
                buffer.setSample (1, i, out.second[start + (size_t) i]);
            }

            compressor.process (buffer);

            for (int i = 0; i < n; ++i)
            {
                out.first[start + (size_t) i] = buffer.getSample (0, i);
                out.second[start + (size_t) i] = buffer.getSample (1, i);
            }
        }
        return out;
    }

    Signal runMono (const Signal& in) { return run (in).first; }
};

void expectDelayedByTwo (const Signal& in, const Signal& out, size_t from = 0)
{
    for (auto i = std::max<size_t> (from, 2); i < in.size(); ++i)
        ASSERT_EQ (out[i], in[i - 2]) << "sample " << i;
}

//==============================================================================
class CompressorOff : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P (CompressorOff, IsAnExactTwoSampleDelayInEveryChannel)
{
    const auto [phat, blockSize] = GetParam();
    Rig rig (0.7f, false, phat);

    const auto left = halfScaleNoise (1, 6000);
    const auto right = halfScaleNoise (2, 6000);
    const auto [outLeft, outRight] = rig.run (left, &right, blockSize);

    EXPECT_EQ (outLeft[0], 0.0f);
    EXPECT_EQ (outLeft[1], 0.0f);
    expectDelayedByTwo (left, outLeft);
    expectDelayedByTwo (right, outRight);
}

INSTANTIATE_TEST_SUITE_P (PhatAndBlockSizes, CompressorOff,
                          ::testing::Combine (::testing::Bool(), ::testing::Values (1, 7, 512, 1500)));

TEST (Compressor, SwitchingOffFadesIn479SamplesIntoTheExactDelayedInput)
{
    Rig rig (0.6f, true, true);
    const auto in = sineAt (0.9f, 220.0, 48000);

    Signal firstHalf (in.begin(), in.begin() + 24000);
    Signal secondHalf (in.begin() + 24000, in.end());
    rig.runMono (firstHalf);

    rig.compressor.setEnabled (false);
    const auto out = rig.runMono (secondHalf);

    // During the fade the output still differs from the plain delay; afterwards it is that delay exactly.
    EXPECT_NE (out[470], in[24000 + 470 - 2]);
    for (size_t i = 479; i < out.size(); ++i)
        ASSERT_EQ (out[i], in[24000 + i - 2]) << "sample " << i;
}

TEST (Compressor, NonFiniteOrHugeInputIsContainedAndProcessingRecovers)
{
    const auto clean = sineAt (0.5f, 440.0, 96000);
    auto dirty = clean;
    dirty[100] = std::numeric_limits<float>::quiet_NaN();
    dirty[101] = std::numeric_limits<float>::infinity();
    dirty[102] = std::numeric_limits<float>::max();
    dirty[103] = -std::numeric_limits<float>::max();

    Rig reference (1.0f, true, true), rig (1.0f, true, true);
    const auto expected = reference.runMono (clean);
    const auto out = rig.runMono (dirty);

    for (auto x : out)
        ASSERT_TRUE (std::isfinite (x));

    // The +120 dB burst drives the envelope far up; it releases like any other peak.
    EXPECT_NEAR (toDecibels (rmsOf (out, 86400, 96000)), toDecibels (rmsOf (expected, 86400, 96000)), 0.01);
}

TEST (Compressor, OutputDoesNotDependOnTheBlockSize)
{
    // With settled settings every block is computed alike, including blocks longer than prepared.
    // (While the Phat mix ramps the shelves end each block designed for its last value, so there the
    // block boundaries matter by design.)
    const auto in = halfScaleNoise (5, 12000);
    const auto right = halfScaleNoise (6, 12000);

    const auto runWith = [&] (int blockSize)
    {
        Rig rig (0.8f, true, true);
        return rig.run (in, &right, blockSize);
    };

    const auto reference = runWith (preparedBlock);
    for (const auto blockSize : { 1, 7, 100, 1500 })
    {
        const auto out = runWith (blockSize);
        for (size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_EQ (out.first[i], reference.first[i]) << "block " << blockSize << ", sample " << i;
            ASSERT_EQ (out.second[i], reference.second[i]) << "block " << blockSize << ", sample " << i;
        }
    }
}

TEST (Compressor, OddRatesAndBlockSizesGiveFiniteOutput)
{
    for (const auto rate : { 1.0, 7.0, 100.0, 11025.0, 192000.0, 768000.0 })
    {
        Compressor compressor;
        compressor.setEnabled (true);
        compressor.setPhat (true);
        compressor.setAmount (1.0f, true);
        compressor.prepare (rate, 33, 2);

        juce::AudioBuffer<float> buffer (2, 100);
        for (int block = 0; block < 50; ++block)
        {
            for (int i = 0; i < 100; ++i)
            {
                buffer.setSample (0, i, (float) std::sin (0.1 * (block * 100 + i)));
                buffer.setSample (1, i, (float) std::cos (0.37 * (block * 100 + i)));
            }
            compressor.setAmount ((float) (block % 7) / 6.0f, false);
            compressor.process (buffer);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 100; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)) && std::abs (buffer.getSample (ch, i)) < 10.0f)
                        << "rate " << rate << ", block " << block;
        }
    }
}

//==============================================================================
// Static curve: threshold, ratio and makeup (dB, before the 9.5 dB limit) for an amount.
struct CurvePoint { float amount; double thresholdDb, ratio, makeupDb; };

const CurvePoint curve[] = {
    { 0.0f,  -7.0,     1.8,    1.3067 },
    { 0.25f, -10.6286, 3.1210, 3.0837 },
    { 0.5f,  -15.9348, 5.2861, 5.6265 },
    { 0.75f, -22.1357, 7.9500, 8.5776 },
    { 0.9f,  -26.1839, 10.024, 10.5482 },
    { 1.0f,  -29.0,    14.5,   12.14 },
};

class CompressorCurve : public ::testing::TestWithParam<std::tuple<CurvePoint, double>> {};

TEST_P (CompressorCurve, SteadySineFollowsThresholdRatioAndMakeup)
{
    const auto [point, peakDb] = GetParam();
    Rig rig (point.amount, true, false);

    const auto amplitude = (float) juce::Decibels::decibelsToGain (peakDb);
    const auto in = sineAt (amplitude, 1000.0, 96000);
    const auto out = rig.runMono (in);

    // The detector measures mean power: a sine sits 3.01 dB below its peak.
    const auto levelDb = peakDb - 3.0103;
    const auto over = std::max (levelDb - point.thresholdDb, 0.0);
    const auto reductionDb = -over * (point.ratio - 1.0) / point.ratio;
    const auto makeupDb = juce::jlimit (0.0, 9.5, point.makeupDb);
    const auto expectedGain = juce::Decibels::decibelsToGain (reductionDb + makeupDb) + 0.05 * point.amount;

    // The envelope rides the detector's 2 kHz ripple a little high: about 0.05 dB more reduction.
    const auto measuredDb = toDecibels (rmsOf (out, 72000, 96000) / rmsOf (in, 72000, 96000));
    EXPECT_NEAR (measuredDb, toDecibels (expectedGain), 0.1) << "amount " << point.amount << ", peak " << peakDb << " dB";
}

INSTANTIATE_TEST_SUITE_P (AmountsAndLevels, CompressorCurve,
                          ::testing::Combine (::testing::ValuesIn (curve), ::testing::Values (-40.0, -12.0, 0.0, 6.0)));

//==============================================================================
/** Gain reduction in dB per sample for a DC input, with makeup and dry mix taken out. */
std::vector<double> gainReductionDb (const Signal& in, const Signal& out, const CurvePoint& point)
{
    const auto makeup = juce::Decibels::decibelsToGain (juce::jlimit (0.0, 9.5, point.makeupDb));
    std::vector<double> reduction (in.size(), 0.0);
    for (size_t i = 2; i < in.size(); ++i)
        reduction[i] = toDecibels (((double) out[i] / in[i - 2] - 0.05 * point.amount) / makeup);
    return reduction;
}

struct TimingCase { CurvePoint point; double attackMs, releaseMs; };

class CompressorTimes : public ::testing::TestWithParam<TimingCase> {};

TEST_P (CompressorTimes, AttackAndReleaseFollowTheAmount)
{
    const auto c = GetParam();
    Rig rig (c.point.amount, true, false);

    // DC 20 dB under the threshold, 20 dB over it, then under it again; 1 s each.
    const auto quiet = (float) juce::Decibels::decibelsToGain (c.point.thresholdDb - 20.0);
    const auto loud = (float) juce::Decibels::decibelsToGain (c.point.thresholdDb + 20.0);
    Signal in (144000, quiet);
    std::fill (in.begin() + 48000, in.begin() + 96000, loud);

    const auto reduction = gainReductionDb (in, rig.runMono (in), c.point);
    const auto msToSamples = [] (double ms) { return (size_t) std::lround (ms * 0.001 * sampleRate); };

    // Attack: time for the reduction to reach 63 % of its final value after the step. The 4 ms power
    // detector lags a 40 dB step by about 1.6 ms, whatever the attack time.
    const auto finalReduction = reduction[96000 - 2];
    EXPECT_NEAR (finalReduction, -20.0 * (c.point.ratio - 1.0) / c.point.ratio, 0.05);

    size_t step = 48000 + 2, reached = step;
    while (reduction[reached] > 0.632 * finalReduction)
        ++reached;
    const auto attackMs = (double) (reached - step) * 1000.0 / sampleRate;
    EXPECT_GT (attackMs, c.attackMs);
    EXPECT_LT (attackMs, c.attackMs + 2.0);

    // Release: once the level is under the threshold the reduction decays exponentially.
    const auto t1 = 96000 + 2 + msToSamples (40.0);
    const auto t2 = t1 + msToSamples (c.releaseMs);
    const auto releaseMs = (double) (t2 - t1) * 1000.0 / sampleRate / std::log (reduction[t1] / reduction[t2]);
    EXPECT_NEAR (releaseMs, c.releaseMs, c.releaseMs * 0.02);
}

INSTANTIATE_TEST_SUITE_P (Amounts, CompressorTimes,
                          ::testing::Values (TimingCase { curve[0], 22.0, 230.0 },
                                             TimingCase { curve[2], 12.5, 147.5 },
                                             TimingCase { curve[5], 3.0, 65.0 }));

//==============================================================================
TEST (Compressor, TransientTriggerFiresAtMostOncePer20Ms)
{
    // Amount 0 (ratio 1.8): the trigger shows as a one-sample jump of the gain reduction when the ratio
    // snaps to 4 under a settled 30 dB envelope.
    const auto& point = curve[0];
    Rig rig (point.amount, true, false);

    const auto base = (float) juce::Decibels::decibelsToGain (point.thresholdDb + 30.0);
    const auto pulse = base * (float) juce::Decibels::decibelsToGain (20.0);
    Signal in (48000, base);

    // 3 ms pulses 20 dB up, starting at these times (ms): the first fires, the next three would fire
    // too but fall within 20 ms of it, the last one is clear of the hold.
    for (const auto startMs : { 500.0, 506.0, 512.0, 518.0, 530.0 })
    {
        const auto start = (size_t) (startMs * 48.0);
        std::fill (in.begin() + (long) start, in.begin() + (long) start + 144, pulse);
    }

    const auto reduction = gainReductionDb (in, rig.runMono (in), point);

    std::vector<double> firedAtMs;
    for (size_t i = 3; i < reduction.size(); ++i)
        if (reduction[i] - reduction[i - 1] < -3.0)
            firedAtMs.push_back ((double) i / 48.0);

    ASSERT_EQ (firedAtMs.size(), 2u);
    EXPECT_NEAR (firedAtMs[0], 501.0, 1.5);
    EXPECT_NEAR (firedAtMs[1], 531.0, 1.5);
}

TEST (Compressor, SwitchingPhatOffKeepsHalfADecibelOfMakeupUntilTheAmountChanges)
{
    // Amount 0, a quiet tone: no reduction, Phat mix 0 and flat shelves, so the gain is the makeup alone.
    Rig rig (0.0f, true, true);
    const auto in = sineAt (0.01f, 1000.0, 9600);
    const auto gainDb = [&]
    {
        const auto out = rig.runMono (in);
        return toDecibels (rmsOf (out, 4800, 9600) / rmsOf (in, 4800, 9600));
    };

    EXPECT_NEAR (gainDb(), 1.3067 + 0.5, 0.01);

    rig.compressor.setPhat (false);
    rig.runMono (in);
    rig.compressor.setPhat (false);
    EXPECT_NEAR (gainDb(), 1.3067 + 0.5, 0.01);

    rig.compressor.setAmount (0.0f, false);
    EXPECT_NEAR (gainDb(), 1.3067 + 0.5, 0.01);

    rig.compressor.setAmount (0.0001f, false);
    rig.runMono (in);
    EXPECT_NEAR (gainDb(), 1.3067, 0.01);
}

//==============================================================================
// The product works the stage out in fewer passes, both channels together, with the fast log2 and
// exp2 in the gain computer; the plain form (the toolkit's filters, std::log2 and std::pow, every
// coefficient redesigned per sample while a ramp moves) must sound the same.
struct FastVsExactCase
{
    const char* name;
    bool phat;
    bool amountMoves;   // a new amount every block, as an LFO-driven automation would
    int signal;         // 0 noise, 1 two sines, 2 log sweep, 3 bursts (the transient trigger fires)
};

Signal testSignal (int kind, int channel, int numSamples)
{
    Signal s ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / sampleRate;
        switch (kind)
        {
            case 0:  break;
            case 1:  s[(size_t) i] = (float) (0.6 * std::sin (juce::MathConstants<double>::twoPi * (110.0 + 37.0 * channel) * t)
                                             + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 3100.0 * t)); break;
            case 2:  s[(size_t) i] = (float) (0.7 * std::sin (juce::MathConstants<double>::twoPi * 20.0 * (std::pow (1000.0, t / 2.0) - 1.0) * 2.0 / std::log (1000.0)));
                     break;
            default: s[(size_t) i] = (float) ((i / 2400) % 3 == 0 ? 0.9 : 0.05) * (float) std::sin (0.05 * i + channel); break;
        }
    }
    if (kind == 0)
        s = halfScaleNoise (11 + channel, numSamples);
    return s;
}

class CompressorFastVsExact : public ::testing::TestWithParam<FastVsExactCase> {};

TEST_P (CompressorFastVsExact, OutputDiffersFromThePlainFormByLessThanMinus90Decibels)
{
    const auto c = GetParam();
    constexpr int numSamples = 180 * preparedBlock;
    Rig rig (0.55f, true, c.phat);

    brolt2::test::exact::Compressor exact;
    exact.setEnabled (true);
    exact.setPhat (c.phat);
    exact.setAmount (0.55f, true);
    exact.prepare (sampleRate, preparedBlock);
    exact.setPhat (c.phat);
    exact.setAmount (0.55f, true);
    exact.setEnabled (true);

    const auto left = testSignal (c.signal, 0, numSamples), right = testSignal (c.signal, 1, numSamples);
    juce::AudioBuffer<float> fast (2, preparedBlock), plain (2, preparedBlock);
    double errorSum = 0.0, levelSum = 0.0, worst = 0.0;

    for (int start = 0, block = 0; start < numSamples; start += preparedBlock, ++block)
    {
        if (c.amountMoves)
        {
            const auto amount = 0.5f + 0.45f * (float) std::sin (0.05 * block);
            rig.compressor.setAmount (amount, false);
            exact.setAmount (amount, false);
        }
        // Switch the stage and Phat off and on again on the way, through their fades.
        const auto on = block < 60 || block > 70;
        rig.compressor.setEnabled (on);
        exact.setEnabled (on);
        if (c.phat)
        {
            const auto phatOn = block < 100 || block > 110;
            rig.compressor.setPhat (phatOn);
            exact.setPhat (phatOn);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < preparedBlock; ++i)
                fast.setSample (ch, i, (ch == 0 ? left : right)[(size_t) (start + i)]);
        plain.makeCopyOf (fast, true);

        rig.compressor.process (fast);
        exact.process (plain);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < preparedBlock; ++i)
            {
                const auto e = (double) fast.getSample (ch, i) - plain.getSample (ch, i);
                errorSum += e * e;
                levelSum += (double) plain.getSample (ch, i) * plain.getSample (ch, i);
                worst = std::max (worst, std::abs (e));
            }
    }

    const auto level = std::sqrt (levelSum / (2.0 * numSamples));
    const auto errorDb = toDecibels (std::sqrt (errorSum / (2.0 * numSamples)) / level);
    EXPECT_LT (errorDb, -90.0) << c.name;
    EXPECT_LT (toDecibels (worst / level), -80.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P (ModesAndSignals, CompressorFastVsExact,
                          ::testing::Values (FastVsExactCase { "noise", false, false, 0 },
                                             FastVsExactCase { "sines", false, false, 1 },
                                             FastVsExactCase { "sweep", false, true, 2 },
                                             FastVsExactCase { "bursts", false, false, 3 },
                                             FastVsExactCase { "phatNoise", true, false, 0 },
                                             FastVsExactCase { "phatSinesMoving", true, true, 1 },
                                             FastVsExactCase { "phatSweep", true, false, 2 },
                                             FastVsExactCase { "phatBurstsMoving", true, true, 3 }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (PhatStageFastVsExact, PhatPathIsBitForBitThePlainFormWithTheToolkitsShelves)
{
    // The Phat path has no approximation: its own shelf biquads, one pass for both channels and shelves
    // designed once per block must give exactly what the toolkit's filters give after the per-sample
    // designs, also while the drive and the mix ramp.
    Compressor compressor;
    compressor.setPhat (true);
    compressor.setAmount (0.3f, true);
    compressor.prepare (sampleRate, preparedBlock, 2);
    compressor.setAmount (0.3f, true);

    brolt2::test::exact::Compressor exact;
    exact.setPhat (true);
    exact.setAmount (0.3f, true);
    exact.prepare (sampleRate, preparedBlock);
    exact.setAmount (0.3f, true);

    const auto left = halfScaleNoise (21, 48000), right = testSignal (2, 1, 48000);
    juce::AudioBuffer<float> dry (2, preparedBlock), buffer (2, preparedBlock), exactDry (2, preparedBlock), exactBuffer (2, preparedBlock);

    for (int start = 0, block = 0; start + preparedBlock <= 48000; start += preparedBlock, ++block)
    {
        if (block % 10 == 5)
        {
            compressor.setAmount (0.2f + 0.08f * (float) (block % 7), false);
            exact.setAmount (0.2f + 0.08f * (float) (block % 7), false);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < preparedBlock; ++i)
                dry.setSample (ch, i, 3.0f * (ch == 0 ? left : right)[(size_t) (start + i)]);
        buffer.makeCopyOf (dry, true);
        exactDry.makeCopyOf (dry, true);
        exactBuffer.makeCopyOf (dry, true);

        compressor.processPhat (dry, buffer);
        exact.processPhat (exactDry, exactBuffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < preparedBlock; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), exactBuffer.getSample (ch, i)) << "block " << block << ", channel " << ch << ", sample " << i;
    }
}

} // namespace
