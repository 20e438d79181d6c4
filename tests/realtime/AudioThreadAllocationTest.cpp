#include "AudioThreadGuard.h"

#include "product/processor/PluginAudioProcessor.h"
#include "support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace
{
using brolt2::test::AudioThreadGuard;

constexpr int maxBlock = 1024;

/** A prepared processor driven the way a host drives it, with preallocated buffers. */
struct RealtimeFixture : public ::testing::Test
{
    vm::Brolt2::PluginAudioProcessor processor;
    brolt2::test::TestPlayHead playHead;
    juce::AudioBuffer<float> storage { 2, maxBlock };
    juce::MidiBuffer midi;
    juce::Random random { 20261214 };

    void prepare (double rate, int block = maxBlock)
    {
        // A host's message thread has long been running when audio starts, and has asked the toolkit which
        // thread it is (under a mutex that winpthreads sets up, allocating, when it is first locked).
        (void) juce::MessageManager::existsAndIsCurrentThread();

        if (! initialised)
            processor.initialise();
        initialised = true;
        processor.setPlayHead (&playHead);
        playHead.sampleRate = rate;
        processor.setPlayConfigDetails (2, 2, rate, block);
        processor.prepareToPlay (rate, block);
    }

    bool initialised = false;

    void fillNoise (int n)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                storage.setSample (ch, i, random.nextFloat() * 1.6f - 0.8f);
    }

    void setParam (const juce::String& id, float plainValue)
    {
        auto* p = processor.parameters.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    void randomiseAll()
    {
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (random.nextFloat());
    }

    /** Runs one block under the guard and checks that it neither allocated nor (unless the latency
        changed, which the toolkit reports under its listener lock) locked. */
    void processCountedBlock (int n, bool bypassed = false)
    {
        fillNoise (n);
        juce::AudioBuffer<float> view (storage.getArrayOfWritePointers(), 2, n);
        const auto latencyBefore = processor.getLatencySamples();
        brolt2::test::AudioThreadCounts counts;
        {
            AudioThreadGuard guard;
            if (bypassed)
                processor.processBlockBypassed (view, midi);
            else
                processor.processBlock (view, midi);
            counts = guard.counts();
        }
        playHead.advance (n);

        EXPECT_EQ (counts.allocations, 0u) << "block of " << n << (bypassed ? " (bypassed)" : "");
        if (processor.getLatencySamples() == latencyBefore)
        {
            EXPECT_EQ (counts.locks, 0u) << "block of " << n << (bypassed ? " (bypassed)" : "");
        }
    }
};

TEST_F (RealtimeFixture, ProcessingNeverAllocatesAcrossModesBlockSizesAndBypass)
{
    prepare (48000.0);

    // Every discrete setting in turn, each with every stage on and modulated.
    for (int oversampling = 0; oversampling < 4; ++oversampling)
        for (int filterType = 0; filterType < 4; ++filterType)
            for (int position = 0; position < 2; ++position)
                for (int comp = 0; comp < 4; ++comp)
                {
                    randomiseAll();
                    setParam ("oversampling", (float) oversampling);
                    setParam ("filterType", (float) filterType);
                    setParam ("filterPosition", (float) position);
                    setParam ("filterEnabled", 1.0f);
                    setParam ("compEnabled", (comp & 1) ? 1.0f : 0.0f);
                    setParam ("compPhat", (comp & 2) ? 1.0f : 0.0f);
                    setParam ("wetEnabled", 1.0f);

                    for (int b = 0; b < 3; ++b)
                        processCountedBlock (1 + random.nextInt (maxBlock));

                    processCountedBlock (maxBlock);
                    processCountedBlock (1);
                }

    for (int waveform = 0; waveform < 8; ++waveform)
        for (int sync = 0; sync < 2; ++sync)
        {
            setParam ("lfo0Waveform", (float) waveform);
            setParam ("lfo1Waveform", (float) (7 - waveform));
            setParam ("lfo0SyncOrFree", (float) sync);
            setParam ("lfo1SyncOrFree", (float) (1 - sync));
            processCountedBlock (1 + random.nextInt (maxBlock));
        }

    for (int i = 0; i < 8; ++i)
        processCountedBlock (1 + random.nextInt (maxBlock), true);
}

TEST_F (RealtimeFixture, DefaultSettingsAndEveryOversamplingChangeDoNotAllocate)
{
    // A new instance with nothing changed: the drive is unmodulated, so it runs its block form.
    prepare (48000.0);

    for (int b = 0; b < 4; ++b)
        processCountedBlock (b == 0 ? maxBlock : 1 + random.nextInt (maxBlock));

    // Every change of the oversampling choice, from each choice, with the largest block right after it.
    for (int from = 0; from < 4; ++from)
        for (int to = 0; to < 4; ++to)
        {
            if (to == from)
                continue;

            setParam ("oversampling", (float) from);
            processCountedBlock (maxBlock);
            setParam ("oversampling", (float) to);
            processCountedBlock (maxBlock);
            processCountedBlock (1 + random.nextInt (maxBlock));
        }
}

TEST_F (RealtimeFixture, ReprepareWithALargerBlockAtTheSameRateDoesNotAllocate)
{
    // The filter (on by default) and every oversampling choice run in the larger blocks.
    for (int oversampling = 0; oversampling < 4; ++oversampling)
    {
        prepare (48000.0, maxBlock / 4);
        setParam ("oversampling", (float) oversampling);
        setParam ("filterFreqModDepth", oversampling % 2 == 0 ? 0.0f : 40.0f);
        processCountedBlock (maxBlock / 4);
        processCountedBlock (maxBlock / 4);

        prepare (48000.0, maxBlock);
        processCountedBlock (maxBlock);
        processCountedBlock (maxBlock);
    }
}

TEST_F (RealtimeFixture, HostAutomationOnTheAudioThreadDoesNotAllocate)
{
    prepare (44100.0);

    for (int block = 0; block < 64; ++block)
    {
        fillNoise (256);
        juce::AudioBuffer<float> view (storage.getArrayOfWritePointers(), 2, 256);
        std::size_t allocations = 0;
        {
            AudioThreadGuard guard;
            // Automation of every parameter except the oversampling choice, as a host sends it.
            for (auto* p : processor.getParameters())
                if (p->getName (64) != "Oversampling")
                    p->setValueNotifyingHost (random.nextFloat());
            processor.processBlock (view, midi);
            allocations = guard.counts().allocations;
        }
        EXPECT_EQ (allocations, 0u) << "block " << block;
    }
}

TEST_F (RealtimeFixture, TheFirstChangeAfterASaveMarksThePresetModifiedWithoutALock)
{
    prepare (48000.0);
    processor.presetsManager.setDirty (false);

    // The audio thread's first parameter change after a save or load marks the preset modified; the
    // toolkit's own listener locks aside, that must neither lock nor allocate.
    brolt2::test::AudioThreadCounts counts;
    std::thread audio ([&]
    {
        AudioThreadGuard guard;
        processor.presetsManager.setDirty (true);
        counts = guard.counts();
    });
    audio.join();

    EXPECT_TRUE (processor.presetsManager.isDirty());
    EXPECT_EQ (counts.locks, 0u);
    EXPECT_EQ (counts.allocations, 0u);
}

} // namespace

namespace
{
TEST (AudioThreadGuard, SeesAllocationsAndLocksMadeUnderIt)
{
    juce::CriticalSection lock;
    std::mutex mutex;
    mutex.lock();   // set up (winpthreads allocates a mutex on its first lock)
    mutex.unlock();
    brolt2::test::AudioThreadCounts counts;
    {
        AudioThreadGuard guard;
        juce::HeapBlock<float> heap (64);
        asm volatile ("" : : "r" (heap.get()) : "memory");
        auto* p = new int (3);
        asm volatile ("" : : "r" (p) : "memory"); // keep the allocation
        delete p;
        const juce::ScopedLock sl (lock);
        const std::lock_guard<std::mutex> standardLock (mutex);
        counts = guard.counts();
    }
    EXPECT_EQ (counts.allocations, 2u);
    EXPECT_EQ (counts.locks, 2u) << "a JUCE lock and a standard one";
}
} // namespace
