/*
 * Tests how a FilterSection fades when it is switched on, off or to another type, how it ramps and
 * modulates its cutoff and resonance, how it clamps the cutoff, and how it stays stable and
 * recovers after bad samples. SectionRig prepares a section, copies one signal into both channels
 * and runs it block by block. Settings are changed only between calls to process. One zeroed LFO
 * buffer feeds both modulation inputs, so no modulation applies unless a test fills it.
 * largestStep measures the biggest jump between neighbouring samples, which is how the tests
 * detect clicks. The ladder tests rebuild each channel's output from a single filter and compare
 * it with the section's output sample by sample.
 */
#include "product/engine/FilterSection.h"
#include "tests/support/SignalHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iostream>
#include <limits>

namespace
{
using vm::Brolt2::FilterSection;

/** A prepared section with stereo buffers and constant LFO buffers. */
struct SectionRig
{
    // The defaults of 48 kHz and 480 samples make one block last 10 ms, the length of the fades
    // tested below. The settings are assigned before prepare, so the section starts at them and
    // does not ramp towards them.
    explicit SectionRig (double rate = 48000.0, int block = 480) : sampleRate (rate), blockSize (block)
    {
        lfo.setSize (2, block);
        lfo.clear();
        section.cutoff = 1000.0f;
        section.resonance = 0.0f;
        section.type = FilterSection::highPass;
        section.active = true;
        section.prepare (rate, block);
    }

    /** Runs one block of the given constant or signal; returns the left channel. */
    std::vector<float> run (const std::vector<float>& in, float cutoffDepth = 0.0f, float resonanceDepth = 0.0f)
    {
        // The buffer is resized to each input's length without keeping old content, so one rig can
        // run any block length.
        buffer.setSize (2, (int) in.size(), false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data(), (int) in.size());
        // Existing content is kept, so an LFO that a test has filled keeps its values when the
        // length is unchanged.
        lfo.setSize (2, (int) in.size(), true, false, true);
        // The same buffer serves as both the cutoff LFO and the resonance LFO, so each setting
        // moves only by its own depth.
        section.process (buffer, lfo, lfo, cutoffDepth, resonanceDepth);
        // Both channels received the same input, so the left channel alone is returned.
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + in.size() };
    }

    std::vector<float> constant (float value) const { return std::vector<float> ((size_t) blockSize, value); }

    double sampleRate;
    int blockSize;
    FilterSection section;
    juce::AudioBuffer<float> buffer, lfo;
};

// Returns the largest absolute difference between neighbouring samples, starting from previous, so
// a jump at the block boundary also counts. For example, v = {0.1, 0.3} with previous 0 gives
// steps of 0.1 and 0.2, so the result is 0.2.
float largestStep (const std::vector<float>& v, float previous)
{
    float step = 0.0f;
    for (auto x : v)
    {
        step = std::max (step, std::abs (x - previous));
        previous = x;
    }
    return step;
}

//==============================================================================
TEST (FilterSection, SwitchingOffFadesOverTenMillisecondsThenPassesUntouched)
{
    // A high-pass removes DC, so the fade shows as a straight line from 0 up to the input level.
    SectionRig rig;
    // Twenty blocks, or 200 ms, of DC let the high-pass settle near zero before the section is
    // switched off.
    for (int b = 0; b < 20; ++b)
        rig.run (rig.constant (0.25f));
    ASSERT_NEAR (rig.run (rig.constant (0.25f)).back(), 0.0f, 1.0e-4f);

    rig.section.active = false;
    const auto fade = rig.run (rig.constant (0.25f)); // 480 samples = 10 ms
    // The fade is linear over 480 samples, so at the midpoint the output is about half of 0.25.
    EXPECT_NEAR (fade[239], 0.125f, 0.002f);
    EXPECT_NEAR (fade.back(), 0.25f, 1.0e-4f);
    // Each sample may rise by at most 0.25 / 480, with a 10 % margin. A jump at the start would
    // break this bound.
    EXPECT_LT (largestStep (fade, 0.0f), 0.25f / 480.0f * 1.1f);

    const auto noise = brolt2::test::noise (480, 5, 0.5f);
    // Once the fade has finished, the inactive section must pass audio through unchanged.
    EXPECT_EQ (rig.run (noise), noise); // bit-exact once the fade is over

    rig.section.active = true;
    auto fadeIn = rig.run (rig.constant (0.25f));
    // The fade back in starts from 0.25, the last pass-through output. The extra 1e-3 allows for
    // the filtered part's own movement.
    EXPECT_LT (largestStep (fadeIn, 0.25f), 0.25f / 480.0f * 1.1f + 1.0e-3f);
    EXPECT_NEAR (rig.run (rig.constant (0.25f)).back(), 0.0f, 0.01f);
}

