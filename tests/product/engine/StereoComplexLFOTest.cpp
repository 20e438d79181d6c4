/*
 * Checks a stereo LFO and its tempo sync. Most tests go through LfoRig, which keeps an LFO, a
 * TempoSync record, a two-channel buffer, two first-order 1 kHz low-pass smoothing filters and
 * Settings alive from one render to the next. render hands all of these, plus an optional host
 * position and a stored position, to renderBlock. Raw values are read with getCurrentValue and
 * smoothed ones from the buffer. The tests cover synced periods, locking the phase to the host's
 * quarter-note position, free rates and freezing, block output against one-by-one output, the
 * waveform mapping, stereo random steps and randomised host timing.
 */
#include "product/engine/StereoComplexLFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using vm::Brolt2::ComplexLFO;
using vm::Brolt2::StereoComplexLFO;
using vm::Brolt2::TempoSync;
using vm::Brolt2::WavetableLFO;
using Position = juce::AudioPlayHead::PositionInfo;

// At this rate a 2 Hz free LFO advances 4096 × 2 / 48000, about 0.171 table points per sample, and
// one cycle lasts 24000 samples.
constexpr double lfoSampleRate = 48000.0;

/** An LFO with its tempo record, buffer and smoothing filters, rendered block by block. */
struct LfoRig
{
    StereoComplexLFO lfo;
    // The tempo record survives from one render to the next.
    // UnusableTimingNeverReachesTheTempoRecordOrPhase relies on this, since unusable host values
    // leave it as it was.
    TempoSync tempo;
    juce::AudioBuffer<float> buffer { 2, 512 };
    // The filter state also persists between renders, so smoothing continues across block
    // boundaries.
    std::array<juce::dsp::IIR::Filter<float>, 2> smoothing;
    StereoComplexLFO::Settings settings;

    LfoRig()
    {
        for (auto& f : smoothing)
            f.coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (lfoSampleRate, 1000.0f);
        lfo.prepare ((float) lfoSampleRate);
    }

    // The setSize arguments keep neither the old content nor clear the extra space, and avoid
    // reallocating. The buffer then holds exactly numSamples, which later loops read through
    // getNumSamples. With no host, a null pointer and an empty stored position are passed.
    void render (int numSamples, const Position* host = nullptr, const Position& stored = {})
    {
        buffer.setSize (2, numSamples, false, false, true);
        lfo.renderBlock (tempo, buffer, numSamples, smoothing, settings, host, stored);
    }

    /** Raw (unsmoothed) values of one channel, one per render of a single sample. */
    std::vector<float> rawValues (int count, int channel = 0)
    {
        std::vector<float> v;
        for (int i = 0; i < count; ++i)
        {
            render (1);
            v.push_back (lfo.getCurrentValue (channel));
        }
        return v;
    }
};

Position playingAt (double ppq, double bpm, int num, int den)
{
    Position p;
    p.setIsPlaying (true);
    p.setPpqPosition (ppq);
    p.setBpm (bpm);
    p.setTimeSignature (juce::AudioPlayHead::TimeSignature { num, den });
    return p;
}

/** Samples between successive rising crossings of 0.5 in the rendered left channel. */
std::vector<int> cycleLengths (LfoRig& rig, int totalSamples, const Position* host = nullptr)
{
    std::vector<int> crossings;
    float previous = -1.0f;
    int index = 0;
    const int block = 480;

    for (int done = 0; done < totalSamples; done += block)
    {
        rig.render (block, host);
        for (int i = 0; i < block; ++i, ++index)
        {
            const auto v = rig.buffer.getSample (0, i);
            if (previous < 0.5f && v >= 0.5f && previous >= 0.0f)
                crossings.push_back (index);
            previous = v;
        }
    }

    // The first crossing is the smoothing filter leaving 0 at the start, not a cycle boundary.
    std::vector<int> lengths;
    // Starting at i = 2 measures from the second crossing onward, so crossings[0] never begins a
    // length.
    for (size_t i = 2; i < crossings.size(); ++i)
        lengths.push_back (crossings[i] - crossings[i - 1]);
    return lengths;
}

