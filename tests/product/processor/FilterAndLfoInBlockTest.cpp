/*
 * Tests the wet path's filter and the two LFOs inside full blocks through ProcessorRig.
 * cleanWetPath zeroes drive, crush, downsample, compressor and resonance so that only the filter
 * shapes the signal. levelDb measures the level from a start index onward, skipping the settling
 * stretch. The filter tests compare output level with input level in decibels. The LFO tests drive
 * the processor with hostile or fixed play-head positions and read lfoA and lfoB directly.
 */
#include "support/ProcessorRig.h"
#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace brolt2::test;

/** The wet path alone through a clean engine: no drive, crush, downsample or compressor. */
void cleanWetPath (ProcessorRig& rig)
{
    rig.wetOnly();
    for (const auto* id : { "drive", "crush", "downsamp", "compEnabled", "filterRes" })
        rig.set (id, 0.0f);
}

double levelDb (const std::vector<float>& v, size_t start)
{
    // start must be below v.size(); rms gets everything from start to the end.
    return toDecibels (rms (v.data() + start, (int) (v.size() - start)));
}

TEST (FilterInBlock, LowPassAtEitherPositionRemovesHighsAndKeepsLows)
{
    // Both filterPosition values must give the same low-pass response.
    for (const auto position : { 0.0f, 1.0f })
    {
        ProcessorRig rig;
        cleanWetPath (rig);
        rig.set ("filterEnabled", 1.0f);
        rig.set ("filterType", 0.0f);
        rig.set ("filterPosition", position);
        rig.set ("filterFreq", 500.0f);
        rig.prepare (48000.0, 512);

        // Small signals: the ladder's saturated states compress louder ones.
        const auto highs = rig.run (sine (8000.0, 48000.0, 24000, 0.01f))[0];
        const auto lows = rig.run (sine (100.0, 48000.0, 24000, 0.01f))[0];
        // A sine of peak 0.01 has an RMS of 0.01 / sqrt 2, about -43 dB.
        const auto inputDb = toDecibels (0.01 / std::sqrt (2.0));
        // 8 kHz is four octaves above the 500 Hz cutoff, so four poles must push it more than 60
        // dB down.
        EXPECT_LT (levelDb (highs, 4800) - inputDb, -60.0) << position;
        // Four poles at 500 Hz: 4 x 10 log10 (1 + 0.2^2) = -0.68 dB at 100 Hz.
        EXPECT_NEAR (levelDb (lows, 4800) - inputDb, -0.68, 0.2) << position;
    }
}

TEST (FilterInBlock, SwitchingTheFilterOffFadesToTheUnfilteredSignal)
{
    ProcessorRig rig;
    cleanWetPath (rig);
    rig.set ("filterEnabled", 1.0f);
    rig.set ("filterType", 0.0f);
    rig.set ("filterFreq", 200.0f);
    rig.prepare (48000.0, 480);

    // 4 kHz is far above the 200 Hz cutoff, so the first run leaves almost no signal.
    const auto in = sine (4000.0, 48000.0, 4800, 0.25f);
    rig.run (in);
    rig.set ("filterEnabled", 0.0f);
    const auto out = rig.run (in)[0];

    // One 10 ms fade (480 samples), then the plain input, delayed by the engine's latency of 2 samples.
    EXPECT_LT (std::abs (out[10]), 0.02f);
    // From sample 1000 on, past the 480-sample fade, the output must equal the input two samples
    // earlier within 1e-4.
    for (size_t i = 1000; i < out.size(); ++i)
        ASSERT_NEAR (out[i], in[i - 2], 1.0e-4f) << i;
}

TEST (FilterInBlock, LfoSweepsTheCutoffThroughTheFilterModulation)
{
    ProcessorRig rig;
    cleanWetPath (rig);
    rig.set ("filterEnabled", 1.0f);
    rig.set ("filterType", 0.0f);
    rig.set ("filterFreq", 20000.0f);
    // Full depth lets the LFO span the whole cutoff range, from 20 kHz down to 20 Hz, as the
    // checks below expect.
    rig.set ("filterFreqModDepth", 100.0f);
    rig.set ("lfo0FreeRate", 2.0f);
    rig.set ("lfo0Waveform", 1.0f); // square
    rig.prepare (48000.0, 480);

    const auto out = rig.run (sine (2000.0, 48000.0, 48000, 0.25f))[0];
    double loudest = -200.0, quietest = 0.0;
    // Windows of 480 samples (10 ms) begin after the first 100 ms. A 2 Hz square wave holds each
    // level for 250 ms, so the windows catch both plateaus.
    for (size_t start = 4800; start + 480 <= out.size(); start += 480)
    {
        const auto db = toDecibels (rms (out.data() + start, 480));
        loudest = std::max (loudest, db);
        quietest = std::min (quietest, db);
    }
    const auto inputDb = toDecibels (0.25 / std::sqrt (2.0));
    EXPECT_GT (loudest - inputDb, -1.0);   // the LFO at 0 leaves the cutoff at 20 kHz
    EXPECT_LT (quietest - inputDb, -60.0); // the LFO at 1 pulls it down to 20 Hz
    EXPECT_NEAR (rig.processor.lfoA.getFrequency(), 2.0f, 1.0e-5f);
    EXPECT_EQ (rig.processor.lfoA.getWaveform(), 1);
}

