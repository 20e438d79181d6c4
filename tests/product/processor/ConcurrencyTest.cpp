// The message thread loads presets, switches A/B, undoes, randomises and restores host state while the
// audio thread processes. Run under ThreadSanitizer in CI; in a plain build it still proves that nothing
// crashes and the output stays finite and bounded.

#include "product/processor/PluginAudioProcessor.h"
#include "support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
TEST (ProcessorConcurrency, MessageThreadStateChangesWhileTheAudioThreadProcesses)
{
    vm::Brolt2::PluginAudioProcessor processor;
    processor.initialise();
    brolt2::test::TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    // The channel counts and rate are set before prepareToPlay, so the processor is prepared for
    // stereo at 48 kHz.
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("brolt2-concurrency-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    const auto presetA = folder.getChildFile ("A.vmpreset");
    const auto presetB = folder.getChildFile ("B.vmpreset");

    // Two seeded random parameter sets are saved as presets A and B, so the loads in the loop
    // change real values.
    juce::Random random (7);
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (random.nextFloat());
    ASSERT_TRUE (processor.presetsManager.savePreset (presetA, false));
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (random.nextFloat());
    ASSERT_TRUE (processor.presetsManager.savePreset (presetB, false));

    // Taken after preset B's values are set, this state is restored in round case 4.
    juce::MemoryBlock hostState;
    processor.getStateInformation (hostState);

    std::atomic<bool> running { true };
    std::atomic<bool> outputOk { true };
    std::atomic<int> blocks { 0 };

    // Loops until running is cleared. Any sample that is non-finite or above 4 in magnitude clears
    // outputOk, which is only read after the join.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random noise (3);
        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, noise.nextFloat() - 0.5f);
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)) || std::abs (buffer.getSample (ch, i)) > 4.0f)
                        outputOk = false;
            blocks.fetch_add (1);
        }
    });

    // Sixty rounds cycle through six message-thread actions, ten times each. The message loop runs
    // for 2 ms after each action so that queued asynchronous work is carried out.
    for (int round = 0; round < 60; ++round)
    {
        switch (round % 6)
        {
            case 0: processor.presetsManager.loadPresetFile (presetA, &processor.undoManager); break;
            case 1: processor.switchABState (! processor.isABStateA); break;
            case 2: processor.undoManager.undo(); break;
            case 3: processor.undoManager.beginNewTransaction(); processor.randomiser->randomiseParameters(); break;
            case 4: processor.setStateInformation (hostState.getData(), (int) hostState.getSize()); break;
            case 5: processor.presetsManager.loadPresetFile (presetB, &processor.undoManager); processor.copyABState(); break;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    // Keep going until the audio thread has certainly overlapped the changes.
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    // Stops at 200 audio blocks or after 5 seconds, whichever comes first.
    while (blocks.load() < 200 && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // The audio thread is joined before the folder is deleted and before the processor is
    // destroyed at the end of the scope.
    running = false;
    audio.join();
    folder.deleteRecursively();

    // Only one block is required, because the wait above may end on its timeout.
    EXPECT_GE (blocks.load(), 1);
    EXPECT_TRUE (outputOk.load());
}
} // namespace
