#include "tests/product/editor/LfoPanelTestSupport.h"
#include "tests/support/HostEventRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using vm::Brolt2::PluginAudioProcessor;

/** The host automates both LFOs' synced divisions from its audio thread, block after block, while the
    message thread opens and closes the LFO panel again and again; rebuilds posted for a panel that is
    gone by the time they arrive must do nothing. */
TEST (LfoPanelConcurrency, AutomatingTheSyncedDivisionWhilePanelsComeAndGoIsSafe)
{
    PluginAudioProcessor processor;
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
            buffer.clear();
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    for (int round = 0; round < 40; ++round)
    {
        auto host = std::make_unique<vm::test::LfoPanelHost> (processor);
        const auto start = blocks.load();
        while (blocks.load() < start + 2)
            vm::test::pumpMessages (1);
        host->panel.timerCallback();

        // Closed with rebuilds still on their way; the next turn of the loop delivers them.
        host.reset();
        vm::test::pumpMessages (1);
    }

    running = false;
    audio.join();
    processor.releaseResources();

    // Once the automation stops, a panel's menus show where it left the divisions.
    vm::test::LfoPanelHost host (processor);
    for (auto* knob : { &host.panel.lfoAControls.syncedRateKnob, &host.panel.lfoBControls.syncedRateKnob })
    {
        const auto index = (int) vm::test::getPlain (processor, knob->parameterIds[0]);
        EXPECT_EQ (vm::test::tickedMenuEntry (knob->menu), vm::test::divisionMenuEntry (index));
    }
}

} // namespace
