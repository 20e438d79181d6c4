#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vm::pluginCore
{

/** Tells whether the host process owns the foreground window, for the editor's host-window watch and
    the tooltip display.

    Windows: the process of `GetForegroundWindow` compared with `GetCurrentProcessId`. Linux: the window
    named by the root window's `_NET_ACTIVE_WINDOW`, whose `_NET_WM_PID` is compared with this process.
    A host that runs its plug-ins in a process of their own (a bridged or sandboxed plug-in) holds the
    editor's window in one of its own windows, which is then the foreground window: the host counts as in
    the foreground too when the foreground window holds the editor's window (on Windows its root window,
    `GetAncestor` with `GA_ROOT`; on Linux the editor's window or one above it in the X tree).
    Where nothing can be read (no foreground window, no display, no such property, a window whose process
    cannot be read) the host counts as in the foreground, so nothing is hidden for lack of information. On
    Linux, while a WindowChangeWatch listens, the answer is kept until it hears the active window change; an
    answer that depends on an editor's window is kept for each window it watches, also until it hears that
    window or one holding it move or change parent, so several open editors ask nothing between changes.
    Message thread only. */
class ForegroundProcessCheck
{
public:
    /** True when there is no foreground window, it belongs to this process, or it holds the window of
        `editor` (a component on the desktop or inside a window that is; none to check the process only). */
    static bool isThisProcessInForeground (const juce::Component* editor = nullptr);

    /** Replaces the platform query (tests); an empty function restores it. */
    static void setQueryForTesting (std::function<bool()> query);

   #if JUCE_LINUX || JUCE_BSD
    /** The Linux reading on its own: `display` is an X11 `Display*` and `activeWindowHolder` the window that
        carries `_NET_ACTIVE_WINDOW` (normally the root window). The process of the last active window is kept
        between readings, so a reading costs one round trip to the X server while the same window stays
        active. */
    static bool isActiveWindowOfThisProcess (void* display, unsigned long activeWindowHolder);

    /** Forgets what earlier readings kept (tests that change a window's process id). */
    static void forgetReadings();

    /** Makes isThisProcessInForeground read `_NET_ACTIVE_WINDOW` from this window instead of the root window,
        and ask each time (tests, whose processes share one screen); 0 restores the root window. */
    static void setActiveWindowHolderForTesting (unsigned long activeWindowHolder);

private:
    /** The reading, and whether its answer holds until another window becomes active (false while the
        active window has not named its process). */
    static bool readActiveWindow (void* display, unsigned long activeWindowHolder, bool& lastsWhileTheActiveWindowStays);
   #endif
};

} // namespace vm::pluginCore