TEST (FilterSection, TypeChangeFadesTheOldTypeOutAndTheNewOneInTogether)
{
    // With 240-sample blocks (5 ms), the 10 ms crossfade spans exactly two blocks: it is halfway
    // after block 20 and finished after block 21.
    SectionRig rig (48000.0, 240);
    rig.section.type = FilterSection::lowPass;
    const auto sine = brolt2::test::sine (220.0, 48000.0, 240 * 40, 0.5f);
    std::vector<float> out;
    auto runBlock = [&] (int b)
    {
        // Each block takes the next 240 samples of one long sine, so the phase runs on across
        // block boundaries.
        const std::vector<float> in (sine.begin() + b * 240, sine.begin() + (b + 1) * 240);
        const auto y = rig.run (in);
        out.insert (out.end(), y.begin(), y.end());
    };

    for (int b = 0; b < 20; ++b)
        runBlock (b);

    rig.section.type = FilterSection::comb;
    runBlock (20);
    // After one of the crossfade's two blocks, the outgoing low-pass gain and the incoming comb
    // gain both stand at 0.5.
    EXPECT_NEAR (rig.section.getLowPass (0).crossfadeGain.getCurrentValue(), 0.5f, 0.01f);
    EXPECT_NEAR (rig.section.getComb (0).crossfadeGain.getCurrentValue(), 0.5f, 0.01f);
    runBlock (21);
    EXPECT_FALSE (rig.section.getLowPass (0).crossfadeGain.isSmoothing());
    EXPECT_EQ (rig.section.getLowPass (0).crossfadeGain.getCurrentValue(), 0.0f);
    EXPECT_EQ (rig.section.getComb (0).crossfadeGain.getCurrentValue(), 1.0f);

    for (int b = 22; b < 40; ++b)
        runBlock (b);

    // The sine's own largest step is 0.5 x 2 pi x 220 / 48000 = 0.0144: no click on top of it.
    EXPECT_LT (largestStep (std::vector<float> (out.begin() + 240, out.end()), out[239]), 0.03f);
}

TEST (FilterSection, CutoffJumpsForSmallMovesAndRampsForLargeOnes)
{
    SectionRig rig (48000.0, 128);
    rig.run (rig.constant (0.0f));
    // With an unchanged setting, every sample of the cutoff buffer holds the cutoff itself.
    ASSERT_EQ (rig.section.getCutoffBuffer().getSample (0, 127), 1000.0f);

    // A move of 0.8 Hz counts as small, so it shows from the block's first sample without a ramp.
    rig.section.cutoff = 1000.8f;
    rig.run (rig.constant (0.0f));
    EXPECT_EQ (rig.section.getCutoffBuffer().getSample (0, 0), 1000.8f);

    rig.section.cutoff = 2000.0f;
    rig.run (rig.constant (0.0f));
    const auto& c = rig.section.getCutoffBuffer();
    // A move of 999.2 Hz ramps linearly over 480 samples (10 ms). After 128 samples the cutoff is
    // 1000.8 + 999.2 x 128 / 480, about 1267.3.
    EXPECT_NEAR (c.getSample (0, 127), 1000.8f + 999.2f * 128.0f / 480.0f, 0.5f);
    // Both channels follow the same ramp.
    EXPECT_EQ (c.getSample (0, 127), c.getSample (1, 127));

    // The next block starts with the same setting before the ramp has finished: it jumps.
    rig.run (rig.constant (0.0f));
    EXPECT_EQ (rig.section.getCutoffBuffer().getSample (0, 0), 2000.0f);
}

