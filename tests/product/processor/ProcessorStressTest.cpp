/*
 * Drives the processor with random audio, random block sizes and random automation at seven sample
 * rates, and checks that every output sample is finite and within ±4. It then measures the dry
 * path's impulse delay against the reported latency and processes one block twice the prepared
 * size. The fixture owns a two-channel storage buffer of the prepared size; process() wraps its
 * first n samples in a view, runs the processor, and advances the test play head by n so host time
 * follows the samples done. A second test checks sample-exact latency on a block longer than the
 * prepared one.
 */
#include "product/processor/PluginAudioProcessor.h"
#include "support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr int maxBlock = 2048;

// Each sample rate gets its own fixed seed, so every case repeats exactly.
struct StressCase { double rate; juce::int64 seed; };

class ProcessorStress : public ::testing::TestWithParam<StressCase>
{
protected:
    vm::Brolt2::PluginAudioProcessor processor;
    brolt2::test::TestPlayHead playHead;
    juce::AudioBuffer<float> storage { 2, maxBlock };
    juce::MidiBuffer midi;

    void setParam (const juce::String& id, float plainValue)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    void process (int n)
    {
        // A view over storage's channel pointers n samples long, so blocks of any size up to
        // maxBlock reuse one allocation.
        juce::AudioBuffer<float> view (storage.getArrayOfWritePointers(), 2, n);
        processor.processBlock (view, midi);
        playHead.advance (n);
    }

    /** Feeds silence, then an impulse, through the dry path alone and returns where it comes out. */
    int measureDryDelay()
    {
        // Wet off and dry on at 0 dB, so the output is just the delayed input.
        setParam ("wetEnabled", 0.0f);
        setParam ("dryEnabled", 1.0f);
        setParam ("dry", 0.0f);

        // Let the level ramps and any state settle.
        for (int i = 0; i < 40; ++i)
        {
            // Forty silent blocks of 512 samples; storage is cleared every time because
            // processBlock writes its output back into it.
            storage.clear();
            process (512);
        }

        const int n = maxBlock;
        storage.clear();
        // A unit impulse at sample 0 of both channels; the index of channel 0's largest output
        // magnitude is the delay, and -1 means the output stayed silent.
        storage.setSample (0, 0, 1.0f);
        storage.setSample (1, 0, 1.0f);
        process (n);

        int peak = -1;
        float best = 0.0f;
        for (int i = 0; i < n; ++i)
            if (std::abs (storage.getSample (0, i)) > best)
            {
                best = std::abs (storage.getSample (0, i));
                peak = i;
            }
        return peak;
    }
};

