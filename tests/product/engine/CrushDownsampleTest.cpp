#include "support/ProcessorRig.h"
#include "support/ExactForms.h"
#include "support/SignalHelpers.h"

#include "product/engine/BitCrusher.h"
#include "product/engine/Downsampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
using namespace brolt2::test;

constexpr int settle = 1024; // drive glides and level ramps are over by then

/** A signal whose every sample differs from its neighbours by far more than a 24-bit step. */
std::vector<float> distinctRamp (int numSamples, float offset = 0.0f)
{
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = (float) ((i * 37) % 20000) * 5.0e-5f - 0.5f + offset;
    return out;
}

/** Lengths of the runs of equal samples, without the first and the last (partial) run. */
std::vector<int> holdLengths (const std::vector<float>& x, int from)
{
    std::vector<int> runs;
    int start = from;
    for (int i = from + 1; i < (int) x.size(); ++i)
        if (x[(size_t) i] != x[(size_t) (i - 1)])
        {
            runs.push_back (i - start);
            start = i;
        }
    if (! runs.empty())
        runs.erase (runs.begin());
    return runs;
}

std::vector<int> stepPositions (const std::vector<float>& x, int from)
{
    std::vector<int> steps;
    for (int i = from + 1; i < (int) x.size(); ++i)
        if (x[(size_t) i] != x[(size_t) (i - 1)])
            steps.push_back (i);
    return steps;
}

//==============================================================================
class CrushSteps : public ::testing::TestWithParam<float> {};

TEST_P (CrushSteps, QuantiseToStepsOfOneOverTheLevel)
{
    const auto c = GetParam();
    ProcessorRig rig;
    rig.wetOnly();
    rig.set ("crush", c * 100.0f);
    rig.prepare (48000.0, 512);

    const auto in = noise (8192, 21, 0.9f);
    const auto out = rig.run (in);

    const auto bits = 24.0f - 23.0f * std::pow (c, 0.25f);
    const auto level = std::exp2 (bits) * 0.5f;

    for (int i = settle; i < 8192; ++i)
    {
        const auto x = in[(size_t) (i - 2)];
        const auto y = out[0][(size_t) i];
        ASSERT_EQ (y, std::nearbyint (x * level) / level) << "crush " << c << " sample " << i;
        ASSERT_LE (std::abs (y - x), 0.5f / level + 1.0e-7f);
    }
}

INSTANTIATE_TEST_SUITE_P (Amounts, CrushSteps, ::testing::Values (0.0f, 0.05f, 0.3f, 0.5f, 0.8f, 0.95f, 1.0f));

TEST (Crush, FullCrushIsOneBitWithTiesToEven)
{
    ProcessorRig rig;
    rig.wetOnly();
    rig.set ("crush", 100.0f);
    rig.prepare (48000.0, 512); // one block of 256 or more completes the drive's start-up glide

    std::vector<float> in (2048, 0.0f);
    const float ties[] = { 0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f, 0.49f, 0.51f, 3.5f };
    const float expected[] = { 0.0f, 2.0f, 2.0f, 0.0f, -2.0f, -2.0f, 0.0f, 1.0f, 4.0f };
    for (int i = 0; i < 9; ++i)
        in[(size_t) (settle + i)] = ties[i];

    const auto out = rig.run (in);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (out[0][(size_t) (settle + 2 + i)], expected[i]) << ties[i];
}

TEST (Crush, ModulatedFullCrushStopsJustAboveOneBit)
{
    ProcessorRig rig;
    rig.wetOnly();
    rig.set ("crush", 100.0f);
    rig.set ("crushModDepth", 50.0f);
    rig.set ("lfo0Depth", 0.0f); // the LFO contributes 0: every gain is 1
    rig.prepare (48000.0, 512);

    std::vector<float> in (2048, 0.0f);
    in[(size_t) settle] = 0.5f;
    const auto out = rig.run (in);

    const auto level = std::exp2 (1.001f) * 0.5f;
    EXPECT_NEAR (out[0][(size_t) settle + 2], std::nearbyint (0.5f * level) / level, 1.0e-5f);
    EXPECT_NE (out[0][(size_t) settle + 2], 0.0f) << "1.001 bits, not 1: 0.5 no longer ties";
}