TEST (FilterSection, ModulationScalesCutoffAboveTwentyHertzAndResonanceTowardsZero)
{
    // The expected values fit cutoff - depth x lfo x (cutoff - 20). For example, 1000 - 0.5 x 1 x
    // 980 = 510, and 8000 - 0.25 x 0.5 x 7980 = 7002.5. A full depth at a full LFO lands on 20 Hz.
    struct Case { float cutoff, depth, lfo, expected; };
    for (const auto& c : { Case { 1000.0f, 1.0f, 1.0f, 20.0f }, Case { 1000.0f, 0.5f, 1.0f, 510.0f },
                           Case { 8000.0f, 0.25f, 0.5f, 7002.5f }, Case { 1000.0f, 0.5f, 0.0f, 1000.0f } })
    {
        SectionRig rig;
        rig.section.cutoff = c.cutoff;
        // At 96 kHz, 10 ms is 960 samples, so a single 480-sample block cannot finish a ramp. This
        // is why two runs are needed.
        rig.section.prepare (96000.0, 480); // re-prepare at a new rate: the ramp starts at this cutoff
        rig.lfo.setSize (2, 480);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (rig.lfo.getWritePointer (ch), c.lfo, 480);
        rig.run (rig.constant (0.0f), c.depth); // the ramp heads for cutoff - 20 ...
        rig.run (rig.constant (0.0f), c.depth); // ... and the unchanged setting lands there at once
        // Checks the last sample of channel 1, after the second run has landed on the target.
        EXPECT_NEAR (rig.section.getCutoffBuffer().getSample (1, 479), c.expected, 0.01f) << c.depth << " " << c.lfo;
    }

    SectionRig rig;
    // The resonance is scaled by 1 - depth x lfo: 0.8 x (1 - 1) = 0 and 0.8 x (1 - 0.5) = 0.4. The
    // new depth shows from the block's first sample.
    rig.section.resonance = 0.8f;
    rig.section.prepare (96000.0, 480);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (rig.lfo.getWritePointer (ch), 1.0f, 480);
    rig.run (rig.constant (0.0f), 0.0f, 1.0f);
    EXPECT_EQ (rig.section.getResonanceBuffer().getSample (0, 0), 0.0f);
    rig.run (rig.constant (0.0f), 0.0f, 0.5f);
    EXPECT_NEAR (rig.section.getResonanceBuffer().getSample (0, 0), 0.4f, 1.0e-6f);
}

TEST (FilterSection, CutoffsAreClampedToHalfTheRateAtLowSampleRates)
{
    SectionRig rig (32000.0, 256);
    rig.section.cutoff = 20000.0f;
    // The cutoff of 20 kHz lies above half of both rates. Preparing at 16 kHz first shows that the
    // clamp follows the latest rate rather than the earlier, lower limit.
    rig.section.prepare (16000.0, 256);
    rig.section.prepare (32000.0, 256);
    rig.section.type = FilterSection::lowPass;
    rig.run (rig.constant (0.0f));
    // The limit is the float just below half the rate, so the clamped cutoff stays strictly under
    // 16 kHz.
    EXPECT_EQ (rig.section.getLowPass (0).getCutoffInUse(), std::nextafter (16000.0f, 0.0f));
}

class SectionAtRate : public ::testing::TestWithParam<double> {};

