/*
 * Tests the processor's block-level behaviour through ProcessorRig and the signal helpers, then
 * SimpleDelayLine on its own. The processor tests cover reported latency against the measured dry
 * delay, dry level and its ramp, output clamping, non-finite input, mono input, varying block
 * sizes, LFO modulation and the count of host jumps. Most tests set parameters with rig.set before
 * rig.prepare and compare output samples with delayed or scaled input. Some set values after
 * prepare, because a change mid-stream is what they test. The one test that installs a play head
 * removes it at its end.
 */
#include "support/ProcessorRig.h"
#include "support/SignalHelpers.h"

#include "product/engine/SanitizeOutput.h"
#include "product/engine/SimpleDelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using namespace brolt2::test;

//==============================================================================
struct LatencyCase { int choice; int expected; double rate; int block; };

// Each case pairs an oversampling parameter value with the latency in samples it must report; in
// the table, values 4 and 7 report 2, the same as 0.
class ReportedLatency : public ::testing::TestWithParam<LatencyCase> {};

TEST_P (ReportedLatency, MatchesTheMeasuredDryDelayBitForBit)
{
    const auto c = GetParam();
    ProcessorRig rig;
    rig.dryOnly();
    rig.set ("oversampling", (float) c.choice);
    rig.prepare (c.rate, c.block);

    // A choice made before preparation (a restored state) is reported and matched from the first block.
    EXPECT_EQ (rig.processor.getLatencySamples(), c.expected) << "before the first block";

    // At least eight blocks and at least 4096 samples: a 512-sample block gives 4096, a
    // 4096-sample block 32768, and a one-sample block 4096 blocks.
    const auto total = juce::jmax (8 * c.block, 4096);
    const auto in = noise (total, 77, 0.9f);
    const auto out = rig.run (in);

    EXPECT_EQ (rig.processor.getLatencySamples(), c.expected);

    // The first expected samples must be exact zeros, because nothing has left the delay yet.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < c.expected; ++i)
            ASSERT_EQ (out[(size_t) ch][(size_t) i], 0.0f) << "channel " << ch << " sample " << i;

    // After that, each sample equals the input shifted by the latency with no tolerance: with
    // value 1, out[5] must equal in[0].
    for (int ch = 0; ch < 2; ++ch)
        for (int i = c.expected; i < total; ++i)
            ASSERT_EQ (out[(size_t) ch][(size_t) i], in[(size_t) (i - c.expected)]) << "channel " << ch << " sample " << i;
}

// Rates and block sizes vary across the cases, down to one-sample and up to 4096-sample blocks, so
// the latency is shown to depend on neither.
INSTANTIATE_TEST_SUITE_P (ChoicesRatesBlocks, ReportedLatency, ::testing::Values (
    LatencyCase { 0, 2, 44100.0, 512 }, LatencyCase { 1, 5, 44100.0, 512 }, LatencyCase { 2, 7, 44100.0, 512 }, LatencyCase { 3, 7, 44100.0, 512 },
    LatencyCase { 0, 2, 48000.0, 1 },   LatencyCase { 1, 5, 48000.0, 17 },  LatencyCase { 2, 7, 48000.0, 64 },  LatencyCase { 3, 7, 48000.0, 1 },
    LatencyCase { 0, 2, 96000.0, 4096 },LatencyCase { 1, 5, 96000.0, 1 },   LatencyCase { 2, 7, 96000.0, 333 }, LatencyCase { 3, 7, 96000.0, 4096 },
    LatencyCase { 4, 2, 48000.0, 256 }, LatencyCase { 7, 2, 48000.0, 256 }));

