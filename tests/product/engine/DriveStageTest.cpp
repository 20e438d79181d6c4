#include "support/ExactForms.h"
#include "support/ProcessorRig.h"
#include "support/SignalHelpers.h"

#include "product/engine/DriveShaper.h"
#include "product/engine/FastTanhSaturator.h"
#include "product/engine/GainGlide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

namespace
{
using namespace brolt2::test;

//==============================================================================
class SmallSignalGain : public ::testing::TestWithParam<std::tuple<float, bool>> {};

TEST_P (SmallSignalGain, IsOneMinusDPlusDTimesSixteenToTheD)
{
    const auto [d, modulated] = GetParam();
    ProcessorRig rig;
    rig.wetOnly();
    rig.set ("drive", d * 100.0f);
    if (modulated)
    {
        // The per-sample path (three saturators), with an LFO that contributes 0.
        rig.set ("driveModDepth", 50.0f);
        rig.set ("lfo0Depth", 0.0f);
    }
    rig.prepare (48000.0, 512);

    const auto in = sine (1000.0, 48000.0, 48000, 1.0e-3f);
    const auto out = rig.run (in);

    const auto expected = (1.0 - d) + d * std::pow (16.0, (double) d);
    const auto measured = rms (out[0].data() + 24000, 24000) / rms (in.data() + 24000, 24000);
    std::cout << "drive " << d << (modulated ? " (modulated)" : "") << ": " << toDecibels (measured) << " dB, expected "
              << toDecibels (expected) << " dB\n";
    EXPECT_NEAR (toDecibels (measured), toDecibels (expected), 0.1) << "drive " << d;
}

INSTANTIATE_TEST_SUITE_P (Drives, SmallSignalGain, ::testing::Combine (
    ::testing::Values (0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f), ::testing::Bool()));

TEST (DriveStage, DriveZeroLeavesTheSignalUnchangedOnceTheWetGainHasGlidedOut)
{
    vm::Brolt2::DriveShaper shaper;
    shaper.prepare (48000.0, 512);
    shaper.setCharacter (0.7f);

    auto signal = noise (2048, 11, 0.8f);
    const auto original = signal;
    // The wet gain starts at 1: a 64-sample block takes it a quarter of the way, the next block the rest
    // of the way within 256 samples.
    shaper.process (signal.data(), 64);
    EXPECT_NE (signal[10], original[10]);
    shaper.process (signal.data() + 64, 2048 - 64);
    EXPECT_NE (signal[300], original[300]);

    for (int i = 64 + 256; i < 2048; ++i)
        ASSERT_EQ (signal[(size_t) i], original[(size_t) i]) << i;
}

TEST (DriveStage, FullDriveWithoutCharacterIsSixteenTimesTheInputSaturatedTwice)
{
    vm::Brolt2::DriveShaper shaper;
    shaper.prepare (48000.0, 4096);
    shaper.setCharacter (0.0f);
    shaper.setDrive (1.0f, false);
    EXPECT_EQ (shaper.getAmountTarget(), 0.0f) << "no character, no curve, whatever the drive";

    auto signal = sine (1000.0, 48000.0, 8192, 0.2f);
    const auto original = signal;
    shaper.process (signal.data(), 4096);
    shaper.process (signal.data() + 4096, 4096);

    // Dry gain 0, wet gain 1; at 1 kHz the 3 Hz DC blocker shifts the phase by about 3 / 1000 rad.
    const vm::Brolt2::FastTanhSaturator saturator (1.0e-5f);
    for (int i = 4096; i < 8192; ++i)
        ASSERT_NEAR (signal[(size_t) i], saturator.processSample (saturator.processSample (16.0f * original[(size_t) i])), 6.0e-3f) << i;
}

TEST (DriveStage, GlidesMoveAQuarterOfTheWayInA64SampleBlock)
{
    vm::Brolt2::GainGlide glide;
    std::vector<float> ones (64, 1.0f);
    glide.applyBlock (ones.data(), 64, 0.5f);
    EXPECT_FLOAT_EQ (ones[0], 1.0f);
    EXPECT_NEAR (ones[63], 1.0f - 0.125f * 63.0f / 64.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (glide.getCurrent(), 0.875f);

    std::vector<float> more (600, 1.0f);
    glide.applyBlock (more.data(), 600, 0.5f);
    EXPECT_FLOAT_EQ (glide.getCurrent(), 0.5f);
    EXPECT_EQ (more[256], 0.5f);
    EXPECT_EQ (more[599], 0.5f);
}

TEST (DriveStage, SaturatorIsNearlyLinearAtZeroBoundedAndSlightlyAsymmetric)
{
    const vm::Brolt2::FastTanhSaturator saturator (1.0e-5f);
    EXPECT_NEAR (saturator.processSample (1.0e-4f), 1.0e-4f, 1.0e-7f);
    EXPECT_FLOAT_EQ (saturator.getPositiveGain(), 1.99998f);
    EXPECT_FLOAT_EQ (saturator.getNegativeGain(), -2.00002f);
    EXPECT_LT (std::abs (saturator.processSample (-0.3f)), 1.0f);
    EXPECT_GT (std::abs (saturator.processSample (-0.3f)), saturator.processSample (0.3f));

    for (auto x : { 1.0f, 10.0f, 1.0e6f, 1.0e20f, 3.0e38f })
    {
        EXPECT_LE (saturator.processSample (x), 1.0f) << x;
        EXPECT_GE (saturator.processSample (-x), -1.0f) << x;
        EXPECT_TRUE (std::isfinite (saturator.processSample (x))) << x;
    }
}

TEST (DriveStage, SaturatorRunsFourSamplesAtOnceExactlyAsOneByOne)
{
    const vm::Brolt2::FastTanhSaturator saturator (1.0e-5f);
    auto in = noise (4099, 5, 3.0f);
    for (auto x : { 0.0f, -0.0f, 1.0e-30f, -1.0e-30f, 4.0e5f, -6.0e5f, 1.0e20f, -3.0e38f })
        in.push_back (x);

    auto out = in;
    saturator.process (out.data(), (int) out.size());

    for (size_t i = 0; i < in.size(); ++i)
    {
        const auto expected = saturator.processSample (in[i]);
        ASSERT_EQ (std::memcmp (&out[i], &expected, sizeof (float)), 0) << "input " << in[i];
    }
}

TEST (DriveStage, ShapersRunAsAPairExactlyAsOneByOne)
{
    vm::Brolt2::DriveShaper pairLeft, pairRight, left, right;
    for (auto* shaper : { &pairLeft, &pairRight, &left, &right })
    {
        shaper->prepare (48000.0, 512);
        shaper->setCharacter (0.4f);
    }

    const auto inLeft = noise (4096, 8), inRight = noise (4096, 9, 0.3f);
    auto outLeft = inLeft, outRight = inRight, expectedLeft = inLeft, expectedRight = inRight;

    for (int start = 0, b = 0; start < 4096; start += 512, ++b)
    {
        const auto d = (float) (b % 3) * 0.4f; // drives 0, 0.4 and 0.8, each gliding in
        for (auto* shaper : { &pairLeft, &pairRight, &left, &right })
            shaper->setDrive (d, false);

        vm::Brolt2::DriveShaper::processPair (pairLeft, pairRight, outLeft.data() + start, outRight.data() + start, 512);
        left.process (expectedLeft.data() + start, 512);
        right.process (expectedRight.data() + start, 512);
    }

    EXPECT_EQ (outLeft, expectedLeft);
    EXPECT_EQ (outRight, expectedRight);
}

/** The modulated pair form against each channel alone, bit for bit: blocks that leave remainders in every
    grouping, the characters of the two channels apart (0: no curve; 1e-44: an amount that rounds to 0 at
    low drives only, so the curve is on at some host samples; full), drives that differ per channel or
    (a modulation without stereo offset) are the same. */
TEST (DriveStage, ModulatedShapersRunAsAPairExactlyAsOneByOne)
{
    struct Case { float leftCharacter, rightCharacter; bool sameDrives; };
    const Case cases[] = { { 0.0f, 0.5f, false }, { 1.0e-44f, 1.0f, false }, { 0.3f, 0.0f, false }, { 0.6f, 0.6f, true }, { 0.0f, 0.0f, true } };

    for (const auto factor : { 1, 2, 4 })
    {
        for (const auto& [leftCharacter, rightCharacter, sameDrives] : cases)
        {
            vm::Brolt2::DriveShaper pairLeft, pairRight, left, right;
            for (auto* shaper : { &pairLeft, &pairRight, &left, &right })
                shaper->prepare (48000.0, 512 * factor);
            for (auto* shaper : { &pairLeft, &left })
                shaper->setCharacter (leftCharacter);
            for (auto* shaper : { &pairRight, &right })
                shaper->setCharacter (rightCharacter);

            constexpr int hostSamples = 4000;
            const auto inLeft = noise (hostSamples * factor, 8), inRight = noise (hostSamples * factor, 9, 0.3f);
            auto outLeft = inLeft, outRight = inRight, expectedLeft = inLeft, expectedRight = inRight;
            std::vector<float> drivesLeft (512), drivesRight (512);

            for (int start = 0, b = 0; start < hostSamples; ++b)
            {
                const auto n = std::min (b % 2 == 0 ? 397 : 61, hostSamples - start);
                for (int j = 0; j < n; ++j)
                {
                    const auto t = (double) (start + j) / 48000.0;
                    drivesLeft[(size_t) j] = juce::jlimit (0.0f, 1.0f, (float) (0.5 + 0.7 * std::sin (juce::MathConstants<double>::twoPi * 9.0 * t)));
                    drivesRight[(size_t) j] = sameDrives ? drivesLeft[(size_t) j]
                                                         : (float) (0.4 + 0.3 * std::cos (juce::MathConstants<double>::twoPi * 5.0 * t));
                }

                const auto offset = (size_t) (start * factor);
                vm::Brolt2::DriveShaper::processModulatedPair (pairLeft, pairRight, outLeft.data() + offset, outRight.data() + offset, n,
                                                               factor, drivesLeft.data(), drivesRight.data());
                left.processModulated (expectedLeft.data() + offset, n, factor, drivesLeft.data());
                right.processModulated (expectedRight.data() + offset, n, factor, drivesRight.data());
                start += n;
            }

            EXPECT_EQ (outLeft, expectedLeft) << factor << "x, character " << leftCharacter;
            EXPECT_EQ (outRight, expectedRight) << factor << "x, character " << rightCharacter;
        }
    }
}

TEST (DriveStage, DcBlockerCornerScalesWithTheOversamplingFactor)
{
    vm::Brolt2::DriveShaper shaper;
    shaper.prepare (48000.0, 64);
    EXPECT_NEAR (shaper.getDcCoefficient(), std::exp (-2.0 * juce::MathConstants<double>::pi * 3.0 / 48000.0), 1.0e-7);

    // Inside an 8x oversampler the shaper still runs with the host rate: 24 Hz at the running rate.
    const auto r = (double) shaper.getDcCoefficient();
    EXPECT_NEAR (-std::log (r) * 8.0 * 48000.0 / (2.0 * juce::MathConstants<double>::pi), 24.0, 0.01);
}

//==============================================================================
/** Energy outside the harmonics of a 7 kHz sine driven hard at 44.1 kHz, relative to the total. */
double aliasingRatio (int oversamplingChoice)
{
    ProcessorRig rig;
    rig.wetOnly();
    rig.set ("drive", 100.0f);
    rig.set ("oversampling", (float) oversamplingChoice);
    rig.prepare (44100.0, 512);

    constexpr int order = 14;
    constexpr int n = 1 << order;
    // 7 kHz placed on an FFT bin so that harmonics fold onto exact bins too.
    const auto bin = std::round (7000.0 * n / 44100.0);
    const auto frequency = bin * 44100.0 / n;
    const auto in = sine (frequency, 44100.0, 3 * n, 0.5f);
    const auto out = rig.run (in);
    const auto power = powerSpectrum (out[0].data() + 2 * n, order);

    std::vector<bool> harmonic (power.size(), false);
    for (int k = 1; k * bin < 64 * n; ++k)
    {
        auto f = (long) (k * bin) % n;   // fold onto 0..n
        if (f > n / 2) f = n - f;
        if (f == (long) (k * bin))       // a true harmonic below Nyquist: not aliasing
            for (long b = juce::jmax (0L, f - 3); b <= juce::jmin ((long) n / 2, f + 3); ++b)
                harmonic[(size_t) b] = true;
    }

    double inside = 0.0, outside = 0.0;
    for (size_t b = 4; b < power.size(); ++b)
        (harmonic[b] ? inside : outside) += power[b];
    return outside / (inside + outside);
}

TEST (DriveStage, AliasingFallsAsTheOversamplingFactorRises)
{
    const double ratios[] = { aliasingRatio (0), aliasingRatio (1), aliasingRatio (2), aliasingRatio (3) };
    for (int i = 0; i < 4; ++i)
        std::cout << "oversampling " << (1 << i) << "x: alias energy " << toDecibels (std::sqrt (ratios[i])) << " dB\n";

    EXPECT_LT (ratios[1], ratios[0] * 0.5);
    EXPECT_LT (ratios[2], ratios[1]);
    EXPECT_LT (ratios[3], ratios[2]);
}

//==============================================================================
/** Difference of two signals as the dB of its rms and of its largest sample, relative to the rms of the
    first. */
struct Difference { double rmsDb, peakDb; };

Difference differenceOf (const std::vector<float>& reference, const std::vector<float>& actual)
{
    double level = 0.0, power = 0.0, largest = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        const auto d = (double) actual[i] - reference[i];
        level += (double) reference[i] * reference[i];
        power += d * d;
        largest = std::max (largest, std::abs (d));
    }
    const auto rms = std::sqrt (level / (double) reference.size());
    return { toDecibels (std::sqrt (power / (double) reference.size()) / rms), toDecibels (largest / rms) };
}

class ModulatedDrive : public ::testing::TestWithParam<int> {};

/** Ten seconds of noise under a drive that an LFO moves every host sample (a 0.7 Hz sweep beyond 0..1,
    clipped, so both ends hold for a while, with a step every 10 ms), the character changing every
    100 ms (0 every fifth time): the block form, with its FastMath constants, closed-form glides and
    summed DC blocker, stays within -90 dB of the sample-by-sample form with the exact functions. */
TEST_P (ModulatedDrive, StaysWithinMinus90DecibelsOfTheExactSampleBySampleForm)
{
    const auto factor = GetParam();
    constexpr double rate = 48000.0;
    constexpr int hostSamples = 10 * (int) rate;
    constexpr int block = 480;

    vm::Brolt2::DriveShaper fast;
    exact::DriveShaper reference;
    fast.prepare (rate, block * factor);
    reference.prepare (rate);

    auto signal = noise (hostSamples * factor, 3, 1.5f);
    auto expected = signal;
    std::vector<float> drives (block);

    for (int start = 0; start < hostSamples; start += block)
    {
        const auto character = (start / 4800) % 5 == 0 ? 0.0f : (float) ((start / 4800) % 7) / 6.0f;
        fast.setCharacter (character);
        reference.setCharacter (character);

        for (int j = 0; j < block; ++j)
        {
            const auto n = start + j;
            const auto sweep = 0.5 + 0.7 * std::sin (juce::MathConstants<double>::twoPi * 0.7 * n / rate);
            drives[(size_t) j] = juce::jlimit (0.0f, 1.0f, (float) sweep + 0.05f * (float) ((n / 480) % 3));

            reference.setSampleTargets (drives[(size_t) j]);
            for (int k = 0; k < factor; ++k)
            {
                auto& x = expected[(size_t) (n * factor + k)];
                x = reference.processModulatedSample (x);
            }
        }

        fast.processModulated (signal.data() + start * factor, block, factor, drives.data());
    }

    const auto d = differenceOf (expected, signal);
    std::cout << factor << "x: difference rms " << d.rmsDb << " dB, largest " << d.peakDb << " dB\n";
    EXPECT_LT (d.rmsDb, -90.0);
    EXPECT_LT (d.peakDb, -90.0);
}

INSTANTIATE_TEST_SUITE_P (Factors, ModulatedDrive, ::testing::Values (1, 2, 4, 8));

struct ModulatedCase
{
    int factor, block;
    bool sine;
};

void PrintTo (const ModulatedCase& c, std::ostream* os) { *os << c.factor << "x, blocks of " << c.block << (c.sine ? ", sines" : ", noise"); }

class ModulatedDriveBlocks : public ::testing::TestWithParam<ModulatedCase> {};

/** Two seconds of sines or noise in blocks whose sizes leave remainders in every grouping of the block
    form (sixteen, four and one samples; one or two host samples at a time), under a fast 7 Hz LFO that
    holds at full drive for stretches (so the glides snap part way through a host sample's run) and
    characters from 0 to 1: within -90 dB of the sample-by-sample form with the exact functions. */
TEST_P (ModulatedDriveBlocks, StayWithinMinus90DecibelsOfTheExactFormWhateverTheBlockSize)
{
    const auto [factor, block, sines] = GetParam();
    constexpr double rate = 44100.0;
    constexpr int hostSamples = 2 * (int) rate;

    vm::Brolt2::DriveShaper fast;
    exact::DriveShaper reference;
    fast.prepare (rate, block * factor);
    reference.prepare (rate);

    auto signal = sines ? sine (220.0, rate * factor, hostSamples * factor, 0.7f) : noise (hostSamples * factor, 21, 0.9f);
    if (sines)
    {
        const auto high = sine (3170.0, rate * factor, hostSamples * factor, 0.25f);
        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] += high[i];
    }
    auto expected = signal;
    std::vector<float> drives ((size_t) block);

