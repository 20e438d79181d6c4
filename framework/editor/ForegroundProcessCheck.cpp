#if defined (__linux__) || defined (__FreeBSD__) || defined (__NetBSD__) || defined (__OpenBSD__)
 // The X11 declarations and JUCE's X11 helpers, so the active window can be read on JUCE's own connection.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "framework/editor/ForegroundProcessCheck.h"

#include "framework/editor/WindowChangeWatch.h"

#if JUCE_WINDOWS
 #include <windows.h>
#elif JUCE_LINUX || JUCE_BSD
 #include <unistd.h>
#endif

namespace vm::pluginCore
{

namespace
{
std::function<bool()>& queryOverride()
{
    static std::function<bool()> query;
    return query;
}
} // namespace

void ForegroundProcessCheck::setQueryForTesting (std::function<bool()> query)
{
    queryOverride() = std::move (query);
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** What earlier readings found, so that the polls that ask many times a second cost the X server one round
    trip each: the process of the last active window, since a window's process does not change. (The property
    names' atoms need no keeping: JUCE makes both on its connection, and Xlib keeps the atoms it has seen.) */
struct LinuxReadings
{
    ::Display* display = nullptr;
    unsigned long holder = 0;
    ::Window activeWindow = None;
    bool activeWindowIsOurs = true;

    /** The last answer for the root window, and the watch's count of active-window changes it was read at. */
    bool foregroundAnswer = true;
    std::uint64_t foregroundAnsweredAtChanges = 0;
};

LinuxReadings& linuxReadings()
{
    static LinuxReadings readings;
    return readings;
}
} // namespace

void ForegroundProcessCheck::forgetReadings()
{
    linuxReadings() = {};
}

bool ForegroundProcessCheck::isActiveWindowOfThisProcess (void* displayHandle, unsigned long activeWindowHolder)
{
    bool lastsWhileTheActiveWindowStays = false;
    return readActiveWindow (displayHandle, activeWindowHolder, lastsWhileTheActiveWindowStays);
}

bool ForegroundProcessCheck::readActiveWindow (void* displayHandle, unsigned long activeWindowHolder,
                                               bool& lastsWhileTheActiveWindowStays)
{
    using namespace juce::XWindowSystemUtilities;
    lastsWhileTheActiveWindowStays = true;
    auto* display = static_cast<::Display*> (displayHandle);

    if (display == nullptr || activeWindowHolder == 0)
        return true;

    ScopedXLock xLock;
    auto& readings = linuxReadings();

    if (readings.display != display)
    {
        readings = {};
        readings.display = display;
    }

    const auto activeWindowAtom = Atoms::getIfExists (display, "_NET_ACTIVE_WINDOW");
    const auto pidAtom = Atoms::getIfExists (display, "_NET_WM_PID");

    if (activeWindowAtom == None || pidAtom == None)
        return true;

    ::Window activeWindow = None;
    {
        GetXProperty property (display, (::Window) activeWindowHolder, activeWindowAtom, 0, 1, false, XA_WINDOW);

        if (! property.success || property.data == nullptr || property.numItems == 0 || property.actualFormat != 32)
            return true;

        activeWindow = (::Window) *reinterpret_cast<unsigned long*> (property.data);
    }

    if (activeWindow == None)
        return true;

    if (activeWindow == readings.activeWindow && activeWindowHolder == readings.holder)
        return readings.activeWindowIsOurs;

    GetXProperty pid (display, activeWindow, pidAtom, 0, 1, false, XA_CARDINAL);

    if (! pid.success || pid.data == nullptr || pid.numItems == 0 || pid.actualFormat != 32)
    {
        lastsWhileTheActiveWindowStays = false; // the window may not have named its process yet
        return true;
    }

    readings.holder = activeWindowHolder;
    readings.activeWindow = activeWindow;
    readings.activeWindowIsOurs = *reinterpret_cast<unsigned long*> (pid.data) == (unsigned long) ::getpid();
    return readings.activeWindowIsOurs;
}
#endif

bool ForegroundProcessCheck::isThisProcessInForeground()
{
    if (auto& query = queryOverride())
        return query();

   #if JUCE_WINDOWS
    auto* foreground = ::GetForegroundWindow();

    if (foreground == nullptr)
        return true;

    DWORD processId = 0;
    ::GetWindowThreadProcessId (foreground, &processId);
    return processId == ::GetCurrentProcessId();
   #elif JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return true;

    auto* display = windowSystem->getDisplay();
    auto& readings = linuxReadings();

    // While a watch hears the active window change, the last answer holds until it does.
    const auto* watch = WindowChangeWatch::getListening();
    const auto changes = watch != nullptr ? watch->getActiveWindowChanges() : 0;

    if (changes != 0 && changes == readings.foregroundAnsweredAtChanges && readings.display == display)
        return readings.foregroundAnswer;

    ::Window root = None;
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        root = juce::X11Symbols::getInstance()->xDefaultRootWindow (display);
    }

    bool lasts = false;
    const auto answer = readActiveWindow (display, (unsigned long) root, lasts);
    readings.foregroundAnswer = answer;
    readings.foregroundAnsweredAtChanges = lasts ? changes : 0;
    return answer;
   #else
    return true;
   #endif
}

} // namespace vm::pluginCore
