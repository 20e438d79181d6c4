// State, preset, A/B and randomise actions on the message thread while the audio thread processes and
// a host thread automates: nothing crashes, the output stays finite, and presets-manager listeners are
// only ever called on the message thread. Meant to be run under the sanitizers too.

#include "product/processor/PluginAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using vm::Brolt2::PluginAudioProcessor;

// Counts every presets-manager callback and how many arrive off the message thread; the counters
// are atomic because callbacks may come from any thread.
struct ThreadCheckingListener : vm::pluginCore::PresetsManager::Listener
{
    std::atomic<int> calls { 0 }, offMessageThread { 0 };
    void presetDirtyChanged (bool) override { note(); }
    void presetLoaded (const juce::File&) override { note(); }
    void note()
    {
        ++calls;
        // Also counts a call made while no message manager exists at all.
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++offMessageThread;
    }
};

TEST (StateConcurrency, LoadsSwitchesAndRandomiseWhileAudioAndAutomationRun)
{
    PluginAudioProcessor processor;
    processor.initialise();
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    ThreadCheckingListener listener;
    processor.presetsManager.addListener (&listener);

    // Host state captured once, before the threads start, and restored again in each round.
    juce::MemoryBlock hostState;
    processor.getStateInformation (hostState);

    std::atomic<bool> running { true };
    std::atomic<bool> nonFinite { false };

    // Audio thread: fixed-seed noise in 256-sample blocks until told to stop; a non-finite output
    // sample sets a flag that is checked after the join.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (7);
        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        nonFinite = true;
        }
    });

    // Host thread: automates drive and marks the preset dirty off the message thread, so a
    // listener call made straight from setDirty here would count as off-thread.
    std::thread automation ([&]
    {
        auto* drive = processor.parameters.getParameter ("drive");
        juce::Random random (11);
        while (running.load())
        {
            drive->setValueNotifyingHost (random.nextFloat());
            processor.presetsManager.setDirty (true);
            std::this_thread::yield();
        }
    });

    // Each round runs every message-thread action once, alternating the A/B slot, then pumps the
    // dispatch loop for 5 ms so queued notifications are delivered.
    for (int round = 0; round < 40; ++round)
    {
        processor.randomiser->randomiseParameters();
        processor.switchABState (round % 2 == 0);
        processor.copyABState();
        // Pastes the current state back as text, which runs the text import path.
        processor.presetsManager.applyPastedText (processor.createStateXml (false)->toString());
        processor.setStateInformation (hostState.getData(), (int) hostState.getSize());
        processor.presetsManager.setDirty (false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    // Both threads are stopped and joined before any check, so nothing touches the processor while
    // it is checked.
    running = false;
    audio.join();
    automation.join();

    // A last 50 ms of dispatch delivers notifications still queued, before the listener is
    // removed.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    processor.presetsManager.removeListener (&listener);

    EXPECT_FALSE (nonFinite.load());
    EXPECT_GT (listener.calls.load(), 0);
    EXPECT_EQ (listener.offMessageThread.load(), 0);
}

} // namespace