//==============================================================================
struct SyncCase
{
    int index;
    int timeSigNum, timeSigDen;
    float expectedSeconds;
};

class SyncedPeriod : public ::testing::TestWithParam<SyncCase> {};

// The expected values follow period = division × time-signature denominator × 60 / bpm. For
// example, 1/4 in 6/8 gives 0.25 × 8 × 0.5 = 1.0 s, and 24/1 in 4/4 gives 24 × 4 × 0.5 = 48 s.
TEST_P (SyncedPeriod, FollowsDivisionTempoAndTimeSignatureDenominator)
{
    const auto c = GetParam();
    TempoSync sync;
    sync.synced = true;
    const auto division = TempoSync::getDivision (c.index);
    sync.divisionNumerator = division.numerator;
    sync.divisionDenominator = division.denominator;
    sync.update (true, playingAt (0.0, 120.0, c.timeSigNum, c.timeSigDen));

    EXPECT_NEAR (sync.period, c.expectedSeconds, 1.0e-6f * c.expectedSeconds);
}

// Both out-of-range indices, 33 and -1, are expected to give the 1/4 result.
INSTANTIATE_TEST_SUITE_P (At120Bpm, SyncedPeriod, ::testing::Values (
    SyncCase { 19, 4, 4, 0.5f },              // 1/4
    SyncCase { 19, 6, 8, 1.0f },              // 1/4 in 6/8: the denominator counts
    SyncCase { 13, 4, 4, 2.0f },              // 1/1
    SyncCase { 13, 6, 8, 4.0f },
    SyncCase { 0, 4, 4, 48.0f },              // 24/1
    SyncCase { 2, 4, 4, 64.0f / 3.0f },       // 32/3
    SyncCase { 12, 4, 4, 3.0f },              // 3/2 (dotted whole)
    SyncCase { 14, 4, 4, 4.0f / 3.0f },       // 2/3 (triplet whole)
    SyncCase { 21, 6, 8, 3.0f / 4.0f },       // 3/16 in 6/8
    SyncCase { 23, 4, 4, 1.0f / 6.0f },       // 2/24
    SyncCase { 32, 4, 4, 1.0f / 48.0f },      // 1/96
    SyncCase { 32, 6, 8, 1.0f / 24.0f },
    SyncCase { 33, 4, 4, 0.5f },              // out of range: 1/4
    SyncCase { -1, 4, 4, 0.5f }));

// With no host information, 1/4 gives 0.25 × 1 × 60 / 10 = 1.5 s, and the LFO frequency is its
// reciprocal.
TEST (TempoSync, BeforeAnyHostTempoUsesTenBpmAndDenominatorOne)
{
    LfoRig rig;
    rig.settings.synced = true;
    rig.settings.syncedPeriodIndex = 19;
    rig.render (16);
    EXPECT_NEAR (rig.tempo.period, 1.5f, 1.0e-6f);
    EXPECT_NEAR (rig.lfo.getFrequency(), 1.0f / 1.5f, 1.0e-6f);
}

// For 1/4 at 120 bpm, a denominator of 4 gives 0.5 s, or 24000 samples, and a denominator of 8
// gives 1 s, or 48000. The host position has no quarter-note position set.
TEST (TempoSync, RenderedCycleLastsTheSyncedPeriod)
{
    // Host stopped: no phase lock, so the LFO runs freely at the synced period.
    for (const auto& [den, expected] : { std::pair { 4, 24000 }, std::pair { 8, 48000 } })
    {
        LfoRig rig;
        rig.settings.synced = true;
        rig.settings.syncedPeriodIndex = 19;
        // A square wave crosses 0.5 once per cycle with a sharp edge, so crossings stay one cycle
        // apart.
        rig.settings.waveformChoice = 1; // square
        Position host;
        host.setBpm (120.0);
        host.setTimeSignature (juce::AudioPlayHead::TimeSignature { 6, den });

        const auto lengths = cycleLengths (rig, expected * 4, &host);
        ASSERT_GE (lengths.size(), 2u) << den;
        for (auto l : lengths)
            EXPECT_NEAR (l, expected, 1) << den;
    }
}

