#include "AudioThreadGuard.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t lockCount = 0;

inline void noteAllocation() noexcept
{
    if (counting)
        ++allocationCount;
}
} // namespace

// Every heap allocation goes through the C allocator (operator new and JUCE's HeapBlock both end here),
// so the hooks sit on the malloc family and forward to glibc's own entry points.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);

void* malloc (std::size_t size) { noteAllocation(); return __libc_malloc (size); }
void* calloc (std::size_t n, std::size_t size) { noteAllocation(); return __libc_calloc (n, size); }
void* realloc (void* p, std::size_t size) { noteAllocation(); return __libc_realloc (p, size); }
void* memalign (std::size_t alignment, std::size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
void* aligned_alloc (std::size_t alignment, std::size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    auto* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
}

// Every mutex the process takes (JUCE's CriticalSection, std::mutex) goes through here.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using LockFn = int (*) (pthread_mutex_t*);
    static const LockFn real = reinterpret_cast<LockFn> (::dlsym (RTLD_NEXT, "pthread_mutex_lock"));

    if (counting)
        ++lockCount;

    return real (mutex);
}

namespace brolt2::test
{

AudioThreadGuard::AudioThreadGuard()
{
    allocationCount = 0;
    lockCount = 0;
    counting = true;
}

AudioThreadGuard::~AudioThreadGuard()
{
    counting = false;
}

AudioThreadCounts AudioThreadGuard::counts() const
{
    return { allocationCount, lockCount };
}

} // namespace brolt2::test