TEST_P (SectionAtRate, EveryTypeStaysFiniteAndBoundedAtFullCutoffAndResonance)
{
    const auto rate = GetParam();
    // Runs type indices 0 to 3 at full cutoff and full resonance.
    for (int type = 0; type < 4; ++type)
    {
        SectionRig rig (rate, 512);
        rig.section.cutoff = 20000.0f;
        rig.section.resonance = 1.0f;
        rig.section.type = type;
        float peak = 0.0f;
        // The test runs about five seconds of blocks; at 48 kHz that is 240000 / 512, or 468 whole
        // blocks. Each block uses a different noise seed.
        for (int b = 0; b < (int) (rate * 5) / 512; ++b)
            for (auto y : rig.run (brolt2::test::noise (512, b, 1.0f)))
                peak = std::max (peak, std::abs (y));
        EXPECT_TRUE (std::isfinite (peak)) << "type " << type;
        // The bound of 1000 against noise of at most 1 catches runaway growth without requiring
        // any particular gain.
        EXPECT_LT (peak, 1000.0f) << "type " << type;
    }
}

// At 8 kHz and 22.05 kHz, the 20 kHz cutoff lies far above half the rate, so the clamp is
// exercised here too.
INSTANTIATE_TEST_SUITE_P (Rates, SectionAtRate, ::testing::Values (8000.0, 22050.0, 32000.0, 40000.0, 44100.0, 96000.0));

TEST (FilterSection, NonFiniteInputDoesNotSilenceTheFilterForGood)
{
    for (int type = 0; type < 4; ++type)
    {
        SectionRig rig;
        rig.section.type = type;
        rig.section.resonance = 0.5f;
        const auto sine = brolt2::test::sine (300.0, 48000.0, 480, 0.5f);
        rig.run (sine);

        auto bad = sine;
        bad[100] = std::numeric_limits<float>::quiet_NaN();
        bad[200] = std::numeric_limits<float>::infinity();
        // The value 3e38 is finite but close to the float maximum, so the filter's state can
        // overflow even though the input passes a finiteness check.
        bad[300] = 3.0e38f;
        rig.run (bad);

        float peak = 0.0f;
        bool finite = true;
        for (int b = 0; b < 4; ++b)
            for (auto y : rig.run (sine))
            {
                finite = finite && std::isfinite (y);
                peak = std::max (peak, std::abs (y));
            }
        EXPECT_TRUE (finite) << type;
        // After four clean blocks, the output must be both finite and audible again (above 0.05
        // against a 0.5 sine). A filter left cleared or stuck would fail this check.
        EXPECT_GT (peak, 0.05f) << type;
    }
}

/** With settings that hold still the two channels' ladders run side by side: each channel must come out
    exactly as its own filter gives it sample by sample, blended in by the 10 ms crossfade, bad samples
    included (a non-finite input is filtered as silence, an overflowing output clears the filter). */
TEST (FilterSection, LaddersRunSideBySideExactlyAsEachChannelsFilter)
{
    // Only the two ladder types have a single-filter reference to compare against.
    for (const auto type : { FilterSection::lowPass, FilterSection::highPass })
    {
        FilterSection section;
        section.cutoff = 1500.0f;
        section.resonance = 0.8f;
        section.type = type;
        section.prepare (48000.0, 512);

        std::array<std::vector<float>, 2> in { brolt2::test::noise (2048, 1), brolt2::test::noise (2048, 2, 0.2f) };
        in[0][700] = std::numeric_limits<float>::quiet_NaN();
        in[1][900] = std::numeric_limits<float>::infinity();
        in[0][1300] = 3.0e38f;

        // The LFO is cleared so the settings hold still, and only the crossfade changes the output
        // over time.
        juce::AudioBuffer<float> buffer (2, 512), lfo (2, 512);
        lfo.clear();
        std::array<std::vector<float>, 2> out { std::vector<float> (2048), std::vector<float> (2048) };
        for (int start = 0; start < 2048; start += 512)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, in[(size_t) ch].data() + start, 512);
            section.process (buffer, lfo, lfo, 0.0f, 0.0f);
            for (int ch = 0; ch < 2; ++ch)
                std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + 512, out[(size_t) ch].begin() + start);
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            vm::Brolt2::BroltProLowPassFilter lp;
            vm::Brolt2::BroltProHiPassFilter hp;
            // The same object is seen through two bases: FilterBase to prepare, process and reset
            // it, and FreqResControlledFilter to set cutoff and resonance.
            vm::Brolt2::FilterBase& filter = type == FilterSection::lowPass ? (vm::Brolt2::FilterBase&) lp : hp;
            auto& controls = type == FilterSection::lowPass ? (vm::Brolt2::FreqResControlledFilter&) lp : hp;
            filter.prepare (48000.0f, 512);
            controls.setCutoff (1500.0f, false);
            controls.setResonance (0.8f);

            juce::SmoothedValue<float> gain;
            // A ramp of 480 steps lasts 10 ms at 48 kHz. It starts fully dry at the first sample.
            gain.reset (480);
            gain.setCurrentAndTargetValue (0.0f);
            gain.setTargetValue (1.0f);

            for (size_t i = 0; i < 2048; ++i)
            {
                const auto x = in[(size_t) ch][i];
                const auto g = gain.getNextValue();
                // The rules of the reference: a non-finite input is filtered as 0, and a
                // non-finite output resets the filter and gives 0.
                auto y = filter.processSample (std::isfinite (x) ? x : 0.0f);
                if (! std::isfinite (y))
                {
                    filter.reset();
                    y = 0.0f;
                }
                // The dry part uses the raw input, so a NaN input makes the expected value NaN.
                // The check below therefore treats two NaNs as equal, since == is false for NaN.
                const auto expected = g * y + (1.0f - g) * x;
                const auto actual = out[(size_t) ch][i];
                ASSERT_TRUE (actual == expected || (std::isnan (actual) && std::isnan (expected)))
                    << "type " << type << " channel " << ch << " sample " << i << ": " << actual << " vs " << expected;
            }
        }
    }
}

