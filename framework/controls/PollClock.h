#pragma once

#include <juce_events/juce_events.h>

namespace vm::pluginCore
{

/** One clock for the polls of every editor in the process (PollTimer): the polls that fall due together
    run in one tick, so that all of them wake the process about 30 times a second in all, not each on its
    own. On Linux the ticks come from a timerfd that the message loop (in a plug-in, the host's run loop)
    watches beside its other file descriptors: one wake-up of the message thread per tick, where a
    juce::Timer adds its timer thread's wake-ups and a posted message. Elsewhere a juce::Timer ticks.
    The clock runs only while a client is added. Message thread only; share it through
    juce::SharedResourcePointer. */
class PollClock
{
public:
    /** The tick period: the shortest poll interval in use (the LFO LEDs'). */
    static constexpr int tickMs = 33;

    class Client
    {
    public:
        virtual ~Client() = default;

        /** Called on every tick while the client is added, with the tick's time
            (juce::Time::getMillisecondCounterHiRes) and half the time to the next tick expected, within
            which a poll that falls due is best run now. */
        virtual void pollClockTicked (double nowMs, double toleranceMs) = 0;
    };

    PollClock();
    ~PollClock();

    /** Adding a client that is already added, or removing one that is not, does nothing; both may happen
        inside a tick. */
    void add (Client& client);
    void remove (Client& client);

    /** Ticks the clock from a display frame that wakes the process anyway (a moving knob's): while such
        frames come, the clock's own wake-ups wait, and the polls ride on the frames. Calls less than 2 ms
        after the last frame tick (several knobs on one frame) do nothing. */
    void displayFrame();

private:
    void tick (double nowMs, double toleranceMs);
    void setRunning (bool shouldRun);
    void arm();

    juce::ListenerList<Client> clients;
    bool running = false;
    int timerFd = -1;
    double lastFrameTickMs = 0.0;
    /** When the clock's own tick was last set to come a period later. */
    double lastArmMs = 0.0;

    struct FallbackTimer final : juce::Timer
    {
        explicit FallbackTimer (PollClock& c) : clock (c) {}
        void timerCallback() override { clock.tick (juce::Time::getMillisecondCounterHiRes(), tickMs * 0.5); }
        PollClock& clock;
    };

    FallbackTimer fallbackTimer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PollClock)
};

} // namespace vm::pluginCore
