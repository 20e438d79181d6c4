#if defined (__linux__) || defined (__FreeBSD__) || defined (__NetBSD__) || defined (__OpenBSD__)
 // The X11 declarations and JUCE's X11 helpers, so the active window can be read on JUCE's own connection.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "framework/editor/ForegroundProcessCheck.h"

#include "framework/editor/WindowChangeWatch.h"

#include <map>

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

    /** Whether the active window is of this process, and the watch's count of active-window changes it was
        read at (0: ask again next time). */
    bool processAnswer = true;
    std::uint64_t processAnsweredAtChanges = 0;

    /** The answer for an editor's window while another process's window is active (whether that window holds
        it), with the counts of active-window changes and of that editor window's moves it was read at. One
        for each watched editor window, so that several open editors do not ask in turn. */
    struct WindowAnswer
    {
        bool held = false;
        std::uint64_t atChanges = 0, atMoves = 0;
    };

    std::map<::Window, WindowAnswer> windowAnswers;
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

    // While a watch hears the active window change, the last reading of its process holds until it does.
    // Where another process's window is active, the answer for an editor's window (whether that window holds
    // it) holds, for each watched editor window, until then or until the watch hears that editor's window or
    // one holding it move or change parent.
    const auto* watch = activeWindowHolderForTesting() == None ? WindowChangeWatch::getListening() : nullptr;
    const auto changes = watch != nullptr ? watch->getActiveWindowChanges() : 0;
    const auto moves = watch != nullptr && window != None ? watch->getMoves (editorWindow) : 0;

    if (changes == 0 || changes != readings.processAnsweredAtChanges || readings.display != display)
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        auto holder = activeWindowHolderForTesting();

        if (holder == None)
            holder = juce::X11Symbols::getInstance()->xDefaultRootWindow (display);

        bool lasts = false;
        readings.processAnswer = readActiveWindow (display, (unsigned long) holder, lasts);
        readings.processAnsweredAtChanges = lasts ? changes : 0;
    }

    if (readings.processAnswer || window == None)
        return readings.processAnswer;

    auto& answers = readings.windowAnswers;

    // (Only answers read while the watch listened and watched the window are kept: neither count is 0.)
    if (const auto kept = answers.find (window);
        kept != answers.end() && kept->second.atChanges == changes && kept->second.atMoves == moves)
        return kept->second.held;

    // A host that runs the plug-in in a process of its own holds the editor's window in one of its windows.
    const auto held = [&]
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        return isWithin (display, window, readings.activeWindow);
    }();

    // Kept for watched windows only, and only while current: nothing grows as editors open and close.
    for (auto it = answers.begin(); it != answers.end();)
    {
        const auto current = watch != nullptr && it->second.atChanges == changes
                          && watch->getMoves ((void*) (juce::pointer_sized_uint) it->first) != 0;
        it = current ? std::next (it) : answers.erase (it);
    }

    if (changes != 0 && moves != 0)
        answers[window] = { held, changes, moves };

    return held;
   #else
    return true;
   #endif
}

} // namespace vm::pluginCore