struct ModulatedLadderCase { FilterSection::Type type; double rate; float cutoff, resonance, cutoffDepth, resonanceDepth; };

class ModulatedLadders : public ::testing::TestWithParam<ModulatedLadderCase> {};

/** While an LFO moves the settings, the ladders take every sample's coefficients from FastMath::tan:
    their output must stay within -90 dB (of its level) of the ladders' own setters with the exact tan,
    fed the same per-sample cutoffs and resonances (which the section computes alike in both). */
TEST_P (ModulatedLadders, StayWithinMinus90DecibelsOfTheExactSetters)
{
    const auto c = GetParam();
    const int block = 256;
    // The test covers one second of audio. Only whole 256-sample blocks are processed (187 at 48
    // kHz).
    const int total = (int) c.rate;

    FilterSection section;
    section.cutoff = c.cutoff;
    section.resonance = c.resonance;
    section.type = c.type;
    section.prepare (c.rate, block);

    vm::Brolt2::BroltProLowPassFilter lp[2];
    vm::Brolt2::BroltProHiPassFilter hp[2];
    juce::SmoothedValue<float> gain[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        lp[ch].prepare ((float) c.rate, block);
        hp[ch].prepare ((float) c.rate, block);
        // The crossfade lasts 10 ms rounded down: 441 samples at 44.1 kHz and 220 at 22.05 kHz.
        gain[ch].reset ((int) std::floor ((float) c.rate * 0.01f));
        gain[ch].setCurrentAndTargetValue (0.0f);
        gain[ch].setTargetValue (1.0f);
    }

    const auto left = brolt2::test::noise (total, 3, 0.5f), right = brolt2::test::sine (220.0, c.rate, total, 0.8f);
    juce::AudioBuffer<float> buffer (2, block), lfo (2, block);
    double outputPower = 0.0, differencePower = 0.0, largest = 0.0;

    for (int start = 0; start + block <= total; start += block)
    {
        for (int i = 0; i < block; ++i)
        {
            buffer.setSample (0, i, left[(size_t) (start + i)]);
            buffer.setSample (1, i, right[(size_t) (start + i)]);
            for (int ch = 0; ch < 2; ++ch) // a 3 Hz sine LFO, the right channel a quarter cycle later
                lfo.setSample (ch, i, 0.5f + 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 3.0 * (start + i) / c.rate + ch * 1.5708));
        }

        // A copy is kept because process overwrites the buffer in place, and the reference needs
        // the untouched input.
        const juce::AudioBuffer<float> in (buffer);
        section.process (buffer, lfo, lfo, c.cutoffDepth, c.resonanceDepth);

        for (int ch = 0; ch < 2; ++ch)
        {
            vm::Brolt2::FilterBase& filter = c.type == FilterSection::lowPass ? (vm::Brolt2::FilterBase&) lp[ch] : hp[ch];
            auto& controls = c.type == FilterSection::lowPass ? (vm::Brolt2::FreqResControlledFilter&) lp[ch] : hp[ch];

            for (int i = 0; i < block; ++i)
            {
                // The reference reads the section's own per-sample cutoff and resonance and clamps
                // the cutoff to 20 Hz up to half the rate. The only difference left is the tan
                // used for the coefficients.
                controls.setCutoff (juce::jlimit (20.0f, (float) (c.rate / 2.0), section.getCutoffBuffer().getSample (ch, i)), false);
                controls.setResonance (section.getResonanceBuffer().getSample (ch, i));
                const auto x = in.getSample (ch, i);
                const auto g = gain[ch].getNextValue();
                const auto expected = g * filter.processSample (x) + (1.0f - g) * x;
                const auto difference = (double) buffer.getSample (ch, i) - expected;
                outputPower += (double) expected * expected;
                differencePower += difference * difference;
                largest = std::max (largest, std::abs (difference));
            }
        }
    }

    // The level is the RMS of the expected output over both channels. Both differences are
    // expressed in dB relative to it.
    const auto level = std::sqrt (outputPower / (2.0 * total));
    const auto rmsDb = brolt2::test::toDecibels (std::sqrt (differencePower / (2.0 * total)) / level);
    const auto peakDb = brolt2::test::toDecibels (largest / level);
    std::cout << "difference: rms " << rmsDb << " dB, largest " << peakDb << " dB of the output level\n";
    EXPECT_LT (rmsDb, -90.0);
    EXPECT_LT (peakDb, -90.0);
}

