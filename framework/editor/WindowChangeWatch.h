#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace vm::pluginCore
{

/** Hears from the window system when what the host-window watch reads may have changed, so that its polls
    ask the window system only then: which window is active, and where a window sits on screen. Each question
    to the X server costs a round trip, and an open editor polls about 17 times a second.

    On Linux a connection of its own to the X server listens to the root window's `_NET_ACTIVE_WINDOW` and
    to the moves and reparenting of each watched window and of every window that holds it (the host's windows
    and the window manager's frame included); the message loop (in a plug-in, the host's run loop) reads its
    events as they come. Elsewhere, or where no connection can be made, it hears nothing and says so
    (isListening), and every poll must ask.

    Message thread only; share it through juce::SharedResourcePointer. */
class WindowChangeWatch
{
public:
    WindowChangeWatch();
    ~WindowChangeWatch();

    /** True when the counts below follow the window system; false where every poll must ask. */
    bool isListening() const noexcept;

    /** Grows whenever the active window may have changed; never repeats a value within the process, so that
        an answer kept with it is not taken for current by a later watch. */
    std::uint64_t getActiveWindowChanges() const noexcept;

    /** Starts listening for moves of a native window and of the windows that hold it. Each watch of a window
        is ended by one unwatch. */
    void watch (void* nativeWindow);
    void unwatch (void* nativeWindow);

    /** Grows whenever the watched window or a window that holds it may have moved or changed parent; it is
        at least 1 for a watched window, 0 for any other. */
    std::uint64_t getMoves (void* nativeWindow) const;

    /** The watch that is listening in this process, if any: lets a reading by itself keep its last answer
        while nothing changed. */
    static const WindowChangeWatch* getListening() noexcept;

    /** Reads and handles every event the connection has received; the message loop calls it as they come. */
    void handleEvents();

    /** Waits until the X server has handled every request it had from this connection and sent what it had
        for it, then handles that: tests call it after flushing another connection to hear what it did. */
    void synchronise();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowChangeWatch)
};

} // namespace vm::pluginCore
