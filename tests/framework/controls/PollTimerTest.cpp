#include "framework/controls/PollTimer.h"
#include "support/HostEventRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
using vm::pluginCore::PollTimer;

/** Timers of different intervals share the clock's ticks and each keeps its own interval on average; the
    first call comes after one interval, a stopped timer calls no more, and a timer may stop or restart
    itself, or delete another, from its callback. */
TEST (PollTimer, EachTimerKeepsItsIntervalOnTheSharedClock)
{
    struct Probe
    {
        int intervalMs = 0;
        std::vector<double> calls;
        std::unique_ptr<PollTimer> timer;
    };

    std::array<Probe, 4> probes;
    const int intervals[] { 33, 40, 59, 250 };

    for (size_t i = 0; i < probes.size(); ++i)
        probes[i].intervalMs = intervals[i];

    for (auto& p : probes)
        p.timer = std::make_unique<PollTimer> ([&p] { p.calls.push_back (juce::Time::getMillisecondCounterHiRes()); });

    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (auto& p : probes)
    {
        EXPECT_FALSE (p.timer->isTimerRunning());
        p.timer->startTimer (p.intervalMs);
        EXPECT_EQ (p.timer->getTimerInterval(), p.intervalMs);
    }

    vm::test::pumpMessages (1500);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    for (auto& p : probes)
    {
        SCOPED_TRACE (p.intervalMs);
        ASSERT_GE (p.calls.size(), 2u);
        EXPECT_GE (p.calls.front() - start, p.intervalMs - vm::pluginCore::PollClock::tickMs * 0.5 - 1.0);

        // On average one call per interval (a loaded machine may only lose ticks, never add them).
        const auto expected = elapsed / p.intervalMs;
        EXPECT_LE ((double) p.calls.size(), expected + 1.0);
        EXPECT_GE ((double) p.calls.size(), expected * 0.6);
    }

    for (auto& p : probes)
        p.timer->stopTimer();

    const auto callsWhenStopped = probes[0].calls.size();
    vm::test::pumpMessages (150);
    EXPECT_EQ (probes[0].calls.size(), callsWhenStopped);

    // From inside the callbacks: one timer stops itself after three calls, another deletes a third one.
    int selfStopping = 0, deleting = 0, deleted = 0;
    PollTimer* selfStopper = nullptr;
    PollTimer stopper ([&] { if (++selfStopping == 3) selfStopper->stopTimer(); });
    selfStopper = &stopper;
    auto victim = std::make_unique<PollTimer> ([&deleted] { ++deleted; });
    PollTimer killer ([&] { ++deleting; victim.reset(); });
    stopper.startTimer (33);
    victim->startTimer (33);
    killer.startTimer (33);

    vm::test::pumpMessages (400);
    EXPECT_EQ (selfStopping, 3);
    EXPECT_FALSE (stopper.isTimerRunning());
    EXPECT_GE (deleting, 3);
    EXPECT_LE (deleted, 1);
}

/** Display frames that tick the clock (every 10 ms here) take over from its own ticks: each timer still keeps
    its interval on average, called on the frame nearest to its due time. */
TEST (PollTimer, RidesOnDisplayFramesThatTickTheClock)
{
    juce::SharedResourcePointer<vm::pluginCore::PollClock> clock;
    int calls40 = 0, calls59 = 0;
    PollTimer timer40 ([&calls40] { ++calls40; });
    PollTimer timer59 ([&calls59] { ++calls59; });
    timer40.startTimer (40);
    timer59.startTimer (59);

    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (int frame = 0; frame < 100; ++frame)
    {
        vm::test::pumpMessages (10);
        clock->displayFrame();
    }

    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_LE (calls40, elapsed / 40.0 + 1.0);
    EXPECT_GE (calls40, elapsed / 40.0 * 0.6);
    EXPECT_LE (calls59, elapsed / 59.0 + 1.0);
    EXPECT_GE (calls59, elapsed / 59.0 * 0.6);
}

} // namespace
