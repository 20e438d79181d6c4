#if defined (__linux__) || defined (__FreeBSD__) || defined (__NetBSD__) || defined (__OpenBSD__)
 // The X11 declarations and JUCE's loader of the X11 library, for a connection of the watch's own.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "framework/editor/WindowChangeWatch.h"

#include <algorithm>
#include <map>
#include <vector>

namespace vm::pluginCore
{

namespace
{
const WindowChangeWatch* listeningWatch = nullptr;
std::uint64_t activeWindowChanges = 1;
}

std::uint64_t WindowChangeWatch::getActiveWindowChanges() const noexcept
{
    return activeWindowChanges;
}

#if JUCE_LINUX || JUCE_BSD
struct WindowChangeWatch::Connection
{
    /** A watched window, the windows that hold it up to the root's child, and its count of moves. */
    struct Watched
    {
        int watches = 0;
        std::vector<::Window> chain;
        std::uint64_t moves = 1;
    };

    ~Connection()
    {
        if (display == nullptr)
            return;

        juce::LinuxEventLoop::unregisterFdCallback (x11->xConnectionNumber (display));
        x11->xCloseDisplay (display);
    }

    /** Listens to the structure of the window and of each window above it, then asks for the next one up:
        a reparenting between the two steps is heard, not missed. */
    void walk (Watched& watched, ::Window window)
    {
        watched.chain.clear();

        while (window != None && window != root)
        {
            x11->xSelectInput (display, window, StructureNotifyMask);
            watched.chain.push_back (window);

            ::Window rootReturn = None, parent = None;
            ::Window* children = nullptr;
            unsigned int numChildren = 0;

            if (x11->xQueryTree (display, window, &rootReturn, &parent, &children, &numChildren) == 0)
                break;

            if (children != nullptr)
                x11->xFree (children);

            window = parent;
        }

        stopListeningToUnwatchedWindows();
    }

    /** A window no chain holds any more stops sending its events to this connection. */
    void stopListeningToUnwatchedWindows()
    {
        std::vector<::Window> stillHeld;

        for (auto& [window, watched] : windows)
            stillHeld.insert (stillHeld.end(), watched.chain.begin(), watched.chain.end());

        for (auto window : listenedTo)
            if (std::find (stillHeld.begin(), stillHeld.end(), window) == stillHeld.end())
                x11->xSelectInput (display, window, NoEventMask);

        listenedTo = std::move (stillHeld);
    }

    juce::X11Symbols* x11 = juce::X11Symbols::getInstance();
    ::Display* display = nullptr;
    ::Window root = None;
    Atom activeWindowAtom = None;
    std::map<::Window, Watched> windows;
    std::vector<::Window> listenedTo;
};

WindowChangeWatch::WindowChangeWatch()
{
    // Beside JUCE's own connection, made here if no window made it yet: it installs the error handler that
    // keeps an error (a window gone before it is listened to) from ending the process. Connecting registers
    // a file descriptor with the message loop, which a plug-in's host may not take from inside one of its
    // callbacks: it is done here, as an editor is made, and never later.
    auto* windowSystem = juce::XWindowSystem::getInstance();

    if (windowSystem->getDisplay() == nullptr)
        return;

    auto c = std::make_unique<Connection>();
    c->display = c->x11->xOpenDisplay (DisplayString (windowSystem->getDisplay()));

    if (c->display == nullptr)
        return;

    c->root = c->x11->xDefaultRootWindow (c->display);
    c->activeWindowAtom = c->x11->xInternAtom (c->display, "_NET_ACTIVE_WINDOW", False);
    c->x11->xSelectInput (c->display, c->root, PropertyChangeMask);
    c->x11->xSync (c->display, False);

    juce::LinuxEventLoop::registerFdCallback (c->x11->xConnectionNumber (c->display), [this] (int) { handleEvents(); });
    connection = std::move (c);
    listeningWatch = this;
    ++activeWindowChanges; // unheard while no watch listened
}

WindowChangeWatch::~WindowChangeWatch()
{
    if (listeningWatch == this)
        listeningWatch = nullptr;
}

bool WindowChangeWatch::isListening() const noexcept
{
    return connection != nullptr;
}

void WindowChangeWatch::watch (void* nativeWindow)
{
    const auto window = (::Window) (juce::pointer_sized_uint) nativeWindow;

    if (connection == nullptr || window == None)
        return;

    auto& watched = connection->windows[window];

    if (watched.watches++ == 0)
    {
        connection->walk (watched, window);
        synchronise(); // the round trips may have read events that the descriptor will not announce again
    }
}

void WindowChangeWatch::unwatch (void* nativeWindow)
{
    const auto window = (::Window) (juce::pointer_sized_uint) nativeWindow;

    if (connection == nullptr)
        return;

    const auto found = connection->windows.find (window);

    if (found == connection->windows.end() || --found->second.watches > 0)
        return;

    connection->windows.erase (found);
    connection->stopListeningToUnwatchedWindows();
    connection->x11->xFlush (connection->display);
}

std::uint64_t WindowChangeWatch::getMoves (void* nativeWindow) const
{
    if (connection == nullptr)
        return 0;

    const auto found = connection->windows.find ((::Window) (juce::pointer_sized_uint) nativeWindow);
    return found != connection->windows.end() ? found->second.moves : 0;
}

void WindowChangeWatch::handleEvents()
{
    if (connection == nullptr)
        return;

    auto& c = *connection;

    for (;;)
    {
        std::vector<::Window> reparented; // watched windows whose chain changed: reparented, or a window gone

        while (c.x11->xPending (c.display) > 0)
        {
            XEvent event {};
            c.x11->xNextEvent (c.display, &event);

            if (event.type == PropertyNotify)
            {
                if (event.xproperty.window == c.root && event.xproperty.atom == c.activeWindowAtom)
                    ++activeWindowChanges;

                continue;
            }

            // Structure events name the window listened to in xany.window: the watched window or one above it.
            const auto chainChanged = event.type == ReparentNotify || event.type == DestroyNotify;

            if (! chainChanged && event.type != ConfigureNotify && event.type != GravityNotify)
                continue;

            for (auto& [window, watched] : c.windows)
            {
                if (std::find (watched.chain.begin(), watched.chain.end(), event.xany.window) == watched.chain.end())
                    continue;

                ++watched.moves;

                if (chainChanged && std::find (reparented.begin(), reparented.end(), window) == reparented.end())
                    reparented.push_back (window);
            }
        }

        if (reparented.empty())
            return;

        // Listen to the new windows above, and hear what the walks' round trips read.
        for (auto window : reparented)
            c.walk (c.windows[window], window);

        c.x11->xSync (c.display, False);
    }
}

void WindowChangeWatch::synchronise()
{
    if (connection == nullptr)
        return;

    connection->x11->xSync (connection->display, False);
    handleEvents();
}

#else
struct WindowChangeWatch::Connection {};

WindowChangeWatch::WindowChangeWatch() = default;
WindowChangeWatch::~WindowChangeWatch() = default;
bool WindowChangeWatch::isListening() const noexcept { return false; }
void WindowChangeWatch::watch (void*) {}
void WindowChangeWatch::unwatch (void*) {}
std::uint64_t WindowChangeWatch::getMoves (void*) const { return 0; }
void WindowChangeWatch::handleEvents() {}
void WindowChangeWatch::synchronise() {}
#endif

const WindowChangeWatch* WindowChangeWatch::getListening() noexcept
{
    return listeningWatch;
}

} // namespace vm::pluginCore