// The host is stopped, so only the tempo changes what happens. Halving the bpm from 120 to 60 must
// halve the frequency from 2 Hz to 1 Hz by the next 64-sample render.
TEST (TempoSync, HostTempoChangeTakesEffectWithinTheBlock)
{
    LfoRig rig;
    rig.settings.synced = true;
    rig.settings.syncedPeriodIndex = 19;
    auto host = playingAt (0.0, 120.0, 4, 4);
    host.setIsPlaying (false);
    rig.render (64, &host);
    EXPECT_NEAR (rig.lfo.getFrequency(), 2.0f, 1.0e-5f);

    host.setBpm (60.0);
    rig.render (64, &host);
    EXPECT_NEAR (rig.lfo.getFrequency(), 1.0f, 1.0e-5f);
}

//==============================================================================
TEST (LfoPhaseLock, PhaseFollowsTheHostsQuarterNotePosition)
{
    struct Case { double ppq; int index; int den; double expectedCycles; };
    // Each expected phase is the fractional part of the quarter-note position divided by the cycle
    // length in quarters. For example, 7.0 with a 1/4 cycle of 2 quarters in 6/8 gives 3.5, which
    // leaves 0.5. The 1e9 case checks that the fraction survives a huge position.
    for (const auto& c : { Case { 5.0, 13, 4, 0.25 },   // 1/1 in 4/4: frac (5 / 4)
                           Case { -0.5, 19, 4, 0.5 },   // pre-roll, 1/4
                           Case { 7.0, 19, 8, 0.5 },    // 1/4 in 6/8 lasts 2 quarters
                           Case { 1.0e9 + 0.75, 19, 4, 0.75 } })
    {
        LfoRig rig;
        rig.settings.synced = true;
        rig.settings.syncedPeriodIndex = c.index;
        rig.settings.waveformChoice = 4; // rising ramp: the raw value tells the phase
        const auto host = playingAt (c.ppq, 120.0, 4, c.den);
        rig.render (1, &host, host);

        // The expected phase fraction is scaled by 4096 / 4095 before it is compared with the
        // ramp's raw value. Both channels must agree when no phase offset is set.
        EXPECT_NEAR (rig.lfo.getCurrentValue (0), c.expectedCycles * 4096.0 / 4095.0, 1.0e-3) << c.ppq;
        EXPECT_NEAR (rig.lfo.getCurrentValue (1), c.expectedCycles * 4096.0 / 4095.0, 1.0e-3) << c.ppq;
    }
}

TEST (LfoPhaseLock, StoppedHostOrFreeLfoKeepsRunning)
{
    LfoRig rig;
    rig.settings.waveformChoice = 4;
    rig.settings.freeRate = 1.0f;
    auto host = playingAt (5.0, 120.0, 4, 4);

    // A position of 5.0 would give a locked phase of 0.25 for 1/1, so a value of 0 shows that the
    // free LFO ignores the playing host.
    rig.render (1, &host, host); // free: no lock, phase 0
    EXPECT_NEAR (rig.lfo.getCurrentValue (0), 0.0f, 1.0e-4f);

    rig.settings.synced = true;
    rig.settings.syncedPeriodIndex = 13;
    host.setIsPlaying (false);
    rig.render (1, &host, host); // synced but stopped: still no lock
    // 1/1 at 120 bpm lasts 2 s, so one more unlocked sample moves the ramp only slightly. A locked
    // phase would have jumped instead.
    EXPECT_LT (rig.lfo.getCurrentValue (0), 0.01f);
}

