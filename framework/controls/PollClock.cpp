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
                tick();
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

void PollClock::tick()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    clients.call ([now] (Client& c) { c.pollClockTicked (now); });
}

void PollClock::setRunning (bool shouldRun)
{
    if (running == shouldRun)
        return;

    running = shouldRun;

   #if JUCE_LINUX
    if (timerFd >= 0)
    {
        itimerspec spec {};

        if (running)
        {
            spec.it_interval.tv_nsec = (long) tickMs * 1000000L;
            spec.it_value = spec.it_interval;
        }

        timerfd_settime (timerFd, 0, &spec, nullptr);
        return;
    }
   #endif

    if (running)
        fallbackTimer.startTimer (tickMs);
    else
        fallbackTimer.stopTimer();
}

} // namespace vm::pluginCore
