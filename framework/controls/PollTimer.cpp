#include "PollTimer.h"

namespace vm::pluginCore
{

PollTimer::PollTimer (std::function<void()> fn)
    : callback (std::move (fn))
{
}

PollTimer::~PollTimer()
{
    stopTimer();
}

void PollTimer::startTimer (int intervalMs)
{
    interval = juce::jmax (1, intervalMs);
    dueMs = juce::Time::getMillisecondCounterHiRes() + interval;
    clock->add (*this);
}

void PollTimer::stopTimer()
{
    interval = 0;
    clock->remove (*this);
}

void PollTimer::pollClockTicked (double now, double tolerance)
{
    // The tick nearest to the due time: this one, unless the next one would be nearer.
    if (interval <= 0 || now < dueMs - tolerance)
        return;

    // Due times advance by whole intervals, so that the calls keep the interval on average; after a stall
    // (a modal loop, a busy host) they start afresh instead of catching up.
    dueMs += interval;

    if (dueMs < now)
        dueMs = now + interval;

    callback();
}

} // namespace vm::pluginCore