//==============================================================================
TEST (FreeLfo, TwoHertzAdvancesByTheTablePointsPerSample)
{
    LfoRig rig;
    rig.settings.freeRate = 2.0f;
    rig.settings.waveformChoice = 1;
    rig.render (1);
    EXPECT_NEAR (rig.lfo.getChannel (0).getIncrement(), 4096.0 * 2.0 / 48000.0, 1.0e-5);

    LfoRig measured;
    measured.settings.freeRate = 2.0f;
    measured.settings.waveformChoice = 1;
    const auto lengths = cycleLengths (measured, 24000 * 4);
    ASSERT_GE (lengths.size(), 2u);
    for (auto l : lengths)
        EXPECT_NEAR (l, 24000, 1);
}

// The reference runs for 3000 samples without a break. The rig runs 1000, stays frozen for 500,
// then resumes.
TEST (FreeLfo, RateZeroFreezesAndRestartContinuesFromTheFrozenPhase)
{
    LfoRig reference, rig;
    for (auto* r : { &reference, &rig })
    {
        r->settings.freeRate = 1.0f;
        r->settings.waveformChoice = 2; // triangle
    }

    const auto expected = reference.rawValues (3000);
    auto actual = rig.rawValues (1000);

    rig.settings.freeRate = 0.0f;
    const auto frozen = rig.rawValues (500);
    EXPECT_EQ (rig.lfo.getFrequency(), 0.0f);
    for (auto v : frozen)
        EXPECT_EQ (v, actual.back());

    rig.settings.freeRate = 1.0f;
    const auto resumed = rig.rawValues (2001);
    EXPECT_EQ (resumed.front(), actual.back()); // the frozen value once more
    // Worked step: resumed[1] must equal expected[1000], the value the reference gave right after
    // its own first 1000, as if the freeze had never happened.
    for (size_t i = 1; i < resumed.size(); ++i)
        ASSERT_EQ (resumed[i], expected[1000 + i - 1]) << i;
}

// With the rig's default settings, every value must be 0.5, the table value at phase zero. The
// channel still must not report itself as stopped.
TEST (FreeLfo, RateZeroFromTheStartGivesTheValueAtPhaseZero)
{
    LfoRig rig;
    const auto values = rig.rawValues (100);
    for (auto v : values)
        EXPECT_FLOAT_EQ (v, 0.5f);
    EXPECT_FALSE (rig.lfo.getChannel (0).isStopped());
}

// Twenty blocks of 480 samples at 20 Hz make 9600 samples, or four full cycles. The output must
// stay within 0 to 1, swing by more than 0.9 and move by less than 0.2 per sample.
TEST (FreeLfo, OutputIsSmoothedAndWithinZeroToOne)
{
    LfoRig rig;
    rig.settings.freeRate = 20.0f;
    rig.settings.waveformChoice = 1; // square: the smoothing shows on the edges
    float minimum = 1.0f, maximum = 0.0f, largestStep = 0.0f;
    float previous = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        rig.render (480);
        for (int i = 0; i < 480; ++i)
        {
            const auto v = rig.buffer.getSample (0, i);
            minimum = std::min (minimum, v);
            maximum = std::max (maximum, v);
            largestStep = std::max (largestStep, std::abs (v - previous));
            previous = v;
        }
    }
    EXPECT_GE (minimum, 0.0f);
    EXPECT_LE (maximum, 1.0f);
    EXPECT_GT (maximum - minimum, 0.9f);
    EXPECT_LT (largestStep, 0.2f); // one-pole at 1 kHz: about 0.12 of a full step per sample at 48 kHz
}

//==============================================================================
struct BlockCase { int waveform; float hz; double offset; double phase; };

class LfoBlocks : public ::testing::TestWithParam<BlockCase> {};

/** A block of values is worked out in one pass: it must be exactly the values one by one, whatever the
    waveform, rate (none, normal, beyond a table length per sample), offset or starting phase. */