TEST (Crush, DitherOnlyWhenAskedAndNeverOnNearSilence)
{
    vm::Brolt2::BitCrusher crusher;
    for (int ch = 0; ch < 2; ++ch)
        crusher.setBitDepth (ch, 6.0f);
    const auto level = 32.0f;

    const auto in = noise (4096, 8, 0.5f);
    auto quantised = [&] (float x) { return std::nearbyint (x * level) / level; };

    for (auto shared : { false, true })
    {
        juce::AudioBuffer<float> buffer (2, 4096);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4096; ++i)
                buffer.setSample (ch, i, i % 2 == 0 ? in[(size_t) i] : in[(size_t) i] * 1.0e-5f);

        crusher.setDither (0.0f, shared);
        auto plain = buffer;
        crusher.process (plain, 4096);

        crusher.setDither (0.7f, shared);
        auto dithered = buffer;
        crusher.process (dithered, 4096);

        int changed = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4096; ++i)
            {
                const auto x = buffer.getSample (ch, i);
                ASSERT_EQ (plain.getSample (ch, i), quantised (x));
                if (std::abs (x) < 1.0e-5f)
                    ASSERT_EQ (dithered.getSample (ch, i), quantised (x)) << "near-silence is never dithered";
                else
                    ASSERT_LE (std::abs (dithered.getSample (ch, i) - quantised (x)), 1.0f / level + 1.0e-6f);
                changed += dithered.getSample (ch, i) != plain.getSample (ch, i) ? 1 : 0;
            }

        EXPECT_GT (changed, 200) << "shared " << shared;
    }
}

/** Depths swept by an LFO over the whole range (1 to 24 bits, each channel its own phase) on noise and a
    sine, without dither and with shared and per-channel dither: the levels from FastMath::exp2 against
    the exact std::exp2, with the same random draws. A sample may differ only where the level's rounding
    moves x L across a rounding boundary, and then by exactly one step (elsewhere the same step, divided
    by the slightly different level); that is rare where steps are
    audible (12 bits and below), and the whole difference stays below -90 dB of the output level. */
TEST (Crush, ModulatedLevelsDifferFromTheExactFormByOneStepRarely)
{
    constexpr int total = 96000, block = 480;
    const auto left = noise (total, 5, 0.9f), right = sine (440.0, 48000.0, total, 0.7f);

    for (const auto& [dither, shared] : { std::pair { 0.0f, false }, std::pair { 0.5f, true }, std::pair { 0.5f, false } })
    {
        vm::Brolt2::BitCrusher crusher;
        crusher.setSeed (77);
        crusher.setDither (dither, shared);
        juce::Random random (77);
        auto triangular = [&random] { const auto a = random.nextFloat(); return a - random.nextFloat(); };

        juce::AudioBuffer<float> buffer (2, block), depths (2, block);
        long coarseSamples = 0, coarseDiffering = 0, fineDiffering = 0;
        double outputPower = 0.0, differencePower = 0.0;

        for (int start = 0; start < total; start += block)
        {
            for (int i = 0; i < block; ++i)
            {
                buffer.setSample (0, i, left[(size_t) (start + i)]);
                buffer.setSample (1, i, right[(size_t) (start + i)]);
                for (int ch = 0; ch < 2; ++ch)
                    depths.setSample (ch, i, 12.5f + 11.5f * (float) std::sin (0.0007 * (start + i) + 2.0 * ch));
            }

            auto expected = buffer;
            for (int i = 0; i < block; ++i)
            {
                const auto sharedR = dither > 0.0f && shared ? triangular() : 0.0f;
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto x = expected.getSample (ch, i);
                    const auto r = dither > 0.0f && ! shared && std::abs (x) >= 1.0e-5f ? triangular() : sharedR;
                    expected.setSample (ch, i, vm::Brolt2::BitCrusher::quantise (x, std::exp2 (depths.getSample (ch, i)) * 0.5f, dither, r));
                }
            }

            crusher.processModulated (buffer, block, depths.getArrayOfReadPointers(), 2);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    const auto depth = depths.getSample (ch, i);
                    const auto step = 1.0 / (std::exp2 ((double) depth) * 0.5);
                    const auto want = (double) expected.getSample (ch, i), got = (double) buffer.getSample (ch, i);
                    outputPower += want * want;
                    differencePower += (got - want) * (got - want);
                    // In steps: the same step (off by the level's rounding alone), or one step away.
                    // The level's rounding (below 2.5e-7 relative) moves a sample k steps from 0 by k 2.5e-7 steps.
                    const auto steps = std::abs (got - want) / step;
                    const auto levelRounding = 5.0e-7 * std::abs (want) / step + 1.0e-4;
                    if (steps > levelRounding)
                    {
                        ASSERT_NEAR (steps, 1.0, levelRounding) << "depth " << depth << ", one step at most";
                        ++(depth <= 12.0f ? coarseDiffering : fineDiffering);
                    }
                    coarseSamples += depth <= 12.0f ? 1 : 0;
                }
        }

        const auto differenceDb = toDecibels (std::sqrt (differencePower / outputPower));
        std::cout << "dither " << dither << (shared ? " shared" : "") << ": " << coarseDiffering << " of " << coarseSamples
                  << " samples at 12 bits or below and " << fineDiffering << " above differ by a step; difference "
                  << differenceDb << " dB\n";
        EXPECT_LE (coarseDiffering, coarseSamples / 10000);
        EXPECT_LT (differenceDb, -90.0);
    }
}