INSTANTIATE_TEST_SUITE_P (TypesRatesSettings, ModulatedLadders, ::testing::Values (
    ModulatedLadderCase { FilterSection::lowPass, 48000.0, 2000.0f, 0.5f, 0.5f, 0.3f },
    ModulatedLadderCase { FilterSection::lowPass, 44100.0, 18000.0f, 1.0f, 1.0f, 0.0f },
    ModulatedLadderCase { FilterSection::lowPass, 96000.0, 300.0f, 0.9f, 0.0f, 1.0f },
    ModulatedLadderCase { FilterSection::highPass, 48000.0, 2000.0f, 0.5f, 0.5f, 0.3f },
    ModulatedLadderCase { FilterSection::highPass, 44100.0, 21000.0f, 1.0f, 1.0f, 0.5f },
    ModulatedLadderCase { FilterSection::highPass, 22050.0, 100.0f, 0.7f, 0.8f, 0.0f }));

/** While an LFO moves the settings, the ladders work out four samples' coefficients at a time: once the
    start-up ramps are over, the output must not depend on how the host cuts the audio into blocks (a
    block's last one to three samples take their own path), and bad samples at full cutoff and resonance
    must leave it finite and bounded, and not silent for good. */
TEST (FilterSection, ModulatedLaddersIgnoreBlockSizesAndRecoverFromBadSamples)
{
    // 4800 samples last about 109 ms at 44.1 kHz. The bad samples fall after the first 1024.
    constexpr int total = 4800;
    auto in = brolt2::test::noise (total, 12, 0.8f);
    in[2001] = std::numeric_limits<float>::quiet_NaN();
    in[3002] = std::numeric_limits<float>::infinity();

    for (const auto type : { FilterSection::lowPass, FilterSection::highPass })
    {
        std::vector<std::array<std::vector<float>, 2>> outputs;
        // 477 leaves one sample over a multiple of four, while 3 and 1 are shorter than a group of
        // four. Each case takes the tail path differently.
        for (const auto block : { 512, 477, 3, 1 })
        {
            FilterSection section;
            section.cutoff = 20000.0f;
            section.resonance = 1.0f;
            section.type = type;
            section.prepare (44100.0, 512);

            juce::AudioBuffer<float> buffer (2, 512), lfo (2, 512);
            std::array<std::vector<float>, 2> out;
            for (int start = 0; start < total;)
            {
                // For the first 1024 samples every case uses 512-sample blocks, so the start-up
                // ramps see the same block sequence, and only the later block cutting varies.
                const auto n = std::min (start < 1024 ? 512 : block, total - start); // the ramps run in whole blocks
                // The views wrap the existing storage with n samples, so no memory is allocated
                // per block.
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n), lfoView (lfo.getArrayOfWritePointers(), 2, n);
                for (int i = 0; i < n; ++i)
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        // The right channel is the same noise scaled by -0.5, so both channels
                        // carry the bad samples.
                        view.setSample (ch, i, in[(size_t) (start + i)] * (ch == 0 ? 1.0f : -0.5f));
                        // The LFO moves slowly, by 0.002 rad per sample, and the channels are 1
                        // rad apart, so the coefficients differ on every sample and between
                        // channels.
                        lfoView.setSample (ch, i, 0.5f + 0.5f * std::sin (0.002f * (float) (start + i) + (float) ch));
                    }

                section.process (view, lfoView, lfoView, 0.9f, 0.3f);
                for (int ch = 0; ch < 2; ++ch)
                    out[(size_t) ch].insert (out[(size_t) ch].end(), view.getReadPointer (ch), view.getReadPointer (ch) + n);
                start += n;
            }
            outputs.push_back (out);
        }

        // Each block-size case must match the 512-sample case bit for bit, NaN included.
        for (size_t b = 1; b < outputs.size(); ++b)
            for (size_t ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < (size_t) total; ++i)
                {
                    const auto y = outputs[b][ch][i], want = outputs[0][ch][i];
                    ASSERT_TRUE (y == want || (std::isnan (y) && std::isnan (want)))
                        << "type " << type << ", block size case " << b << ", channel " << ch << ", sample " << i;
                }

        // A bad input passes out as it came (the blend's dry part); every other sample stays finite, and
        // bounded before the bad inputs and again at the end.
        float peak = 0.0f, lastPeak = 0.0f;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < (size_t) total; ++i)
            {
                // These are the bad inputs themselves, which reach the output through the dry part
                // of the blend.
                if (i == 2001 || i == 3002)
                    continue;
                const auto y = outputs[0][ch][i];
                ASSERT_TRUE (std::isfinite (y)) << "type " << type << ", channel " << ch << ", sample " << i;
                if (i < 2001)
                    peak = std::max (peak, std::abs (y));
                // The last 500 samples show whether the filter is audible again after the second
                // bad sample.
                if (i >= (size_t) total - 500)
                    lastPeak = std::max (lastPeak, std::abs (y));
            }
        EXPECT_LT (peak, 1000.0f) << type;
        EXPECT_LT (lastPeak, 1000.0f) << type;
        EXPECT_GT (lastPeak, 0.05f) << type;
    }
}

TEST (FilterSection, UnpreparedOrInactiveSectionPassesAudioUnchanged)
{
    FilterSection unprepared;
    juce::AudioBuffer<float> buffer (2, 64), lfo (2, 64);
    lfo.clear();
    const auto noise = brolt2::test::noise (64, 9, 0.5f);
    buffer.copyFrom (0, 0, noise.data(), 64);
    buffer.copyFrom (1, 0, noise.data(), 64);
    unprepared.process (buffer, lfo, lfo, 0.0f, 0.0f);
    // An unprepared section must leave the buffer exactly as it was. Channel 1 is checked.
    EXPECT_EQ (std::vector<float> (buffer.getReadPointer (1), buffer.getReadPointer (1) + 64), noise);

    SectionRig rig;
    rig.section.active = false;
    rig.section.prepare (44100.0, 480); // snaps the fades: starts inactive without a fade
    const auto in = brolt2::test::noise (480, 10, 0.5f);
    EXPECT_EQ (rig.run (in), in);
}

} // namespace
