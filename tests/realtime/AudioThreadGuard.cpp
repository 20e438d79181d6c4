#include "AudioThreadGuard.h"

#if defined (_WIN32)
 #include <windows.h>
 #include <pthread.h>

 #include <atomic>
 #include <cstring>
#else
 #include <dlfcn.h>
 #include <pthread.h>

 #include <cstdlib>
#endif

namespace
{
#if defined (_WIN32)
// MinGW's thread_local variables are allocated on a thread's first use of them, which would come back
// here: the counting thread is known by its id instead, and only it touches the counts.
std::atomic<DWORD> countingThread { 0 };
std::size_t allocationCount = 0;
std::size_t lockCount = 0;

inline bool isCounting() noexcept        { return countingThread.load (std::memory_order_relaxed) == GetCurrentThreadId(); }
inline void setCounting (bool on) noexcept { countingThread = on ? GetCurrentThreadId() : 0; }
#else
thread_local bool counting = false;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t lockCount = 0;

inline bool isCounting() noexcept        { return counting; }
inline void setCounting (bool on) noexcept { counting = on; }
#endif

inline void noteAllocation() noexcept
{
    if (isCounting())
        ++allocationCount;
}

inline void noteLock() noexcept
{
    if (isCounting())
        ++lockCount;
}
} // namespace

#if defined (_WIN32)
// The program links everything statically (JUCE, the plug-in's code, the C++ runtime), so every call it
// makes to the C runtime's heap and to the system's locks goes through its own import table: the entries
// are pointed at counting functions before main runs. std::mutex is winpthreads' own code, linked in; the
// linker hands its callers to the counting function (-Wl,--wrap=pthread_mutex_lock).
namespace
{
template <typename Function>
struct Hook
{
    const char* name;
    Function replacement;
    Function original = nullptr;
};

Hook<void* (__cdecl*) (size_t)> mallocHook { "malloc", [] (size_t n) { noteAllocation(); return mallocHook.original (n); } };
Hook<void* (__cdecl*) (size_t, size_t)> callocHook { "calloc", [] (size_t n, size_t size) { noteAllocation(); return callocHook.original (n, size); } };
Hook<void* (__cdecl*) (void*, size_t)> reallocHook { "realloc", [] (void* p, size_t n) { noteAllocation(); return reallocHook.original (p, n); } };
Hook<void* (__cdecl*) (size_t, size_t)> alignedHook { "_aligned_malloc", [] (size_t n, size_t a) { noteAllocation(); return alignedHook.original (n, a); } };
Hook<LPVOID (WINAPI*) (HANDLE, DWORD, SIZE_T)> heapHook { "HeapAlloc", [] (HANDLE h, DWORD f, SIZE_T n) -> LPVOID { noteAllocation(); return heapHook.original (h, f, n); } };
Hook<void (WINAPI*) (LPCRITICAL_SECTION)> sectionHook { "EnterCriticalSection", [] (LPCRITICAL_SECTION c) { noteLock(); sectionHook.original (c); } };
Hook<void (WINAPI*) (PSRWLOCK)> exclusiveHook { "AcquireSRWLockExclusive", [] (PSRWLOCK l) { noteLock(); exclusiveHook.original (l); } };
Hook<void (WINAPI*) (PSRWLOCK)> sharedHook { "AcquireSRWLockShared", [] (PSRWLOCK l) { noteLock(); sharedHook.original (l); } };

template <typename Function>
bool redirect (const char* name, ULONG_PTR& slot, Hook<Function>& hook)
{
    if (std::strcmp (name, hook.name) != 0)
        return false;

    DWORD protection = 0;
    VirtualProtect (&slot, sizeof (slot), PAGE_READWRITE, &protection);
    hook.original = reinterpret_cast<Function> (slot);
    slot = reinterpret_cast<ULONG_PTR> (hook.replacement);
    VirtualProtect (&slot, sizeof (slot), protection, &protection);
    return true;
}

const bool importsRedirected = []
{
    auto* base = reinterpret_cast<BYTE*> (GetModuleHandleW (nullptr));
    const auto* headers = reinterpret_cast<IMAGE_NT_HEADERS*> (base + reinterpret_cast<IMAGE_DOS_HEADER*> (base)->e_lfanew);
    const auto& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];

    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*> (base + imports.VirtualAddress); library->Name != 0; ++library)
    {
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*> (base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*> (base + library->FirstThunk);

        for (; names->u1.AddressOfData != 0; ++names, ++slots)
        {
            if (IMAGE_SNAP_BY_ORDINAL (names->u1.Ordinal))
                continue;

            const auto* name = reinterpret_cast<const char*> (reinterpret_cast<IMAGE_IMPORT_BY_NAME*> (base + names->u1.AddressOfData)->Name);
            auto& slot = slots->u1.Function;
            (void) (redirect (name, slot, mallocHook) || redirect (name, slot, callocHook) || redirect (name, slot, reallocHook)
                    || redirect (name, slot, alignedHook) || redirect (name, slot, heapHook) || redirect (name, slot, sectionHook)
                    || redirect (name, slot, exclusiveHook) || redirect (name, slot, sharedHook));
        }
    }

    return true;
}();
} // namespace

extern "C" int __real_pthread_mutex_lock (pthread_mutex_t*);
extern "C" int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
{
    noteLock();
    return __real_pthread_mutex_lock (mutex);
}

#else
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

    noteLock();
    return real (mutex);
}
#endif

namespace brolt2::test
{

AudioThreadGuard::AudioThreadGuard()
{
    allocationCount = 0;
    lockCount = 0;
    setCounting (true);
}

AudioThreadGuard::~AudioThreadGuard()
{
    setCounting (false);
}

AudioThreadCounts AudioThreadGuard::counts() const
{
    return { allocationCount, lockCount };
}

} // namespace brolt2::test