/** The dither's random values are drawn ahead of the samples, several generator steps at a time: each
    sample must still get the value the generator gives it one by one, so the output must not depend on the
    block size: shared dither with a constant or a modulated depth, and per-channel dither with a modulated
    one (with a constant depth, per-channel draws go channel by channel through each block). */
TEST (Crush, DitherIsTheSameWhateverTheBlockSize)
{
    constexpr int total = 1500;
    const auto left = noise (total, 41, 0.6f), right = sine (330.0, 48000.0, total, 0.5f);

    for (const auto& [shared, modulated] : { std::pair { true, false }, std::pair { true, true }, std::pair { false, true } })
    {
        std::vector<std::array<std::vector<float>, 2>> outputs;
        for (const auto block : { 600, 257, 7, 1 })
        {
            vm::Brolt2::BitCrusher crusher;
            crusher.setSeed (5);
            crusher.setDither (0.8f, shared);
            crusher.setBitDepth (0, 7.0f);
            crusher.setBitDepth (1, 9.0f);

            juce::AudioBuffer<float> buffer (2, block), depths (2, block);
            std::array<std::vector<float>, 2> out;
            for (int start = 0; start < total; start += block)
            {
                const auto n = std::min (block, total - start);
                for (int i = 0; i < n; ++i)
                {
                    buffer.setSample (0, i, (start + i) % 50 == 0 ? 0.0f : left[(size_t) (start + i)]); // some near silence
                    buffer.setSample (1, i, right[(size_t) (start + i)]);
                    for (int ch = 0; ch < 2; ++ch)
                        depths.setSample (ch, i, 8.0f + 4.0f * std::sin (0.01f * (float) (start + i) + (float) ch));
                }

                if (modulated)
                    crusher.processModulated (buffer, n, depths.getArrayOfReadPointers(), 2);
                else
                    crusher.process (buffer, n);

                for (int ch = 0; ch < 2; ++ch)
                    out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n);
            }
            outputs.push_back (out);
        }

        for (size_t b = 1; b < outputs.size(); ++b)
            EXPECT_EQ (outputs[b], outputs[0]) << (shared ? "shared" : "per channel") << (modulated ? ", modulated" : "")
                                               << ", block size case " << b;
    }
}

/** Per-channel dither at a constant depth draws channel by channel through each block, one value for each
    sample that is not near silence: every sample must get the value the generator gives it one by one in
    that order (the draws are made ahead in one run, blocks longer than the crusher's inner chunk too). */
