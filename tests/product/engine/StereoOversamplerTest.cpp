/*
 * Checks that StereoOversampler matches juce::dsp::Oversampling<float> bit for bit, in both
 * latency and samples, for factors 2, 4 and 8. compare() feeds identical copies of one signal to
 * the reference and to StereoOversampler, block by block, and counts differing samples after
 * upsampling and again after downsampling. A tanh shaper is applied between the two stages. A
 * second test poisons every state with NaNs and checks that reset() brings back exactly the output
 * of a fresh oversampler.
 */
#include "product/engine/StereoOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using vm::Brolt2::StereoOversampler;
using Reference = juce::dsp::Oversampling<float>;

std::unique_ptr<Reference> makeReference (int exponent, size_t maxBlock)
{
    // The arguments ask for two channels, factor 2^exponent, half-band polyphase IIR filters, no
    // maximum quality and integer latency. initProcessing must run before any block is processed,
    // with the largest block that will be passed.
    auto reference = std::make_unique<Reference> (2, (size_t) exponent, Reference::filterHalfBandPolyphaseIIR, false, true);
    reference->setUsingIntegerLatency (true);
    reference->initProcessing (maxBlock);
    return reference;
}

bool sameBits (float a, float b)
{
    // Compares the stored bits, so identical NaNs count as equal and +0.0 and -0.0 count as
    // different, unlike ==.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// Something nonlinear between up and down, as the drive does.
void shape (juce::dsp::AudioBlock<float> block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            block.setSample ((int) ch, (int) i, std::tanh (3.0f * block.getSample ((int) ch, (int) i)));
}

struct Mismatches
{
    // Each counter adds one per channel sample that differs in any bit: up over the oversampled
    // samples, down over the n samples per block.
    int up = 0, down = 0;
};

// Runs the same stereo signal through both in blocks of the given sizes (cycled) and counts the samples
// that differ in any bit, upsampled and downsampled.
Mismatches compare (int exponent, const std::vector<int>& blockSizes, const juce::AudioBuffer<float>& signal,
                    bool mono = false)
{
    const auto maxBlock = (size_t) *std::max_element (blockSizes.begin(), blockSizes.end());
    auto reference = makeReference (exponent, maxBlock);
    StereoOversampler ours (exponent);
    ours.initProcessing (maxBlock);

    const auto channels = mono ? 1 : 2;
    juce::AudioBuffer<float> a (channels, (int) maxBlock), b (channels, (int) maxBlock);
    Mismatches result;
    size_t blockIndex = 0;

    for (int start = 0; start < signal.getNumSamples();)
    {
        // The pattern is cycled, and the last block is clipped to what remains. For example, {2,
        // 5} over 24000 samples ends with blocks 2 and then min(5, 2) = 2.
        const auto n = std::min (blockSizes[blockIndex++ % blockSizes.size()], signal.getNumSamples() - start);

        for (int ch = 0; ch < channels; ++ch)
        {
            // Both oversamplers work in place, so each needs its own copy of the same input.
            a.copyFrom (ch, 0, signal, ch, start, n);
            b.copyFrom (ch, 0, signal, ch, start, n);
        }

        juce::dsp::AudioBlock<float> blockA (a.getArrayOfWritePointers(), (size_t) channels, (size_t) n);
        juce::dsp::AudioBlock<float> blockB (b.getArrayOfWritePointers(), (size_t) channels, (size_t) n);

        // Each call returns a block over that oversampler's own upsampled storage, n times the
        // factor long. The two lengths must agree before the samples are compared.
        auto upA = reference->processSamplesUp (blockA);
        auto upB = ours.processSamplesUp (blockB);
        EXPECT_EQ (upA.getNumSamples(), upB.getNumSamples());

        for (int ch = 0; ch < channels; ++ch)
            for (size_t i = 0; i < upA.getNumSamples(); ++i)
                result.up += sameBits (upA.getSample (ch, (int) i), upB.getSample (ch, (int) i)) ? 0 : 1;

        // Only the channels in use are shaped, so the mono run leaves the reference's second
        // channel alone.
        shape (upA.getSubsetChannelBlock (0, (size_t) channels));
        shape (upB.getSubsetChannelBlock (0, (size_t) channels));
        // Downsampling writes back into a and b, and those buffers are what the next loop
        // compares.
        reference->processSamplesDown (blockA);
        ours.processSamplesDown (blockB);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                result.down += sameBits (a.getSample (ch, i), b.getSample (ch, i)) ? 0 : 1;

        start += n;
    }

    return result;
}

juce::AudioBuffer<float> testSignal (int numSamples)
{
    // A sine sweep on the left, noise on the right, both with a quiet tail that lets the filter states
    // decay through the flush-to-zero threshold.
    juce::AudioBuffer<float> signal (2, numSamples);
    // A fixed seed gives the same noise on every run.
    juce::Random random (1234);
    double phase = 0.0;
    // The last quarter is silent. With 24000 samples, that is loud up to sample 18000 and zero for
    // the last 6000.
    const auto loud = numSamples * 3 / 4;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto level = i < loud ? 0.9f : 0.0f;
        // The instantaneous frequency rises linearly from 20 Hz towards 20020 Hz at 48 kHz. The
        // phase is accumulated in double.
        phase += juce::MathConstants<double>::twoPi * (20.0 + 20000.0 * i / numSamples) / 48000.0;
        signal.setSample (0, i, level * (float) std::sin (phase));
        signal.setSample (1, i, level * (random.nextFloat() * 2.0f - 1.0f));
    }

    return signal;
}