TEST_P (LfoBlocks, GiveExactlyTheValuesOneByOne)
{
    const auto c = GetParam();
    // The two LFOs get identical settings and seeds (shared 1, own 2), so any difference can only
    // come from rendering a block at once instead of sample by sample. The offset value is also
    // used as the random part's correlation.
    ComplexLFO block, single;

    for (auto* lfo : { &block, &single })
    {
        lfo->setSampleRate ((float) lfoSampleRate);
        lfo->getRandomPart().setSampleRate ((float) lfoSampleRate);
        lfo->getRandomPart().setSharedSeed (1);
        lfo->getRandomPart().setOwnSeed (2);
        lfo->selectWaveform (c.waveform);
        lfo->setPhase (c.phase);
        lfo->setPhaseOffset (c.offset);
        lfo->getRandomPart().setOffset ((float) c.offset);
        lfo->getRandomPart().setCorrelation ((float) c.offset);
        lfo->getRandomPart().setFrequency (c.hz);
        lfo->setRate (c.hz);
    }

    std::vector<float> values (700);
    for (int round = 0; round < 3; ++round)
    {
        // The comparison runs over three rounds. The rate is 0 before the second round and
        // restored before the third, so a standstill and a restart happen between blocks.
        block.render (values.data(), (int) values.size());
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ (values[i], single.getNextOutput()) << "round " << round << " sample " << i;

        // A standstill and a restart between rounds.
        for (auto* lfo : { &block, &single })
            lfo->setRate (round == 0 ? 0.0f : c.hz);
    }
}

// 1e6 Hz advances about 4096 × 1e6 / 48000, roughly 85333 table points per sample, which is far
// beyond one table length per sample. The random waveform is run at both 300 Hz and 60 kHz.
INSTANTIATE_TEST_SUITE_P (WaveformsRatesOffsets, LfoBlocks, ::testing::Values (
    BlockCase { WavetableLFO::sine, 3.0f, 0.25, 0.0 },         BlockCase { WavetableLFO::square, 20.0f, 1.0, 0.9 },
    BlockCase { WavetableLFO::triangle, 0.7f, 0.0, 0.5 },      BlockCase { WavetableLFO::risingRamp, 1.0e6f, 0.5, 0.0 },
    BlockCase { WavetableLFO::fallingRamp, 4.0f, 0.75, 0.9999999 },
    BlockCase { ComplexLFO::randomWaveform, 300.0f, 0.3, 0.2 }, BlockCase { ComplexLFO::randomWaveform, 60000.0f, 0.0, 0.0 }));

/** The smoothing runs inline on the toolkit filter's state: a long block gives exactly what the toolkit's
    own filter gives over the values of single-sample blocks. */
TEST (LfoBlocks, SmoothingIsTheToolkitFilterSampleBySample)
{
    // Each channel gets its own seed, 7 + ch, so the block rig and the single-sample rig draw the
    // same random values.
    for (const auto waveform : { 1, 3 })
    {
        LfoRig block, single;
        for (auto* rig : { &block, &single })
        {
            rig->settings.freeRate = 150.0f;
            rig->settings.waveformChoice = waveform;
            rig->settings.phaseOffset = 30.0f;
            for (int ch = 0; ch < 2; ++ch)
                rig->lfo.getChannel (ch).getRandomPart().setOwnSeed (7 + ch);
        }

        std::array<juce::dsp::IIR::Filter<float>, 2> reference;
        for (auto& f : reference)
            f.coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (lfoSampleRate, 1000.0f);
        block.render (512);

        for (int i = 0; i < 512; ++i)
        {
            single.render (1);
            for (int ch = 0; ch < 2; ++ch)
            {
                // The toolkit filter's output is clamped to 0 to 1 before the comparison, so the
                // block output is expected to be exactly the clamped filter output.
                const auto expected = juce::jlimit (0.0f, 1.0f, reference[(size_t) ch].processSample (single.lfo.getCurrentValue (ch)));
                ASSERT_EQ (block.buffer.getSample (ch, i), expected) << "waveform " << waveform << " channel " << ch << " sample " << i;
            }
        }
    }
}

