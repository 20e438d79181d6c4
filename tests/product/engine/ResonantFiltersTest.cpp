/*
 * Checks two ladder filters, a band-pass and a comb by feeding them one sample at a time and
 * checking measured gains, reported internal values and whether the output stays finite and
 * bounded. setUp calls prepare first and then sets cutoff and resonance, and every test configures
 * its filters that way. gainAt builds a new filter for each measurement, so no state carries over
 * from one frequency to the next. A typed suite runs unprepared filters and filters prepared with
 * bad rates through all four types. A parameterised suite compares the ladders, sample by sample,
 * with the stage-by-stage form in brolt2::test::exact.
 */
#include "product/engine/BroltProBandPassFilter.h"
#include "product/engine/BroltProCombFilter.h"
#include "product/engine/BroltProHiPassFilter.h"
#include "product/engine/BroltProLowPassFilter.h"
#include "tests/support/ExactForms.h"
#include "tests/support/SignalHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace
{
using namespace vm::Brolt2;
using brolt2::test::measureGain;
using brolt2::test::toDecibels;

// The comb numbers below come from this rate: 48000 / 1000 Hz gives a delay of exactly 48 samples.
constexpr double fs = 48000.0;

template <typename Filter>
void setUp (Filter& f, float cutoff, float resonance, double rate = fs)
{
    f.prepare ((float) rate, 512);
    f.setCutoff (cutoff, false);
    f.setResonance (resonance);
}

// measureGain drives the lambda at one frequency and rate and returns a linear gain, which
// toDecibels turns into decibels in the roll-off test.
template <typename Filter>
double gainAt (float cutoff, float resonance, double frequency, double rate = fs)
{
    Filter f;
    setUp (f, cutoff, resonance, rate);
    return measureGain ([&f] (float x) { return f.processSample (x); }, frequency, rate);
}

//==============================================================================
class LadderResonance : public ::testing::TestWithParam<float> {};

// Worked values: r = 0 gives k = 0 and a gain of 0.25, and r = 0.5 gives k = 1.999995 and a gain
// of about 1.5. The 3.99999 factor is the feedback that FullResonanceStaysShortOfFour checks at r
// = 1.
TEST_P (LadderResonance, SmallSignalGainAtTheCutoffIsOnePlusKOverFourMinusK)
{
    const auto r = GetParam();
    const auto k = 3.99999 * r;
    const auto expected = (1.0 + k) / (4.0 - k);

    EXPECT_NEAR (gainAt<BroltProLowPassFilter> (1000.0f, r, 1000.0), expected, 0.01 * expected) << "low-pass";
    EXPECT_NEAR (gainAt<BroltProHiPassFilter> (1000.0f, r, 1000.0), expected, 0.01 * expected) << "high-pass";
}

// One second of a constant input is fed to the low-pass, and one second of a tone at half the rate
// to the high-pass. At the end each output must match the 1e-3 input level to within 2e-6.
TEST_P (LadderResonance, PassBandIsUnityAtDcOrNyquist)
{
    const auto r = GetParam();

    BroltProLowPassFilter lp;
    setUp (lp, 1000.0f, r);
    float y = 0.0f;
    for (int i = 0; i < 48000; ++i)
        y = lp.processSample (1.0e-3f);
    EXPECT_NEAR (y, 1.0e-3f, 2.0e-6f);

    BroltProHiPassFilter hp;
    setUp (hp, 1000.0f, r);
    for (int i = 0; i < 48000; ++i)
        y = hp.processSample ((i & 1) != 0 ? -1.0e-3f : 1.0e-3f);
    EXPECT_NEAR (std::abs (y), 1.0e-3f, 2.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Resonances, LadderResonance, ::testing::Values (0.0f, 0.25f, 0.5f, 0.75f, 0.9f));

// Both octaves lie far from the cutoff: 1600 and 3200 Hz are 8 and 16 times the 200 Hz low-pass
// cutoff, and 400 and 200 Hz are 16 and 32 times below the 6400 Hz high-pass cutoff.
TEST (Ladders, RollOffIsTwentyFourDecibelsPerOctave)
{
    const auto lpOctave = toDecibels (gainAt<BroltProLowPassFilter> (200.0f, 0.0f, 3200.0))
                        - toDecibels (gainAt<BroltProLowPassFilter> (200.0f, 0.0f, 1600.0));
    EXPECT_NEAR (lpOctave, -24.0, 1.0);

    const auto hpOctave = toDecibels (gainAt<BroltProHiPassFilter> (6400.0f, 0.0f, 200.0))
                        - toDecibels (gainAt<BroltProHiPassFilter> (6400.0f, 0.0f, 400.0));
    EXPECT_NEAR (hpOctave, -24.0, 1.0);
}

TEST (Ladders, FullResonanceStaysShortOfFourAndCompensatesTheGain)
{
    BroltProLowPassFilter lp;
    setUp (lp, 1000.0f, 1.0f);
    // With k = 3.99999 the input gain is 1 / (1 + k) and the output gain is (1 + k) squared.
    EXPECT_FLOAT_EQ (lp.getFeedback(), 3.99999f);
    EXPECT_FLOAT_EQ (lp.getInputGain(), 1.0f / 4.99999f);
    EXPECT_FLOAT_EQ (lp.getOutputGain(), 4.99999f * 4.99999f);

    // Driven hard at full resonance, the saturated states keep the output bounded.
    const auto noise = brolt2::test::noise (96000, 7, 1.0f);
    float peak = 0.0f;
    for (auto x : noise)
        peak = std::max (peak, std::abs (lp.processSample (x)));
    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_LT (peak, 100.0f);
}

// 24000 is exactly half of fs. Both 24000 and 30000 are expected to come out as the largest float
// below 24000.
TEST (Ladders, CutoffAtOrAboveHalfTheRateIsUsedJustBelowIt)
{
    for (const auto cutoff : { 24000.0f, 30000.0f })
    {
        BroltProLowPassFilter lp;
        BroltProHiPassFilter hp;
        setUp (lp, cutoff, 0.5f);
        setUp (hp, cutoff, 0.5f);
        EXPECT_EQ (lp.getCutoffInUse(), std::nextafter (24000.0f, 0.0f));
        EXPECT_EQ (hp.getCutoffInUse(), std::nextafter (24000.0f, 0.0f));

        float y = 0.0f;
        for (int i = 0; i < 1000; ++i)
            y = lp.processSample (0.5f);
        EXPECT_TRUE (std::isfinite (y));
    }
}

// At 48 kHz the 30000 Hz request is used below 24000. Preparing again at 96 kHz brings back the
// full 30000, because the requested value is kept apart from the one in use.
TEST (Ladders, PrepareKeepsTheRequestedCutoffAcrossRateChanges)
{
    BroltProLowPassFilter lp;
    setUp (lp, 30000.0f, 0.0f, 48000.0);
    lp.prepare (96000.0f, 512);
    EXPECT_EQ (lp.getCutoffInUse(), 30000.0f);
}

//==============================================================================
TEST (BandPass, CentreGainEqualsQ)
{
    for (const auto r : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        // Worked values: r = 0 gives Q 0.4, r = 0.5 gives 12.7 and r = 1 gives 25. The centre gain
        // must equal Q to within 0.5%.
        const auto q = 24.6 * r + 0.4;
        BroltProBandPassFilter bp;
        setUp (bp, 1000.0f, r);
        EXPECT_NEAR (bp.getQ(), q, 1.0e-5);
        const auto gain = measureGain ([&bp] (float x) { return bp.processSample (x); }, 1000.0, fs, 1.0e-5f);
        EXPECT_NEAR (gain, q, 0.005 * q) << r;
    }
}

TEST (BandPass, CutoffAtHalfTheRateStaysFiniteAndBounded)
{
    // At low rates the section hands the band-pass cutoffs of half the rate; just below it the
    // single-precision state-variable filter diverges, so the cutoff stops at 0.499 of the rate.
    for (const auto rate : { 8000.0, 22050.0, 32000.0, 40000.0, 44100.0, 48000.0 })
    {
        BroltProBandPassFilter bp;
        // Processing one sample before the cutoff in use is read. At 48000 the expected value is
        // 0.499 × 48000 = 23952 Hz. The filter then gets ten seconds of noise at full resonance.
        setUp (bp, std::nextafter ((float) (rate / 2.0), 0.0f), 1.0f, rate);
        bp.processSample (0.0f);
        EXPECT_NEAR (bp.getCutoffInUse(), 0.499 * rate, 0.01);

        float peak = 0.0f;
        for (auto x : brolt2::test::noise ((int) rate * 10, 11, 1.0f))
            peak = std::max (peak, std::abs (bp.processSample (x)));
        EXPECT_TRUE (std::isfinite (peak)) << rate;
        EXPECT_LT (peak, 25.0f) << rate;
    }
}

//==============================================================================
TEST (Comb, DelayFollowsRateOverCutoff)
{
    // 48000 / 700 = 68.571, so the integer delay is 68 and the fraction 0.5714. The feedback of
    // -0.4995 is -(0.999 × 0.5). A sample is processed before each read.
    BroltProCombFilter comb;
    setUp (comb, 1000.0f, 0.5f);
    comb.processSample (0.0f);
    EXPECT_EQ (comb.getIntegerDelay(), 48);
    EXPECT_FLOAT_EQ (comb.getFractionalDelay(), 0.0f);

    comb.setCutoff (700.0f, false);
    comb.processSample (0.0f);
    EXPECT_EQ (comb.getIntegerDelay(), 68);
    EXPECT_NEAR (comb.getFractionalDelay(), 0.5714, 1.0e-3);
    EXPECT_FLOAT_EQ (comb.getFeedback(), -0.4995f);
}

// The feedback is negative, so peaks fall at odd multiples of half the cutoff and troughs at whole
// multiples. For r = 0.5, g is about 0.4995, which gives a peak gain near 1.998 and a trough near
// 0.667.
TEST (Comb, PeaksAndTroughsSitAtHalfAndWholeMultiplesOfTheCutoff)
{
    for (const auto r : { 0.3f, 0.5f, 0.9f })
    {
        const auto g = 0.999 * r * 0.99999; // feedback times the saturator's small-signal slope
        for (const auto f : { 500.0, 1500.0, 2500.0 })
            EXPECT_NEAR (gainAt<BroltProCombFilter> (1000.0f, r, f), 1.0 / (1.0 - g), 0.01 / (1.0 - g)) << r << " " << f;
        for (const auto f : { 1000.0, 2000.0, 3000.0 })
            EXPECT_NEAR (gainAt<BroltProCombFilter> (1000.0f, r, f), 1.0 / (1.0 + g), 0.01 / (1.0 + g)) << r << " " << f;
    }

    // A fractional delay moves the peaks too: 700 Hz gives peaks at 350 and 1050 Hz.
    const auto g = 0.999 * 0.5 * 0.99999;
    // The tolerance is three times wider here than for the whole-sample delay of 48.
    EXPECT_NEAR (gainAt<BroltProCombFilter> (700.0f, 0.5f, 350.0), 1.0 / (1.0 - g), 0.03 / (1.0 - g));
    EXPECT_NEAR (gainAt<BroltProCombFilter> (700.0f, 0.5f, 700.0), 1.0 / (1.0 + g), 0.03 / (1.0 + g));
}

// At zero resonance every output sample must equal its input exactly, not just closely.
TEST (Comb, ResonanceZeroPassesTheInputUnchanged)
{
    BroltProCombFilter comb;
    setUp (comb, 1000.0f, 0.0f);
    for (auto x : brolt2::test::noise (20000, 3, 1.0f))
        ASSERT_EQ (comb.processSample (x), x);
}

// 2048 silent samples let the line settle at 48. Changing the cutoff to 700 commits the integer 68
// and starts a crossfade. Requests made during the crossfade wait, and each new one replaces the
// one already waiting.
TEST (Comb, MovingDelayCrossfadesAndOnlyTheLatestChangeWaits)
{
    BroltProCombFilter comb;
    setUp (comb, 1000.0f, 0.5f);
    for (int i = 0; i < 2048; ++i)
        comb.processSample (0.0f);
    const auto& line = comb.getDelayLine();
    ASSERT_TRUE (line.isSettled());
    ASSERT_EQ (line.getCommittedDelay(), 48.0f);

    comb.setCutoff (700.0f, false);   // 68.57 samples
    comb.processSample (0.0f);
    EXPECT_EQ (line.getCommittedDelay(), 68.0f);
    EXPECT_FALSE (line.isSettled());

    comb.setCutoff (600.0f, false);   // 80: waits
    comb.processSample (0.0f);
    EXPECT_NEAR (comb.getFractionalDelay(), 0.0f, 1.0e-6f);
    comb.setCutoff (500.0f, false);   // 96: replaces the waiting 80
    comb.processSample (0.0f);
    EXPECT_EQ (line.getCommittedDelay(), 68.0f);

    // The samples at 212, 217 and 220 plus 1020 here make 1023 since the 700 Hz change. That puts
    // the crossfade length at 1024 samples.
    for (int i = 3; i < 1023; ++i)
        comb.processSample (0.0f);
    EXPECT_EQ (line.getCommittedDelay(), 68.0f);
    comb.processSample (0.0f);        // the 1024th crossfade sample: the waiting delay starts
    EXPECT_EQ (line.getCommittedDelay(), 96.0f);
    EXPECT_FALSE (line.isSettled());

    for (int i = 0; i < 1024; ++i)
        comb.processSample (0.0f);
    EXPECT_TRUE (line.isSettled());
}

// 333 Hz gives a delay of about 144.1 samples. Steps are only measured after sample 5000, so
// start-up is ignored and both the settled comb and the change at sample 10000 are covered.
TEST (Comb, DelayChangeDoesNotClick)
{
    BroltProCombFilter comb;
    setUp (comb, 1000.0f, 0.3f);
    const auto in = brolt2::test::sine (220.0, fs, 20000, 0.5f);
    float previous = 0.0f, largestStep = 0.0f;
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (i == 10000)
            comb.setCutoff (333.0f, false);
        const auto y = comb.processSample (in[i]);
        if (i > 5000)
            largestStep = std::max (largestStep, std::abs (y - previous));
        previous = y;
    }
    // The sine's own largest step is 0.5 x 2 pi x 220 / 48000 = 0.0144; the comb at most doubles it.
    EXPECT_LT (largestStep, 0.04f);
}

} // namespace