    for (int start = 0, b = 0; start < hostSamples; start += block, ++b)
    {
        const auto n = std::min (block, hostSamples - start);
        const auto character = (float) ((b / 7) % 6) / 5.0f;
        fast.setCharacter (character);
        reference.setCharacter (character);

        for (int j = 0; j < n; ++j)
        {
            const auto t = (double) (start + j) / rate;
            drives[(size_t) j] = juce::jlimit (0.0f, 1.0f, (float) (0.7 + 0.6 * std::sin (juce::MathConstants<double>::twoPi * 7.0 * t)));

            reference.setSampleTargets (drives[(size_t) j]);
            for (int k = 0; k < factor; ++k)
            {
                auto& x = expected[(size_t) ((start + j) * factor + k)];
                x = reference.processModulatedSample (x);
            }
        }

        fast.processModulated (signal.data() + start * factor, n, factor, drives.data());
    }

    const auto d = differenceOf (expected, signal);
    std::cout << factor << "x, blocks of " << block << ": difference rms " << d.rmsDb << " dB, largest " << d.peakDb << " dB\n";
    EXPECT_LT (d.rmsDb, -90.0);
    EXPECT_LT (d.peakDb, -90.0);
}

INSTANTIATE_TEST_SUITE_P (FactorsAndBlocks, ModulatedDriveBlocks, ::testing::Values (
    ModulatedCase { 1, 397, false }, ModulatedCase { 1, 61, true }, ModulatedCase { 2, 397, true }, ModulatedCase { 2, 3, false },
    ModulatedCase { 4, 397, false }, ModulatedCase { 4, 5, true }, ModulatedCase { 8, 397, true }, ModulatedCase { 8, 1, false }));

