#pragma once

// A host's audio thread for concurrency tests: blocks processed one after another on a thread of its own.

#include <JuceHeader.h>

#include <atomic>
#include <functional>
#include <thread>

namespace brolt2::test
{

/** Processes silent stereo blocks of the processor until stopped or destroyed, calling beforeBlock with the
    block's number first (a host automating parameters from its audio thread). The processor must be
    prepared for blockSize. */
class HostAudioThread
{
public:
    HostAudioThread (juce::AudioProcessor& processor, int blockSize, std::function<void (int)> beforeBlock = {})
        : thread ([this, &processor, blockSize, before = std::move (beforeBlock)]
          {
              juce::AudioBuffer<float> buffer (2, blockSize);
              juce::MidiBuffer midi;

              for (int i = 0; running.load(); ++i)
              {
                  if (before)
                      before (i);

                  buffer.clear();
                  processor.processBlock (buffer, midi);
                  blocks.fetch_add (1);
              }
          })
    {
    }

    ~HostAudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    /** Runs the message loop until the thread has processed `count` more blocks. */
    void pumpMessagesForBlocks (int count)
    {
        const auto start = blocks.load();
        while (blocks.load() < start + count)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

private:
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (HostAudioThread)
};

} // namespace brolt2::test
