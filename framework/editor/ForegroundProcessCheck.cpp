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

    /** The last answer for the root window and the watch's count of active-window changes it was read at;
        unless the process alone gave it, also the editor's window it was read for and the watch's count of
        that window's moves. */
    bool foregroundAnswer = true;
    std::uint64_t foregroundAnsweredAtChanges = 0;
    bool foregroundAnsweredByTheProcess = true;
    ::Window foregroundAnsweredForWindow = None;
    std::uint64_t foregroundAnsweredAtMoves = 0;
};

LinuxReadings& linuxReadings()
{
    static LinuxReadings readings;
    return readings;
}

/** Where tests have the active window named instead of the root window; None for the root window. */
::Window& activeWindowHolderForTesting()
{
    static ::Window holder = None;
    return holder;
}

/** Whether `window` is `ancestor` or lies inside it, asked of the X server one level at a time (the caller
    holds the X lock). */
bool isWithin (::Display* display, ::Window window, ::Window ancestor)
{
    auto* x11 = juce::X11Symbols::getInstance();

    // The depth is bounded: a window tree is never this deep, and the walk must end whatever the server says.
    for (int depth = 0; depth < 64 && window != None; ++depth)
    {
        if (window == ancestor)
            return true;

        ::Window root = None, parent = None;
        ::Window* children = nullptr;
        unsigned int numChildren = 0;

        if (x11->xQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
            return false;

        if (children != nullptr)
            x11->xFree (children);

        if (parent == root)
            return false;

        window = parent;
    }

    return false;
}
} // namespace

void ForegroundProcessCheck::forgetReadings()
{
    linuxReadings() = {};
}

void ForegroundProcessCheck::setActiveWindowHolderForTesting (unsigned long activeWindowHolder)
{
    activeWindowHolderForTesting() = (::Window) activeWindowHolder;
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

    if (activeWindow != readings.activeWindow || activeWindowHolder != readings.holder)
    {
        GetXProperty pid (display, activeWindow, pidAtom, 0, 1, false, XA_CARDINAL);

        if (! pid.success || pid.data == nullptr || pid.numItems == 0 || pid.actualFormat != 32)
        {
            lastsWhileTheActiveWindowStays = false; // the window may not have named its process yet
            return true;
        }

        readings.holder = activeWindowHolder;
        readings.activeWindow = activeWindow;
        readings.activeWindowIsOurs = *reinterpret_cast<unsigned long*> (pid.data) == (unsigned long) ::getpid();
    }

    return readings.activeWindowIsOurs;
}
#endif

bool ForegroundProcessCheck::isThisProcessInForeground (const juce::Component* editor)
{
    if (auto& query = queryOverride())
        return query();

    auto* peer = editor != nullptr ? editor->getPeer() : nullptr;
    auto* editorWindow = peer != nullptr ? peer->getNativeHandle() : nullptr;

   #if JUCE_WINDOWS
    auto* foreground = ::GetForegroundWindow();

    if (foreground == nullptr)
        return true;

    DWORD processId = 0;

    if (::GetWindowThreadProcessId (foreground, &processId) == 0 || processId == 0)
        return true;

    if (processId == ::GetCurrentProcessId())
        return true;

    // A host that runs the plug-in in a process of its own holds the editor's window in one of its windows.
    return editorWindow != nullptr && ::GetAncestor (static_cast<HWND> (editorWindow), GA_ROOT) == foreground;
   #elif JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return true;

    auto* display = windowSystem->getDisplay();
    auto& readings = linuxReadings();
    const auto window = (::Window) (juce::pointer_sized_uint) editorWindow;

    // While a watch hears the active window change, the last answer holds until it does. An answer that
    // holds the editor's window in another process's window holds for that editor's window only, and only
    // while the watch hears that window or one holding it neither move nor change parent.
    const auto* watch = activeWindowHolderForTesting() == None ? WindowChangeWatch::getListening() : nullptr;
    const auto changes = watch != nullptr ? watch->getActiveWindowChanges() : 0;
    const auto moves = watch != nullptr && window != None ? watch->getMoves (editorWindow) : 0;

    if (changes != 0 && changes == readings.foregroundAnsweredAtChanges && readings.display == display
        && (readings.foregroundAnsweredByTheProcess
            || (window == readings.foregroundAnsweredForWindow && moves != 0 && moves == readings.foregroundAnsweredAtMoves)))
        return readings.foregroundAnswer;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto holder = activeWindowHolderForTesting();

    if (holder == None)
        holder = juce::X11Symbols::getInstance()->xDefaultRootWindow (display);

    bool lasts = false;
    const auto ours = readActiveWindow (display, (unsigned long) holder, lasts);

    // A host that runs the plug-in in a process of its own holds the editor's window in one of its windows.
    const auto answer = ours || (window != None && isWithin (display, window, readings.activeWindow));

    readings.foregroundAnswer = answer;
    readings.foregroundAnsweredAtChanges = lasts ? changes : 0;
    readings.foregroundAnsweredByTheProcess = ours;
    readings.foregroundAnsweredForWindow = window;
    readings.foregroundAnsweredAtMoves = moves;
    return answer;
   #else
    return true;
   #endif
}

} // namespace vm::pluginCore