/** The block form with a character (the curve on) and drive changes that glide in, at the host rate and
    at 8x, stays within -90 dB of the exact sample-by-sample curve and DC blocker. */
TEST (DriveStage, BlockFormStaysWithinMinus90DecibelsOfTheExactForm)
{
    for (const auto factor : { 1, 8 })
    {
        vm::Brolt2::DriveShaper fast;
        exact::DriveShaper reference;
        fast.prepare (48000.0, 512 * factor);
        reference.prepare (48000.0);

        const auto total = 48000 * factor;
        auto signal = sine (110.0, 48000.0 * factor, total, 0.9f);
        const auto extra = noise (total, 12, 0.2f);
        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] += extra[i];
        auto expected = signal;

        for (int start = 0, b = 0; start < total; start += 512 * factor, ++b)
        {
            const auto n = std::min (512 * factor, total - start);
            const auto drive = (float) (b % 5) * 0.25f;
            const auto character = b % 7 == 3 ? 0.0f : 0.2f + 0.1f * (float) (b % 8);
            fast.setCharacter (character);
            reference.setCharacter (character);
            fast.setDrive (drive, false);
            reference.setDrive (drive, false);
            fast.process (signal.data() + start, n);
            reference.process (expected.data() + start, n);
        }

        const auto d = differenceOf (expected, signal);
        std::cout << factor << "x: difference rms " << d.rmsDb << " dB, largest " << d.peakDb << " dB\n";
        EXPECT_LT (d.rmsDb, -90.0) << factor;
        EXPECT_LT (d.peakDb, -90.0) << factor;
    }
}

} // namespace