namespace
{
// A typed fixture with no members, instantiated once for each of the four filter types.
template <typename Filter>
class BadRates : public ::testing::Test {};

using AllFilters = ::testing::Types<BroltProLowPassFilter, BroltProHiPassFilter, BroltProBandPassFilter,
                                    BroltProCombFilter>;
TYPED_TEST_SUITE (BadRates, AllFilters, ::testing::internal::DefaultNameGenerator);

TYPED_TEST (BadRates, UnpreparedAndBadRatePreparesGiveFiniteOutputAndLoseNothing)
{
    const auto input = brolt2::test::noise (4096, 5, 1.0f);
    const auto allFinite = [] (const std::vector<float>& v)
    { return std::all_of (v.begin(), v.end(), [] (float y) { return std::isfinite (y); }); };

    // Never prepared, or prepared only with rates that are not positive: finite output, both ways.
    for (const auto rate : { 1.0f, 0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        TypeParam f;
        // A rate of 1.0f marks the never-prepared case, so prepare is skipped. The other three
        // rates are zero, negative and NaN.
        if (rate != 1.0f)
            f.prepare (rate, 512);
        f.setCutoff (1000.0f, false);
        f.setResonance (0.5f);

        auto block = input;
        f.process (block.data(), (int) block.size());
        EXPECT_TRUE (allFinite (block)) << rate;

        // The per-sample path runs on the state left by the block call, so both entry points are
        // tested after a bad start.
        for (auto& x : block)
            x = f.processSample (x);
        EXPECT_TRUE (allFinite (block)) << rate;
    }

    // A bad rate after a good one changes nothing, and a later good rate works as on a fresh filter.
    TypeParam tested, reference;
    setUp (tested, 1000.0f, 0.5f);
    setUp (reference, 1000.0f, 0.5f);
    for (const auto bad : { 0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN() })
        tested.prepare (bad, 512);

    for (const auto rate : { 48000.0f, 96000.0f })
    {
        if (rate != 48000.0f)
        {
            tested.prepare (rate, 512);
            reference.prepare (rate, 512);
        }

        auto a = input, b = input;
        tested.process (a.data(), (int) a.size());
        reference.process (b.data(), (int) b.size());
        EXPECT_EQ (a, b) << rate;
        EXPECT_TRUE (allFinite (a)) << rate;
    }
}
//==============================================================================
struct LadderCase { bool highPass; double rate; float cutoff, resonance; };

class LadderAgainstExactForm : public ::testing::TestWithParam<LadderCase> {};

/** The ladders solve their loop with the sums grouped for speed: on noise, a loud sine and a sweep their
    output must stay within -90 dB (of its level) of the equations solved stage after stage. */
TEST_P (LadderAgainstExactForm, StaysWithinMinus90Decibels)
{
    // The input is one second each of noise, of a sine at the cutoff and of an exponential sweep,
    // whose frequency 20 × 1000^(i / total) rises from 20 Hz toward 20 kHz.
    const auto c = GetParam();
    const auto total = (int) c.rate;
    std::vector<float> in = brolt2::test::noise (total, 17, 0.5f);
    const auto tone = brolt2::test::sine (c.cutoff, c.rate, total, 1.5f); // into the saturators
    in.insert (in.end(), tone.begin(), tone.end());
    double phase = 0.0;
    for (int i = 0; i < total; ++i) // 20 Hz to 20 kHz
    {
        phase += juce::MathConstants<double>::twoPi * 20.0 * std::pow (1000.0, (double) i / total) / c.rate;
        in.push_back (0.7f * (float) std::sin (phase));
    }

    BroltProLowPassFilter lp;
    BroltProHiPassFilter hp;
    // The casts make both branches of each conditional share one type, so the same filter object
    // is reached through FilterBase for prepare and processing and through FreqResControlledFilter
    // for cutoff and resonance.
    FilterBase& filter = c.highPass ? (FilterBase&) hp : lp;
    auto& controls = c.highPass ? (FreqResControlledFilter&) hp : lp;
    filter.prepare ((float) c.rate, 512);
    controls.setCutoff (c.cutoff, false);
    controls.setResonance (c.resonance);
    brolt2::test::exact::Ladder exact (c.highPass, (float) c.rate, c.cutoff, c.resonance);

    double outputPower = 0.0, differencePower = 0.0, largest = 0.0;
    for (const auto x : in)
    {
        const auto expected = (double) exact.processSample (x);
        const auto difference = (double) filter.processSample (x) - expected;
        outputPower += expected * expected;
        differencePower += difference * difference;
        largest = std::max (largest, std::abs (difference));
    }

    // Both error figures are taken relative to the RMS level of the exact form's output, so loud
    // and quiet cases face the same -90 dB bound.
    const auto level = std::sqrt (outputPower / (double) in.size());
    const auto rmsDb = toDecibels (std::sqrt (differencePower / (double) in.size()) / level);
    const auto peakDb = toDecibels (largest / level);
    std::cout << "difference: rms " << rmsDb << " dB, largest " << peakDb << " dB of the output level\n";
    EXPECT_LT (rmsDb, -90.0);
    EXPECT_LT (peakDb, -90.0);
}

// The cases include cutoffs close to half the rate (18000 and 21000 Hz at 44100), a 60 Hz cutoff
// at 96 kHz, and zero and full resonance, all for both ladder types.
INSTANTIATE_TEST_SUITE_P (TypesRatesSettings, LadderAgainstExactForm, ::testing::Values (
    LadderCase { false, 48000.0, 1000.0f, 0.0f },  LadderCase { false, 44100.0, 18000.0f, 1.0f },
    LadderCase { false, 96000.0, 60.0f, 0.9f },    LadderCase { false, 22050.0, 10000.0f, 0.5f },
    LadderCase { true, 48000.0, 1000.0f, 0.0f },   LadderCase { true, 44100.0, 21000.0f, 1.0f },
    LadderCase { true, 96000.0, 60.0f, 0.9f },     LadderCase { true, 22050.0, 5000.0f, 0.5f }));

} // namespace
