#pragma once

#include "framework/controls/PollClock.h"

#include <functional>

namespace vm::pluginCore
{

/** A timer for an editor's polls (the LEDs, the tooltip strip, window checks). Instead of waking the
    process on its own, it runs on the tick of the process's PollClock nearest to the end of each interval:
    its calls come within half a tick (17 ms) of where a juce::Timer's would, once per interval on average,
    and every poll of every open editor shares the clock's wake-ups. Message thread only. */
class PollTimer : private PollClock::Client
{
public:
    explicit PollTimer (std::function<void()> callback);
    ~PollTimer() override;

    /** Starts (or restarts) calls about every intervalMs milliseconds; the first comes after one interval. */
    void startTimer (int intervalMs);
    void stopTimer();

    bool isTimerRunning() const noexcept { return interval > 0; }
    int getTimerInterval() const noexcept { return interval; }

private:
    void pollClockTicked (double nowMs, double toleranceMs) override;

    juce::SharedResourcePointer<PollClock> clock;
    std::function<void()> callback;
    int interval = 0;
    double dueMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PollTimer)
};

} // namespace vm::pluginCore