//==============================================================================
struct FuzzedPlayHead : juce::AudioPlayHead
{
    // Returns whatever the test last wrote into position.
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    PositionInfo position;
};

TEST (LfoInBlock, FuzzedHostTimingKeepsEveryOutputFinite)
{
    // Each block draws a tempo, a position, a time in samples and a time signature from these
    // lists, which include NaN, infinities, zero, negatives and extremes.
    const double nasty[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), -1.0e300, 1.0e300, -4.0, 0.0, 120.0,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min() };
    const int nastyInts[] = { 0, -7, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 3, 16 };
    const juce::int64 nastyTimes[] = { 0, -1, std::numeric_limits<juce::int64>::min(),
                                       std::numeric_limits<juce::int64>::max(), 123456789 };

    ProcessorRig rig;
    FuzzedPlayHead head;
    rig.processor.setPlayHead (&head);
    rig.set ("filterEnabled", 1.0f);
    rig.set ("filterFreqModDepth", 100.0f);
    rig.set ("filterResModDepth", 50.0f);
    rig.set ("filterResModSource", 1.0f);
    rig.set ("driveModDepth", 100.0f);
    rig.set ("crushModDepth", 50.0f);
    rig.set ("lfo0SyncOrFree", 1.0f);
    rig.set ("lfo1SyncOrFree", 1.0f);
    rig.set ("lfo1Waveform", 3.0f);
    rig.set ("lfo1PhaseDiff", 60.0f);
    rig.prepare (44100.0, 256);

    juce::Random random (4321);
    // The seed is fixed so that a failing block can be reproduced.
    SCOPED_TRACE ("seed 4321");
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int block = 0; block < 300; ++block)
    {
        auto& p = head.position;
        p.setIsPlaying (random.nextBool());
        p.setBpm (nasty[random.nextInt ((int) std::size (nasty))]);
        p.setPpqPosition (nasty[random.nextInt ((int) std::size (nasty))]);
        p.setTimeInSamples (nastyTimes[random.nextInt ((int) std::size (nastyTimes))]);
        p.setTimeSignature (juce::AudioPlayHead::TimeSignature { nastyInts[random.nextInt ((int) std::size (nastyInts))],
                                                                 nastyInts[random.nextInt ((int) std::size (nastyInts))] });
        // The synced period index changes every block, anywhere from 0 to 32.
        rig.set ("lfo0SyncedPeriod", (float) random.nextInt (33));

        const auto in = noise (256, block, 0.5f);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data(), 256);
        rig.processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << block;
        // Besides finite audio, each LFO's frequency must stay finite, and its value must stay
        // within 0 to 1 on both channels.
        for (auto* lfo : { &rig.processor.lfoA, &rig.processor.lfoB })
        {
            ASSERT_TRUE (std::isfinite (lfo->getFrequency()));
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_TRUE (lfo->getCurrentValue (ch) >= 0.0f && lfo->getCurrentValue (ch) <= 1.0f);
        }
    }
    // The head is a local object, so it is detached before it goes out of scope.
    rig.processor.setPlayHead (nullptr);
}

TEST (LfoInBlock, SyncedLfoLocksToThePlayingHostPosition)
{
    ProcessorRig rig;
    FuzzedPlayHead head;
    head.position.setIsPlaying (true);
    head.position.setBpm (120.0);
    head.position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    head.position.setPpqPosition (5.0);
    rig.processor.setPlayHead (&head);
    rig.set ("lfo0SyncOrFree", 1.0f);
    rig.set ("lfo0SyncedPeriod", 13.0f); // 1/1: four quarters in 4/4
    rig.set ("lfo0Waveform", 4.0f);      // rising ramp: the value is the phase
    // A one-sample block lets the LFO value be read right at the host position.
    rig.prepare (48000.0, 1);

    rig.run (std::vector<float> (1, 0.0f));
    // A PPQ position of 5 over a four-quarter period gives phase 5 / 4 mod 1 = 0.25, and the
    // rising ramp makes that the value.
    EXPECT_NEAR (rig.processor.lfoA.getCurrentValue (0), 0.25f, 1.0e-3f);
    // A whole note at 120 bpm lasts 2 s, which gives 0.5 Hz.
    EXPECT_NEAR (rig.processor.lfoA.getFrequency(), 0.5f, 1.0e-6f);
    rig.processor.setPlayHead (nullptr);
}

} // namespace