//==============================================================================
/** Two LFOs smoothed together (four channels in one register) give exactly what each gives smoothed
    alone: moving, standing still (the early end of a constant block), one moving beside one still. */
TEST (LfoBlocks, TwoLfosSmoothedTogetherGiveExactlyWhatEachGivesAlone)
{
    // alone is rendered and smoothed through render. together is rendered with renderValues, and
    // both LFOs are then smoothed in one smoothRendered call.
    LfoRig alone[2], together[2];
    for (int k = 0; k < 2; ++k)
        for (auto* rig : { &alone[k], &together[k] })
        {
            rig->settings.waveformChoice = k == 0 ? 0 : 3;
            rig->settings.phaseOffset = k == 0 ? 25.0f : 60.0f;
            for (int ch = 0; ch < 2; ++ch)
                rig->lfo.getChannel (ch).getRandomPart().setOwnSeed (3 + ch);
        }

    const Position noPosition;
    // The four rate pairs, cycled by round, give both LFOs moving, both still, only the second
    // moving and only the first moving.
    const std::array<std::array<float, 2>, 4> rates { { { 180.0f, 40.0f }, { 0.0f, 0.0f }, { 0.0f, 90.0f }, { 7.0f, 0.0f } } };
    for (int round = 0; round < 12; ++round)
    {
        // Rounds 0, 3, 6 and 9 use 512 samples. The others use 37 × round, at most 407, so every
        // length fits the 512-sample buffers.
        const auto numSamples = round % 3 == 0 ? 512 : 37 * round;
        for (int k = 0; k < 2; ++k)
        {
            alone[k].settings.freeRate = together[k].settings.freeRate = rates[(size_t) (round % 4)][(size_t) k];
            alone[k].render (numSamples);
            together[k].lfo.renderValues (together[k].tempo, together[k].buffer, numSamples, together[k].settings, nullptr, noPosition);
        }
        vm::Brolt2::StereoComplexLFO::smoothRendered (together[0].lfo, together[0].buffer, together[0].smoothing,
                                                      together[1].lfo, together[1].buffer, together[1].smoothing);

        for (int k = 0; k < 2; ++k)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    ASSERT_EQ (together[k].buffer.getSample (ch, i), alone[k].buffer.getSample (ch, i))
                        << "round " << round << " lfo " << k << " channel " << ch << " sample " << i;
    }
}

TEST (LfoWaveform, ChoicesMapToTheInternalWaveforms)
{
    // Choices 5 to 8 all map to the same internal waveform, 4.
    const int expected[] = { 0, 1, 2, 5, 3, 4, 4, 4, 4 };
    for (int choice = 0; choice < 9; ++choice)
    {
        LfoRig rig;
        rig.settings.waveformChoice = choice;
        rig.render (8);
        EXPECT_EQ (rig.lfo.getWaveform(), expected[choice]) << choice;
    }
}

TEST (LfoWaveform, RampDownRisesAndRampUpFalls)
{
    // At 1 Hz the 20000 samples cover about 0.42 of a cycle, so the ramp does not wrap between
    // samples 100 and 19999.
    for (const auto& [choice, rising] : { std::pair { 4, true }, std::pair { 5, false } })
    {
        LfoRig rig;
        rig.settings.freeRate = 1.0f;
        rig.settings.waveformChoice = choice;
        const auto v = rig.rawValues (20000);
        EXPECT_EQ (v[19999] > v[100], rising) << choice;
    }
}

TEST (LfoWaveform, PhaseOffsetShiftsTheRightChannel)
{
    LfoRig rig;
    rig.settings.freeRate = 1.0f;
    rig.settings.waveformChoice = 4;
    // The offset is a percentage of a cycle: 25 moves the right channel's ramp to a quarter of the
    // way up.
    rig.settings.phaseOffset = 25.0f;
    rig.render (1);
    EXPECT_NEAR (rig.lfo.getCurrentValue (0), 0.0f, 1.0e-4f);
    EXPECT_NEAR (rig.lfo.getCurrentValue (1), 0.25f, 1.0e-3f);
}