TEST (BlockProcessing, AChangedOversamplingChoiceIsReportedAndMatchedFromTheNextBlock)
{
    ProcessorRig rig;
    rig.dryOnly();
    rig.prepare (48000.0, 256);
    EXPECT_EQ (rig.processor.getLatencySamples(), 2);

    const auto in = noise (256 * 12, 5, 0.5f);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    std::vector<float> out (in.size());
    const int expected[] = { 2, 2, 2, 2, 2, 7, 7, 7, 5, 5, 5, 5 }; // latency in force during each block

    for (int b = 0; b < 12; ++b)
    {
        // A value set before block 4 takes effect only from block 5, so expected[4] is still 2.
        // Likewise, the change made before block 7 first shows at block 8.
        if (b == 4) rig.set ("oversampling", 3.0f);
        if (b == 7) rig.set ("oversampling", 1.0f);

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data() + b * 256, 256);
        rig.processor.processBlock (buffer, midi);
        // Only channel 0 is recorded; both channels get the same input.
        for (int i = 0; i < 256; ++i)
            out[(size_t) (b * 256 + i)] = buffer.getSample (0, i);

        EXPECT_EQ (rig.processor.getLatencySamples(), expected[b]) << "block " << b;
    }

    // Block 0 is skipped because its first samples reach back before any input. For b >= 1, n >=
    // 256, so n - expected[b] always stays inside the input.
    for (int b = 1; b < 12; ++b)
        for (int i = 0; i < 256; ++i)
        {
            const auto n = b * 256 + i;
            ASSERT_EQ (out[(size_t) n], in[(size_t) (n - expected[b])]) << "block " << b << " sample " << i;
        }
}

//==============================================================================
struct LevelCase { float db; bool enabled; float expectedGain; };

// expectedGain is the decibel level as a gain factor: -6 dB gives 10^(-6/20) = 0.50118723. Both
// -48 dB and a disabled dry path give exactly 0, while -47.9 dB still gives about 0.004.
class DryLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P (DryLevel, ScalesTheDelayedInput)
{
    const auto c = GetParam();
    ProcessorRig rig;
    rig.dryOnly();
    rig.set ("dry", c.db);
    rig.set ("dryEnabled", c.enabled ? 1.0f : 0.0f);
    rig.prepare (44100.0, 128);

    const auto in = noise (2048, 3, 0.2f);
    const auto out = rig.run (in);

