#pragma once

// Lets a process open real JUCE windows on a virtual display that has no window manager (Xvfb).

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#if ! defined (_WIN32)
 #include <dlfcn.h>
#endif

namespace brolt2::test
{

/** A virtual display without a window manager lacks the window-manager atoms that JUCE looks up without
    creating them, and its X11 peers then set and query window properties with atom 0, which is a fatal X
    error. Interning them before JUCE connects, on a connection kept open while the process uses the display
    (the server forgets atoms when its last client leaves), lets the process open real windows. It also
    reports X errors instead of letting Xlib end the process, as a host does.

    Create it before JUCE's GUI is initialised; release it (or let it go) after. Does nothing without a
    DISPLAY or libX11, and on Windows. */
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
       #if ! defined (_WIN32)
        if (std::getenv ("DISPLAY") == nullptr)
            return;

        auto* x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));

        if (openDisplay == nullptr || internAtom == nullptr)
            return;

        x11Library = x11;
        atomKeeper = openDisplay (nullptr);

        // Xlib's default handler ends the process on any protocol error. A host keeps running instead (as
        // JUCE's own applications do), so a test process reports the error and goes on: a window that another
        // client has just destroyed must not take every later test down with it.
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
        if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (::dlsym (x11, "XSetErrorHandler")))
            setErrorHandler (&reportXError);

        if (auto* display = atomKeeper)
            for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                                "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                                "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS" })
                internAtom (display, name, 0);
       #endif
    }

    ~VirtualDisplay() { release(); }

    /** Closes the connection kept open for the atoms, so leak checkers see nothing left behind. */
    void release()
    {
       #if ! defined (_WIN32)
        if (atomKeeper == nullptr || x11Library == nullptr)
            return;

        using CloseDisplay = int (*) (void*);
        if (auto closeDisplay = reinterpret_cast<CloseDisplay> (::dlsym (x11Library, "XCloseDisplay")))
            closeDisplay (atomKeeper);

        atomKeeper = nullptr;
       #endif
    }

    VirtualDisplay (const VirtualDisplay&) = delete;
    VirtualDisplay& operator= (const VirtualDisplay&) = delete;

private:
   #if ! defined (_WIN32)
    static int reportXError (void*, void* event)
    {
        // XErrorEvent: type, display, resourceid, serial, then the error, request and minor codes.
        struct ErrorEvent { int type; void* display; unsigned long resourceId, serial;
                            unsigned char errorCode, requestCode, minorCode; };
        const auto* e = static_cast<const ErrorEvent*> (event);
        std::fprintf (stderr, "X error %d in request %d (resource 0x%lx), reported and ignored\n",
                      (int) e->errorCode, (int) e->requestCode, e->resourceId);
        return 0;
    }
   #endif

    void* atomKeeper = nullptr;
    void* x11Library = nullptr;
};

} // namespace brolt2::test