//==============================================================================
TEST (StereoOversampler, GivesTheToolkitOversamplersLatencyAndSamplesBitForBit)
{
    const auto signal = testSignal (24000);
    // The patterns cover steady blocks, irregular sizes down to 1, one block longer than the
    // signal's blocks elsewhere, and a tiny alternating pair.
    const std::vector<std::vector<int>> blockPatterns { { 512 }, { 1, 7, 64, 3, 333 }, { 4096 }, { 2, 5 } };

    for (int exponent = 1; exponent <= 3; ++exponent)
    {
        SCOPED_TRACE ("exponent " + std::to_string (exponent));
        EXPECT_EQ (StereoOversampler (exponent).getLatencyInSamples(), makeReference (exponent, 512)->getLatencyInSamples());
        EXPECT_EQ (StereoOversampler (exponent).getOversamplingFactor(), (size_t) 1 << exponent);

        for (const auto& blocks : blockPatterns)
        {
            const auto mismatches = compare (exponent, blocks, signal);
            EXPECT_EQ (mismatches.up, 0);
            EXPECT_EQ (mismatches.down, 0);
        }

        // One-channel blocks go through a reference that was still built for two channels.
        const auto mono = compare (exponent, { 100, 27 }, signal, true);
        EXPECT_EQ (mono.up, 0);
        EXPECT_EQ (mono.down, 0);
    }
}

TEST (StereoOversampler, ResetAfterABlockOfNaNsGivesTheFreshOutputAgain)
{
    const auto signal = testSignal (2048);

    for (int exponent = 1; exponent <= 3; ++exponent)
    {
        StereoOversampler ours (exponent);
        ours.initProcessing (256);
        // The buffer is taken by value and processed in place in 256-sample parts, so signal stays
        // untouched. 2048 is a multiple of 256, so no part is short.
        const auto run = [&ours] (juce::AudioBuffer<float> buffer)
        {
            juce::dsp::AudioBlock<float> block (buffer);
            for (size_t start = 0; start < block.getNumSamples(); start += 256)
            {
                auto part = block.getSubBlock (start, 256);
                ours.processSamplesUp (part);
                ours.processSamplesDown (part);
            }
            return buffer;
        };

        // The run from the freshly initialised state is the baseline.
        const auto first = run (signal);

        // A block of NaNs poisons every state; reset clears them all.
        juce::AudioBuffer<float> poison (2, 256);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (poison.getWritePointer (ch), std::numeric_limits<float>::quiet_NaN(), 256);
        run (poison);

        // After reset, every output sample must match the baseline exactly, so no filter state may
        // keep any trace of the NaNs.
        ours.reset();
        const auto second = run (signal);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                ASSERT_TRUE (sameBits (first.getSample (ch, i), second.getSample (ch, i))) << "exponent " << exponent << " sample " << i;
    }
}

} // namespace