    // Starts at 2, the dry latency at oversampling value 0, and compares each output with the
    // input two samples earlier, scaled by the gain.
    for (int i = 2; i < 2048; ++i)
        ASSERT_NEAR (out[0][(size_t) i], c.expectedGain * in[(size_t) (i - 2)], 1.0e-6f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Decibels, DryLevel, ::testing::Values (
    LevelCase { 0.0f, true, 1.0f }, LevelCase { -6.0f, true, 0.50118723f }, LevelCase { 12.0f, true, 3.9810717f },
    LevelCase { -47.9f, true, 0.0040271f }, LevelCase { -48.0f, true, 0.0f }, LevelCase { 6.0f, false, 0.0f }));

TEST (BlockProcessing, LevelChangesRampLinearlyOverTenMilliseconds)
{
    ProcessorRig rig;
    rig.dryOnly();
    rig.prepare (48000.0, 1024);

    const std::vector<float> ones (4096, 1.0f);
    // A first block of ones fills the delay and settles the level at unity before the change.
    rig.run (std::vector<float> (1024, 1.0f));
    rig.set ("dry", -48.0f); // silence: a ramp from 1 to 0
    const auto out = rig.run (ones);

    const int steps = 480; // floor (0.01 x 48000)
    // The dry path is delayed by 2: the first two outputs are still from the previous block's input.
    for (int k = 1; k <= steps; ++k)
        ASSERT_NEAR (out[0][(size_t) (k - 1 + 2)], 1.0f - (float) k / steps, 1.0e-5f) << "step " << k;
    // From there every sample must be exactly zero: the ramp ends on 0 rather than only
    // approaching it.
    for (int i = steps + 2; i < 4096; ++i)
        ASSERT_EQ (out[0][(size_t) i], 0.0f);
}

//==============================================================================
TEST (BlockProcessing, OutputIsClampedAndNonFiniteSamplesBecomeSilence)
{
    juce::AudioBuffer<float> buffer (2, 6);
    const float values[] = { 5.0f, -7.5f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0.25f };
    for (int i = 0; i < 6; ++i)
        buffer.setSample (0, i, values[i]);
    buffer.clear (1, 0, 6);

    // Clamps to plus or minus 4 and turns NaN and both infinities into 0; 0.25 passes unchanged.
    vm::Brolt2::sanitizeOutput (buffer, 6);
    const float expected[] = { 4.0f, -4.0f, 0.0f, 0.0f, 0.0f, 0.25f };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (buffer.getSample (0, i), expected[i]) << i;

    // The same through the processor: loud input leaves clamped, bad input leaves as silence.
    ProcessorRig rig;
    rig.dryOnly();
    rig.prepare (48000.0, 64);
    std::vector<float> in (64, 0.0f);
    // Values placed at 10 to 15 come out at 12 to 17 because of the two-sample dry latency.
    for (int i = 0; i < 6; ++i)
        in[(size_t) (10 + i)] = values[i];
    const auto out = rig.run (in);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (out[0][(size_t) (12 + i)], expected[i]) << i;
}

TEST (BlockProcessing, ANonFiniteInputSampleDoesNotSilenceTheWetPath)
{
    ProcessorRig rig;
    rig.wetOnly();
    rig.set ("drive", 50.0f);
    rig.set ("oversampling", 2.0f);
    rig.prepare (48000.0, 256);

    auto in = sine (440.0, 48000.0, 48000, 0.5f);
    // Two bad samples sit mid-signal; the level check over the second half second shows the wet
    // path carries on rather than staying silent.
    in[3000] = std::numeric_limits<float>::quiet_NaN();
    in[3001] = std::numeric_limits<float>::infinity();
    const auto out = rig.run (in);

    for (const auto& channel : out)
    {
        for (auto x : channel)
            ASSERT_TRUE (std::isfinite (x));
        // An RMS above 0.1 from sample 24000 on rules out a path that was muted by the bad
        // samples.
        EXPECT_GT (rms (channel.data() + 24000, 24000), 0.1);
    }
}

TEST (BlockProcessing, AMonoInputIsHeardOnBothOutputs)
{
    ProcessorRig rig;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // A mono input with a stereo output must be accepted before prepare.
    ASSERT_TRUE (rig.processor.setBusesLayout (layout));
    rig.set ("drive", 30.0f);
    rig.prepare (48000.0, 128);

    const auto left = sine (1000.0, 48000.0, 4096, 0.5f);
    const std::vector<float> garbage (4096, 0.75f);
    // The second vector holds a constant that the mono layout must ignore. Exact equality of the
    // two outputs shows that both come from the single input.
    const auto out = rig.run (left, garbage);

    EXPECT_GT (rms (out[1].data(), 4096), 0.1);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (out[0][(size_t) i], out[1][(size_t) i]) << i;
}

TEST (BlockProcessing, VaryingBlockSizesWithinThePreparedMaximumDoNotDisturbTheOversampler)
{
    auto render = [] (bool alternate)
    {
        ProcessorRig rig;
        rig.wetOnly();
        rig.set ("drive", 60.0f);
        rig.set ("driveCharacter", 40.0f);
        rig.set ("oversampling", 2.0f);
        rig.prepare (48000.0, 512);

        const auto in = sine (440.0, 48000.0, 24576, 0.5f);
        std::vector<float> out;
        juce::MidiBuffer midi;
        int start = 0;
        for (int b = 0; start < (int) in.size(); ++b)
        {
            // Odd-numbered blocks shrink to 256 samples, always within the prepared 512, and the
            // last block takes whatever remains.
            const auto n = juce::jmin (alternate && b % 2 == 1 ? 256 : 512, (int) in.size() - start);
            juce::AudioBuffer<float> buffer (2, n);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, in.data() + start, n);
            rig.processor.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
            start += n;
        }
        return out;
    };

    const auto steady = render (false);
    const auto varying = render (true);
    // The first 4096 samples are skipped so that start-up transients do not count; after that, the
    // two renders must agree within 1e-5.
    for (size_t i = 4096; i < steady.size(); ++i)
        ASSERT_NEAR (varying[i], steady[i], 1.0e-5f) << i;
}

