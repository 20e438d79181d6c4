#if defined (__linux__) || defined (__FreeBSD__) || defined (__NetBSD__) || defined (__OpenBSD__)
 // The X11 declarations and JUCE's X11 helpers, so the active window can be read on JUCE's own connection.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "framework/editor/ForegroundProcessCheck.h"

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
bool ForegroundProcessCheck::isActiveWindowOfThisProcess (void* displayHandle, unsigned long activeWindowHolder)
{
    using namespace juce::XWindowSystemUtilities;
    auto* display = static_cast<::Display*> (displayHandle);

    if (display == nullptr || activeWindowHolder == 0)
        return true;

    ScopedXLock xLock;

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

    GetXProperty pid (display, activeWindow, pidAtom, 0, 1, false, XA_CARDINAL);

    if (! pid.success || pid.data == nullptr || pid.numItems == 0 || pid.actualFormat != 32)
        return true;

    return *reinterpret_cast<unsigned long*> (pid.data) == (unsigned long) ::getpid();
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
    ::Window root = None;
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        root = juce::X11Symbols::getInstance()->xDefaultRootWindow (display);
    }

    return isActiveWindowOfThisProcess (display, (unsigned long) root);
   #else
    return true;
   #endif
}

} // namespace vm::pluginCore
