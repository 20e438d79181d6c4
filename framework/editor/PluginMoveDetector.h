#pragma once

#include "framework/controls/PollTimer.h"
#include "framework/editor/WindowChangeWatch.h"

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vm::pluginCore
{

/** Watches, from inside a plug-in editor, what the host does not tell it: whether the host process still
    owns the foreground window, whether the host window moved on screen, and whether the editor now sits at
    an even integer display scale (2, 4, ...). It polls every 59 ms (on the shared poll clock, PollTimer).

    While the host is in the background only the foreground state is examined; the scale is examined only
    after a move. Where the window system tells of changes (WindowChangeWatch), a poll asks it for the
    window's position only after it heard the window or one that holds it move. An editor that is not inside
    a window on the desktop produces no move or scale events. Message thread only. */
class PluginMoveDetector
{
public:
    /** Hears the detector's events on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void hostWindowMoved() = 0;

        /** `inBackground` is true when a window of another process became the foreground window. */
        virtual void hostActivationChanged (bool inBackground) = 0;

        virtual void displayScaleChanged (bool /*evenIntegerScale*/) {}
    };

    /** Runs one check at once (heard by nobody), then every 59 ms. */
    explicit PluginMoveDetector (juce::Component& editor);
    ~PluginMoveDetector();

    /** Tells the listener the current scale state at once, then adds it. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** One poll; the timer calls it, tests may too. */
    void timerCallback();

    static constexpr int intervalMs = 59;

private:
    template <typename Callback>
    void notify (Callback&& callback);

    juce::ListenerList<Listener> listeners;
    juce::Component::SafePointer<juce::Component> editor;
    juce::Component::SafePointer<juce::Component> topLevelComponent;
    juce::Point<float> lastPeerPosition;
    bool hostInForeground = false;
    bool evenIntegerScale = false;
    juce::SharedResourcePointer<WindowChangeWatch> windowChanges;
    void* watchedWindow = nullptr;
    std::uint64_t movesSeen = 0;
    PollTimer pollTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginMoveDetector)
};

} // namespace vm::pluginCore