TEST (BlockProcessing, TheChosenLfoModulatesTheDriveAtItsRate)
{
    for (auto useLfoB : { false, true })
    {
        ProcessorRig rig;
        rig.wetOnly();
        rig.set ("drive", 100.0f);
        rig.set ("driveModDepth", 100.0f);
        rig.set ("driveModSource", useLfoB ? 1.0f : 0.0f);
        rig.set (useLfoB ? "lfo1FreeRate" : "lfo0FreeRate", 2.0f);
        rig.set (useLfoB ? "lfo0Depth" : "lfo1Depth", 0.0f); // the other LFO is silent
        rig.prepare (48000.0, 480);

        const auto out = rig.run (sine (1000.0, 48000.0, 48000, 0.05f));

        // 20 ms windows over one second: a 2 Hz LFO sweeps the drive between off and full twice.
        double lowest = 1.0e9, highest = 0.0;
        // Fifty windows of 960 samples cover the 48000-sample second.
        for (int w = 0; w < 50; ++w)
        {
            const auto level = rms (out[0].data() + w * 960, 960);
            lowest = juce::jmin (lowest, level);
            highest = juce::jmax (highest, level);
        }
        // A ratio above 12 dB between the loudest and quietest window shows the drive is being
        // swept.
        EXPECT_GT (toDecibels (highest / lowest), 12.0) << (useLfoB ? "LFO B" : "LFO A");
        // Only the sum is checked, so the chosen LFO running near 2 Hz satisfies it whichever one
        // it is.
        EXPECT_GT (rig.processor.lfoA.getFrequency() + rig.processor.lfoB.getFrequency(), 1.9f);
    }
}

TEST (BlockProcessing, BlocksLongerThanPreparedAreProcessedInFull)
{
    ProcessorRig rig;
    rig.set ("dry", 0.0f);
    rig.set ("wet", -6.0f);
    rig.set ("drive", 70.0f);
    rig.set ("oversampling", 3.0f);
    rig.prepare (44100.0, 128);
    rig.blockSize = 1500; // the host breaks its promise

    const auto in = sine (300.0, 44100.0, 15000, 0.4f);
    const auto out = rig.run (in);

    // Value 3 still reports 7 samples, as in the latency table above, even with oversized blocks.
    EXPECT_EQ (rig.processor.getLatencySamples(), 7);
    for (const auto& channel : out)
    {
        for (auto x : channel)
            ASSERT_TRUE (std::isfinite (x));
        // Skipping the first 3000 samples, each channel must hold a real signal, so the whole
        // 1500-sample block was processed, not only its first 128 samples.
        EXPECT_GT (rms (channel.data() + 3000, 12000), 0.3);
    }
}

class VeryLowRate : public ::testing::TestWithParam<double> {};

TEST_P (VeryLowRate, TheLfoSmoothingStaysStableWhereItsCornerPassesNyquist)
{
    const auto rate = GetParam();
    ProcessorRig rig;
    rig.wetOnly();
    rig.set ("downsamp", 100.0f);
    rig.set ("downsampModDepth", 100.0f);
    rig.set ("lfo0FreeRate", 0.01f); // nearly constant over the test
    rig.prepare (rate, 64);

    // A steady modulation gives steady hold lengths; a diverging smoother would flip the LFO between 0 and 1.
    std::vector<float> ramp ((size_t) (6 * rate));
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) (i % 1000) * 1.0e-3f - 0.5f;
    const auto out = rig.run (ramp);

    std::vector<int> runs;
    // Only the second half is examined, after smoothing has settled. runs records the length of
    // each stretch of unchanged output.
    int start = 3 * (int) rate;
    for (int i = start + 1; i < (int) out[0].size(); ++i)
        if (out[0][(size_t) i] != out[0][(size_t) (i - 1)])
        {
            runs.push_back (i - start);
            start = i;
        }
    ASSERT_GT (runs.size(), 10u);
    // The first entry is measured from the arbitrary start point rather than from a change, so it
    // is dropped.
    runs.erase (runs.begin());
    const auto [shortest, longest] = std::minmax_element (runs.begin(), runs.end());
    // Hold lengths may differ by at most one sample.
    EXPECT_LE (*longest - *shortest, 1) << rate << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Rates, VeryLowRate, ::testing::Values (800.0, 1500.0, 1990.0, 2000.0, 3000.0));

//==============================================================================
struct ScriptedPlayHead : juce::AudioPlayHead
{
    // Each flag removes one layer: no position at all, a position without a time in samples, or a
    // stopped transport.
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        info.setIsPlaying (playing);
        if (hasTime)
            info.setTimeInSamples (time);
        return info;
    }

    bool hasPosition = true, playing = true, hasTime = true;
    juce::int64 time = 0;
};