//==============================================================================
struct RandomRun
{
    std::vector<float> left, right;
    int leftSteps = 0;
};

RandomRun runRandom (float phaseOffset, int cycles)
{
    LfoRig rig;
    rig.settings.freeRate = 100.0f; // 480 samples per cycle
    rig.settings.waveformChoice = 3;
    rig.settings.phaseOffset = phaseOffset;
    RandomRun run;
    // At one value per 480-sample cycle, cycles × 480 single-sample renders give about one step
    // per cycle.
    for (int i = 0; i < cycles * 480; ++i)
    {
        rig.render (1);
        const auto l = rig.lfo.getCurrentValue (0);
        if (! run.left.empty() && l != run.left.back())
            ++run.leftSteps;
        run.left.push_back (l);
        run.right.push_back (rig.lfo.getCurrentValue (1));
    }
    return run;
}

TEST (RandomLfo, OffsetZeroStepsBothChannelsTogetherWithTheSameValues)
{
    const auto run = runRandom (0.0f, 50);
    EXPECT_EQ (run.left, run.right);
    EXPECT_GE (run.leftSteps, 45); // one step per cycle (a repeat draw is possible but rare)
    EXPECT_LE (run.leftSteps, 50);
}

TEST (RandomLfo, FullOffsetMakesTheRightChannelIndependent)
{
    const auto run = runRandom (100.0f, 400);

    // Correlation of the per-cycle values of both channels.
    std::vector<double> l, r;
    // Each value is taken at sample 240 of its cycle, halfway between steps. The values are
    // centred on 0.5, and the 400 cycles give 400 pairs for the correlation coefficient.
    for (size_t i = 240; i < run.left.size(); i += 480)
    {
        l.push_back (run.left[i] - 0.5);
        r.push_back (run.right[i] - 0.5);
    }
    double lr = 0, ll = 0, rr = 0;
    for (size_t i = 0; i < l.size(); ++i)
    {
        lr += l[i] * r[i];
        ll += l[i] * l[i];
        rr += r[i] * r[i];
    }
    EXPECT_LT (std::abs (lr / std::sqrt (ll * rr)), 0.2);
    EXPECT_NE (run.left, run.right);
}

TEST (RandomLfo, HalfOffsetStepsTheRightChannelHalfACycleLater)
{
    const auto run = runRandom (50.0f, 20);
    // A half-cycle offset should put the right channel's first step near sample 240, half of the
    // 480-sample cycle, and 20 cycles should give at least 17 steps.
    int rightSteps = 0;
    size_t firstRightStep = 0;
    for (size_t i = 1; i < run.right.size(); ++i)
        if (run.right[i] != run.right[i - 1])
        {
            if (rightSteps++ == 0)
                firstRightStep = i;
        }
    EXPECT_GE (rightSteps, 17);
    EXPECT_NEAR ((double) firstRightStep, 240.0, 2.0);
}