TEST (Crush, PerChannelDitherAtAConstantDepthTakesTheGeneratorsValuesInOrder)
{
    constexpr int n = 700;
    const auto in = noise (n, 43, 0.6f);

    vm::Brolt2::BitCrusher crusher;
    crusher.setSeed (9);
    crusher.setDither (0.8f, false);
    crusher.setBitDepth (0, 7.0f);
    crusher.setBitDepth (1, 10.0f);

    juce::AudioBuffer<float> buffer (2, n);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            buffer.setSample (ch, i, (i + 3 * ch) % 7 == 0 ? 2.0e-6f : in[(size_t) i] * (ch == 0 ? 1.0f : -0.7f));
    const auto input = buffer;
    crusher.process (buffer, n);

    juce::Random reference (9);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
        {
            const auto x = input.getSample (ch, i);
            const auto r = std::abs (x) >= 1.0e-5f ? reference.nextFloat() - reference.nextFloat() : 0.0f;
            ASSERT_EQ (buffer.getSample (ch, i), vm::Brolt2::BitCrusher::quantise (x, crusher.getLevel (ch), 0.8f, r))
                << "channel " << ch << ", sample " << i;
        }
}

//==============================================================================
struct HoldCase { double rate; float amount; };

class DownsampleHolds : public ::testing::TestWithParam<HoldCase> {};

TEST_P (DownsampleHolds, LastCeilOfTheHoldLength)
{
    const auto c = GetParam();
    ProcessorRig rig;
    rig.wetOnly();
    rig.set ("downsamp", c.amount * 100.0f);
    rig.prepare (c.rate, 512);

    const auto h = std::pow ((double) c.amount, 3.0) * (c.rate / 100.0 - 1.0) + 1.0;
    const auto expected = (int) std::ceil (h - 1.0e-4); // a whole h holds for exactly h samples

    const auto out = rig.run (distinctRamp (48000));
    const auto runs = holdLengths (out[0], settle);
    ASSERT_GT (runs.size(), 5u);
    for (auto run : runs)
        ASSERT_EQ (run, expected) << "amount " << c.amount << " at " << c.rate << " (h = " << h << ")";

    EXPECT_EQ (out[0], out[1]) << "both channels step together";
}

INSTANTIATE_TEST_SUITE_P (AmountsAndRates, DownsampleHolds, ::testing::Values (
    HoldCase { 44100.0, 0.0f }, HoldCase { 44100.0, 0.1f }, HoldCase { 44100.0, 0.2f }, HoldCase { 44100.0, 0.35f },
    HoldCase { 44100.0, 0.5f }, HoldCase { 44100.0, 0.77f }, HoldCase { 44100.0, 1.0f },
    HoldCase { 48000.0, 0.0f }, HoldCase { 48000.0, 0.1f }, HoldCase { 48000.0, 0.2f }, HoldCase { 48000.0, 0.35f },
    HoldCase { 48000.0, 0.5f }, HoldCase { 48000.0, 0.77f }, HoldCase { 48000.0, 1.0f }));

TEST (Downsample, JitterOnlyLengthensHolds)
{
    ProcessorRig rig;
    rig.wetOnly();
    rig.set ("downsamp", 50.0f);
    rig.set ("downsampJitter", 100.0f);
    rig.prepare (48000.0, 512);

    const auto h = 0.125 * 479.0 + 1.0; // 60.875
    const auto out = rig.run (distinctRamp (200000));
    const auto runs = holdLengths (out[0], settle);

    int longer = 0;
    for (auto run : runs)
    {
        ASSERT_GE (run, (int) std::ceil (h));
        ASSERT_LE (run, (int) std::ceil (h + 0.2 * h));
        longer += run > (int) std::ceil (h) ? 1 : 0;
    }
    EXPECT_GT (longer, (int) runs.size() / 10);
}

TEST (Downsample, SharedJitterStepsTogetherPerChannelJitterDoesNot)
{
    for (auto perChannel : { false, true })
    {
        ProcessorRig rig;
        rig.wetOnly();
        rig.set ("downsamp", 40.0f);
        rig.set ("downsampJitter", 100.0f);
        rig.set ("downsampJitterDualMode", perChannel ? 1.0f : 0.0f);
        rig.prepare (44100.0, 256);

        const auto out = rig.run (distinctRamp (100000), distinctRamp (100000, 0.25f));
        const auto left = stepPositions (out[0], settle);
        const auto right = stepPositions (out[1], settle);

        if (perChannel)
            EXPECT_NE (left, right);
        else
            EXPECT_EQ (left, right);
    }
}

