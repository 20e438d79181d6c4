#include "tests/product/editor/LfoPanelTestSupport.h"
#include "tests/product/editor/ProductEditorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

/** The host automates both LFOs' synced divisions and LFO A's waveform (its reserved choices too) from its
    audio thread, block after block, while the message thread opens and closes the product editor again and
    again; rebuilds posted for a panel that is gone by the time they arrive must do nothing. */
TEST (LfoPanelConcurrency, AutomatingTheSyncedDivisionWhileTheEditorComesAndGoesIsSafe)
{
    vm::test::ProductEditorRig rig;
    rig.close();
    auto& processor = rig.processor;
    vm::test::setPlain (processor, "lfo0SyncOrFree", 1.0f);
    vm::test::setPlain (processor, "lfo1SyncOrFree", 1.0f);
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int i = 0; running.load(); ++i)
        {
            vm::test::setPlain (processor, "lfo0SyncedPeriod", (float) (i % 33));
            vm::test::setPlain (processor, "lfo1SyncedPeriod", (float) ((i * 7) % 33));
            vm::test::setPlain (processor, "lfo0Waveform", (float) (i % 8));
            buffer.clear();
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    // Both divisions move every block and each round lasts two blocks, so every close leaves rebuilds
    // pending; sixteen editors keep the sanitizer run to a few seconds.
    for (int round = 0; round < 16; ++round)
    {
        rig.open();
        auto& panel = rig.editor->getMainComponent().lfoControlsComponent;
        const auto start = blocks.load();
        while (blocks.load() < start + 2)
            vm::test::pumpMessages (1);
        panel.timerCallback();

        // Closed with rebuilds still on their way; the next turn of the loop delivers them.
        rig.close();
        vm::test::pumpMessages (1);
    }

    running = false;
    audio.join();
    processor.releaseResources();

    // Once the automation stops, a new editor's menus show where it left the divisions.
    rig.open();
    auto& panel = rig.editor->getMainComponent().lfoControlsComponent;
    for (auto* knob : { &panel.lfoAControls.syncedRateKnob, &panel.lfoBControls.syncedRateKnob })
    {
        const auto index = (int) vm::test::getPlain (processor, knob->parameterIds[0]);
        EXPECT_EQ (vm::test::tickedMenuEntry (knob->menu), vm::test::divisionMenuEntry (index));
    }
}

} // namespace