//==============================================================================
TEST (LfoHostTiming, FuzzedTimingKeepsEveryValueFiniteAndInRange)
{
    // NaN, infinities, extreme magnitudes, negative values and zero are chosen at random for the
    // bpm and the position. Extreme integers are chosen for both time-signature fields.
    const double nasty[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), -1.0e300, 1.0e300, -120.0, 0.0,
                             1.0e-300, 5.0e15, -3.5, 1.0e12 + 1.0, 120.0, std::numeric_limits<double>::max() };
    const int nastyInts[] = { 0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 4, 1000000 };

    // A fixed seed makes each failing block reproducible.
    juce::Random random (1234);
    SCOPED_TRACE ("seed 1234");

    for (int waveform : { 0, 3, 4 })
    {
        LfoRig rig;
        rig.settings.synced = true;
        rig.settings.waveformChoice = waveform;
        rig.settings.phaseOffset = 37.0f;

        for (int block = 0; block < 400; ++block)
        {
            Position p;
            p.setIsPlaying (random.nextBool());
            p.setBpm (nasty[random.nextInt ((int) std::size (nasty))]);
            p.setPpqPosition (nasty[random.nextInt ((int) std::size (nasty))]);
            p.setTimeSignature (juce::AudioPlayHead::TimeSignature { nastyInts[random.nextInt ((int) std::size (nastyInts))],
                                                                     nastyInts[random.nextInt ((int) std::size (nastyInts))] });
            // nextInt(40) - 3 gives indices from -3 to 36, so both sides of the valid range are
            // hit. Block sizes run from 1 to 300.
            rig.settings.syncedPeriodIndex = random.nextInt (40) - 3;
            rig.render (1 + random.nextInt (300), &p, p);

            ASSERT_TRUE (std::isfinite (rig.tempo.period));
            ASSERT_TRUE (std::isfinite (rig.lfo.getFrequency()));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < rig.buffer.getNumSamples(); ++i)
                {
                    const auto v = rig.buffer.getSample (ch, i);
                    ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << "block " << block << " value " << v;
                }
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto phase = rig.lfo.getChannel (ch).getPhase();
                // The phase must stay within a table of 4096 points.
                ASSERT_TRUE (phase >= 0.0 && phase < 4096.0) << phase;
            }
        }
    }
}

TEST (LfoHostTiming, UnusableTimingNeverReachesTheTempoRecordOrPhase)
{
    LfoRig rig;
    rig.settings.synced = true;
    rig.settings.syncedPeriodIndex = 19;
    rig.settings.waveformChoice = 4;
    const auto good = playingAt (0.0, 120.0, 4, 4);
    rig.render (64, &good);
    ASSERT_NEAR (rig.tempo.period, 0.5f, 1.0e-6f);

    for (const auto bpm : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e9 })
    {
        // Each bad render combines a non-finite or huge tempo with a huge denominator. The tempo,
        // the denominator and the 0.5 s period from the good render must all be kept.
        auto bad = good;
        bad.setBpm (bpm);
        bad.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, std::numeric_limits<int>::max() });
        rig.render (64, &bad);
        EXPECT_EQ (rig.tempo.tempo, 120.0);
        EXPECT_EQ (rig.tempo.timeSigDenominator, 4);
        EXPECT_NEAR (rig.tempo.period, 0.5f, 1.0e-6f);
    }

    // Below-range values follow the rules for them: tempo 10 at least, numbers 1 at least.
    auto low = good;
    low.setBpm (-50.0);
    low.setTimeSignature (juce::AudioPlayHead::TimeSignature { 0, -4 });
    rig.render (64, &low);
    EXPECT_EQ (rig.tempo.tempo, 10.0);
    EXPECT_EQ (rig.tempo.timeSigDenominator, 1);
    // The clamped values give 0.25 × 1 × 60 / 10 = 1.5 s, the same as before any host tempo.
    EXPECT_NEAR (rig.tempo.period, 1.5f, 1.0e-6f);

    // A non-finite position leaves the phase running instead of setting it.
    LfoRig a, b;
    for (auto* r : { &a, &b })
    {
        r->settings.synced = true;
        r->settings.waveformChoice = 4;
        r->render (100);
    }
    auto nanPosition = good;
    nanPosition.setPpqPosition (std::numeric_limits<double>::quiet_NaN());
    // a gets a stored position of NaN with no host, and b gets nothing. Their phases must come out
    // equal, which shows the NaN position set nothing.
    a.render (100, nullptr, nanPosition);
    b.render (100);
    EXPECT_EQ (a.lfo.getChannel (0).getPhase(), b.lfo.getChannel (0).getPhase());
}

} // namespace
