#pragma once

#include <csignal>
#include <sys/resource.h>

namespace vm::test
{

/** For its lifetime, no file of the process may grow past a few bytes: a write past the limit is cut
    short or fails, as on a full disk (the signal the limit would raise is ignored meanwhile). */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes = 64)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        active = ::getrlimit (RLIMIT_FSIZE, &previous) == 0;

        if (active)
        {
            auto limited = previous;
            limited.rlim_cur = bytes;
            active = ::setrlimit (RLIMIT_FSIZE, &limited) == 0;
        }
    }

    ~ScopedFileSizeLimit()
    {
        if (active)
            ::setrlimit (RLIMIT_FSIZE, &previous);

        std::signal (SIGXFSZ, previousHandler);
    }

    /** Whether the limit is in force. */
    bool isActive() const noexcept { return active; }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
    bool active = false;

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;
};

} // namespace vm::test