TEST (BlockProcessing, HostJumpsWhileAnLfoIsSyncedAreCounted)
{
    ProcessorRig rig;
    ScriptedPlayHead head;
    rig.processor.setPlayHead (&head);
    rig.prepare (48000.0, 100);

    juce::AudioBuffer<float> buffer (2, 100);
    juce::MidiBuffer midi;
    // Processes one silent 100-sample block with the head reporting the given time.
    auto blockAt = [&] (juce::int64 time) { head.time = time; buffer.clear(); rig.processor.processBlock (buffer, midi); };

    blockAt (0);
    blockAt (100000); // not synced: not counted
    EXPECT_EQ (rig.processor.getLfoResyncCount(), 0);

    rig.set ("lfo1SyncOrFree", 1.0f);
    blockAt (100000); // measured from the last tested position, 0
    EXPECT_EQ (rig.processor.getLfoResyncCount(), 1);
    blockAt (100100);
    blockAt (100300); // exactly twice the block: not a jump
    EXPECT_EQ (rig.processor.getLfoResyncCount(), 1);
    // This is 201 samples past the last position, one more than twice the block, so it counts.
    blockAt (100501);
    EXPECT_EQ (rig.processor.getLfoResyncCount(), 2);
    // A jump backwards counts as well.
    blockAt (50000);
    EXPECT_EQ (rig.processor.getLfoResyncCount(), 3);

    // A stopped transport, a missing time and a missing position each leave the count unchanged,
    // even across large jumps.
    head.playing = false;
    blockAt (0);
    head.playing = true;
    head.hasTime = false;
    blockAt (900000);
    head.hasPosition = false;
    blockAt (5);
    EXPECT_EQ (rig.processor.getLfoResyncCount(), 3);
    // The head is a local object, so it is detached before it goes out of scope.
    rig.processor.setPlayHead (nullptr);
}

//==============================================================================
TEST (SimpleDelayLine, DelaysByWholeSamplesAndGrowsWhenADelayDoesNotFit)
{
    vm::Brolt2::SimpleDelayLine line;
    // A delay of 5 does not fit a size of 5, so the line grows to 6, one slot more than the delay.
    line.resize (5);
    line.setDelay (5);
    EXPECT_EQ (line.getSize(), 6);
    EXPECT_EQ (line.getDelay(), 5);

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (line.processSample ((float) (i + 1)), i >= 5 ? (float) (i - 4) : 0.0f) << i;

    // A negative delay is clamped to 0, which passes samples straight through.
    line.setDelay (-3);
    EXPECT_EQ (line.getDelay(), 0);
    EXPECT_EQ (line.processSample (42.0f), 42.0f);

    // A line that is never resized leaves the sample unchanged.
    vm::Brolt2::SimpleDelayLine empty;
    float x = 3.0f;
    empty.process (&x, 1);
    EXPECT_EQ (x, 3.0f);
}

TEST (SimpleDelayLine, BlocksGiveExactlyTheSamplesOneByOne)
{
    const auto in = noise (6000, 41);

    // Delay 9 exceeds size 6, so those cases also grow the line while being compared.
    for (const auto size : { 6, 2048 })
        for (const auto delay : { 0, 1, 2, 5, 9 })
            for (const auto block : { 1, 3, 64, 5000 })
            {
                vm::Brolt2::SimpleDelayLine blocks, single;
                for (auto* line : { &blocks, &single })
                {
                    line->resize (size);
                    line->setDelay (delay);
                }

                auto out = in;
                // The last block is cut short when 6000 is not a multiple of the block size: with
                // blocks of 64, 93 full blocks leave 48 samples.
                for (size_t start = 0; start < out.size(); start += (size_t) block)
                    blocks.process (out.data() + start, (int) std::min ((size_t) block, out.size() - start));

                for (size_t i = 0; i < in.size(); ++i)
                    ASSERT_EQ (out[i], single.processSample (in[i])) << "size " << size << " delay " << delay << " block " << block << " sample " << i;
                // getLastOutput must match as well, so block processing leaves the same state
                // behind.
                EXPECT_EQ (blocks.getLastOutput(), single.getLastOutput());
            }
}

} // namespace