TEST_P (ProcessorStress, RandomAutomationKeepsTheOutputFiniteBoundedAndLatencyTrue)
{
    // Every automation value, block size and input sample comes from this one seeded generator, so
    // the trace is enough to replay a failure.
    const auto [rate, seed] = GetParam();
    juce::Random random (seed);
    SCOPED_TRACE ("seed " + std::to_string (seed) + ", rate " + std::to_string (rate));

    processor.initialise();
    processor.setPlayHead (&playHead);
    playHead.sampleRate = rate;
    processor.setPlayConfigDetails (2, 2, rate, maxBlock);
    processor.prepareToPlay (rate, maxBlock);

    const auto& params = processor.getParameters();
    int samplesDone = 0;

    // Runs about one second of audio at the case's rate.
    while (samplesDone < (int) rate)
    {
        // Random automation of a random handful of parameters, now and then a new oversampling choice.
        for (int k = random.nextInt (6); --k >= 0;)
        {
            auto* p = params[random.nextInt (params.size())];
            // A draw that lands on oversampling is applied only one time in eight; any other
            // parameter is set every time.
            if (p->getName (64) != "Oversampling" || random.nextInt (8) == 0)
                p->setValueNotifyingHost (random.nextFloat());
        }

        // One block in four is tiny (1 to 7 samples); the rest are 1 to maxBlock samples.
        const auto n = random.nextInt (4) == 0 ? 1 + random.nextInt (7) : 1 + random.nextInt (maxBlock);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                // Input is mostly within ±1, with one sample in twenty scaled to ±100; rare NaN
                // and infinity samples test that such input never reaches the output.
                float x = (random.nextFloat() * 2.0f - 1.0f) * (random.nextInt (20) == 0 ? 100.0f : 1.0f);
                if (random.nextInt (5000) == 0)
                    x = std::numeric_limits<float>::quiet_NaN();
                else if (random.nextInt (5000) == 0)
                    x = std::numeric_limits<float>::infinity();
                storage.setSample (ch, i, x);
            }

        process (n);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const auto y = storage.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (y)) << "channel " << ch << " sample " << samplesDone + i;
                ASSERT_LE (std::abs (y), 4.0f) << "channel " << ch << " sample " << samplesDone + i;
            }

        samplesDone += n;
    }

    // After the automation, the delay measured on the dry path must equal the latency reported to
    // the host, whatever oversampling setting the run left.
    EXPECT_EQ (measureDryDelay(), processor.getLatencySamples());

    // Then a block twice the prepared size, with everything still randomised.
    for (auto* p : params)
        if (p->getName (64) != "Oversampling")
            p->setValueNotifyingHost (random.nextFloat());
    juce::AudioBuffer<float> large (2, 2 * maxBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < large.getNumSamples(); ++i)
            large.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    // 4096 samples against 2048 prepared, with no new prepareToPlay.
    processor.processBlock (large, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < large.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (large.getSample (ch, i)) && std::abs (large.getSample (ch, i)) <= 4.0f);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, ProcessorStress, ::testing::Values (
    StressCase { 22050.0, 1 }, StressCase { 44100.0, 2 }, StressCase { 48000.0, 3 }, StressCase { 88200.0, 4 },
    StressCase { 96000.0, 5 }, StressCase { 176400.0, 6 }, StressCase { 192000.0, 7 }),
    [] (const auto& testCase) { return std::to_string ((int) testCase.param.rate) + "Hz"; });

} // namespace

namespace
{
// Some hosts send a block longer than the size they prepared with; it must be processed like any other.
TEST (ProcessorBlockSize, ABlockLongerThanPreparedIsProcessedCorrectly)
{
    vm::Brolt2::PluginAudioProcessor processor;
    processor.initialise();
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    auto set = [&] (const char* id, float v) { auto* p = processor.parameters.getParameter (id); p->setValueNotifyingHost (p->convertTo0to1 (v)); };
    set ("wetEnabled", 0.0f);
    set ("dry", 0.0f);
    // Oversampling choice index 2; the expected latency of 7 samples below belongs to this
    // setting.
    set ("oversampling", 2.0f);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 4096);
    // Ten silent blocks of the prepared size run first, through 256-sample views of the large
    // buffer.
    for (int i = 0; i < 10; ++i)
    {
        buffer.clear();
        juce::AudioBuffer<float> small (buffer.getArrayOfWritePointers(), 2, 256);
        processor.processBlock (small, midi);
    }

    // Two rounds, so the second also checks the state left behind by a long block.
    for (int round = 0; round < 2; ++round)
    {
        buffer.clear();
        // Opposite-sign impulses on the two channels show whether the channels get swapped or
        // mixed.
        buffer.setSample (0, 100, 1.0f);
        buffer.setSample (1, 100, -1.0f);
        processor.processBlock (buffer, midi);

        const auto latency = processor.getLatencySamples();
        EXPECT_EQ (latency, 7);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
            // Exact equality: at 0 dB the dry path must give back each impulse unchanged, shifted
            // by the latency, with zeros everywhere else.
            EXPECT_FLOAT_EQ (buffer.getSample (0, i), i == 100 + latency ? 1.0f : 0.0f) << "sample " << i;
            EXPECT_FLOAT_EQ (buffer.getSample (1, i), i == 100 + latency ? -1.0f : 0.0f) << "sample " << i;
        }
    }
}
} // namespace
