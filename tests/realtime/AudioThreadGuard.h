#pragma once

// Counts heap allocations and mutex acquisitions made by the calling thread while a guard is active.
// The counting hooks (the C heap and the mutexes: glibc's entry points on Linux, the program's imports on
// Windows) live in AudioThreadGuard.cpp, which is linked only into the real-time test executable.

#include <cstddef>

namespace brolt2::test
{

struct AudioThreadCounts
{
    std::size_t allocations = 0;
    std::size_t locks = 0;
};

/** While alive, allocations and mutex locks made on this thread are counted. */
class AudioThreadGuard
{
public:
    AudioThreadGuard();
    ~AudioThreadGuard();

    AudioThreadCounts counts() const;

    AudioThreadGuard (const AudioThreadGuard&) = delete;
    AudioThreadGuard& operator= (const AudioThreadGuard&) = delete;
};

} // namespace brolt2::test