TEST (Downsample, AnLfoSweepsTheHoldLength)
{
    ProcessorRig rig;
    rig.wetOnly();
    rig.set ("downsamp", 100.0f);
    rig.set ("downsampModDepth", 100.0f);
    rig.set ("downsampModSource", 1.0f);
    rig.set ("lfo1FreeRate", 1.0f);
    rig.prepare (48000.0, 512);

    const auto out = rig.run (distinctRamp (96000));
    const auto runs = holdLengths (out[0], settle);
    ASSERT_FALSE (runs.empty());

    // Gain 1 - lfo: holds from 1 sample (LFO at 1) up to 480 (LFO at 0), never beyond.
    const auto [shortest, longest] = std::minmax_element (runs.begin(), runs.end());
    EXPECT_LE (*shortest, 3);
    EXPECT_GE (*longest, 200);
    EXPECT_LE (*longest, 480);
}

TEST (Downsample, HoldsRunAcrossBlockBoundariesAndResetStartsAFreshHold)
{
    vm::Brolt2::Downsampler downsampler;
    downsampler.prepare (2);
    downsampler.setRatio (1.0f / 2.5f); // 2.5 samples: steps of 3

    juce::AudioBuffer<float> buffer (2, 7);
    std::vector<float> all;
    for (int block = 0; block < 3; ++block)
    {
        for (int i = 0; i < 7; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, (float) (block * 7 + i));
        downsampler.process (buffer, 7, nullptr, 0);
        for (int i = 0; i < 7; ++i)
            all.push_back (buffer.getSample (0, i));
    }

    for (int i = 0; i < 21; ++i)
        EXPECT_EQ (all[(size_t) i], (float) (i - i % 3)) << i;

    downsampler.reset();
    buffer.setSample (0, 0, 99.0f);
    downsampler.process (buffer, 1, nullptr, 0);
    EXPECT_EQ (buffer.getSample (0, 0), 99.0f);
}

/** Holds are worked out run by run: the output must be exactly the sample-by-sample form's, with a
    constant or an LFO-modulated ratio, shared or per-channel jitter, and settings changing between blocks
    of any length. */
TEST (Downsample, RunsGiveExactlyTheSampleBySampleForm)
{
    vm::Brolt2::Downsampler downsampler;
    downsampler.prepare (2);
    exact::Downsampler reference;

    juce::Random random (31);
    const auto span = 48000.0f / 100.0f - 1.0f;
    juce::AudioBuffer<float> gains (2, 700), ratios (2, 700), buffer (2, 700), expected (2, 700);
    long total = 0;

    for (int block = 0; block < 300; ++block)
    {
        const auto n = 1 + random.nextInt (700);
        const auto amount = block % 7 == 0 ? 0.0f : random.nextFloat();
        const auto jitter = block % 3 == 0 ? 0.0f : random.nextFloat();
        const auto shared = random.nextBool();
        const auto modulated = random.nextInt (3) == 0;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const auto x = 0.5f * std::sin (0.001f * (float) (total + i) * (float) (ch + 1)) + 1.0e-4f * (float) i;
                buffer.setSample (ch, i, x);
                expected.setSample (ch, i, x);
                gains.setSample (ch, i, 1.0f - 0.7f * (0.5f + 0.5f * std::sin (0.0003f * (float) (total + i) + (float) ch)));
                ratios.setSample (ch, i, 1.0f / (std::pow (gains.getSample (ch, i) * amount, 3.0f) * span + 1.0f));
            }

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n), expectedView (expected.getArrayOfWritePointers(), 2, n);

        downsampler.setSharedJitter (shared);
        reference.setSharedJitter (shared);
        downsampler.setJitter (jitter, amount);
        reference.setJitter (jitter, amount);
        const auto ratio = 1.0f / (amount * amount * amount * span + 1.0f);
        downsampler.setRatio (ratio);
        reference.setRatio (ratio);

        if (modulated)
        {
            downsampler.processModulated (view, n, gains.getArrayOfReadPointers(), 2, amount, span);
            reference.process (expectedView, n, ratios.getArrayOfReadPointers(), 2);
        }
        else
        {
            downsampler.process (view, n, nullptr, 0);
            reference.process (expectedView, n, nullptr, 0);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (view.getSample (ch, i), expectedView.getSample (ch, i)) << "block " << block << " channel " << ch << " sample " << i;

        total += n;
    }
}

} // namespace
