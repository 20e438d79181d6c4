#include "PollClock.h"

#if JUCE_LINUX
 #include <sys/timerfd.h>
 #include <unistd.h>

 #include <cstdint>
#endif

namespace vm::pluginCore
{

PollClock::PollClock()
{
    // The message loop whose file descriptors the ticks join exists with the message manager.
    juce::MessageManager::getInstance();

   #if JUCE_LINUX
    timerFd = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);

    if (timerFd >= 0)
    {
        juce::LinuxEventLoop::registerFdCallback (timerFd, [this] (int fd)
        {
            std::uint64_t expirations = 0;

            if (::read (fd, &expirations, sizeof (expirations)) == (ssize_t) sizeof (expirations) && running)
                tick (juce::Time::getMillisecondCounterHiRes(), tickMs * 0.5);
        });
    }
   #endif
}

PollClock::~PollClock()
{
    setRunning (false);

   #if JUCE_LINUX
    if (timerFd >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback (timerFd);
        ::close (timerFd);
    }
   #endif
}

void PollClock::add (Client& client)
{
    clients.add (&client);
    setRunning (true);
}

void PollClock::remove (Client& client)
{
    clients.remove (&client);
    setRunning (! clients.isEmpty());
}

void PollClock::tick (double now, double tolerance)
{
    clients.call ([now, tolerance] (Client& c) { c.pollClockTicked (now, tolerance); });
}

void PollClock::displayFrame()
{
    if (! running)
        return;

    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto sinceLastFrame = now - lastFrameTickMs;

    if (sinceLastFrame < 2.0)
        return;

    lastFrameTickMs = now;

    // The clock's own tick is put off while frames come: pushed back a whole period whenever half of one has
    // passed since it was last set (one system call every other frame at 100 frames a second, not each).
    // Polls due within half a frame run now.
    if (now - lastArmMs >= tickMs * 0.5)
        arm();

    tick (now, juce::jlimit (1.0, tickMs * 0.5, sinceLastFrame * 0.5));
}

void PollClock::arm()
{
    lastArmMs = juce::Time::getMillisecondCounterHiRes();

   #if JUCE_LINUX
    if (timerFd >= 0)
    {
        itimerspec spec {};
        spec.it_interval.tv_nsec = (long) tickMs * 1000000L;
        spec.it_value = spec.it_interval;
        timerfd_settime (timerFd, 0, &spec, nullptr);
        return;
    }
   #endif

    fallbackTimer.startTimer (tickMs);
}

void PollClock::setRunning (bool shouldRun)
{
    if (running == shouldRun)
        return;

    running = shouldRun;

    if (running)
    {
        arm();
        return;
    }

   #if JUCE_LINUX
    if (timerFd >= 0)
    {
        const itimerspec disarmed {};
        timerfd_settime (timerFd, 0, &disarmed, nullptr);
        return;
    }
   #endif

    fallbackTimer.stopTimer();
}

} // namespace vm::pluginCore
