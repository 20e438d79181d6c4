#if defined (__linux__) || defined (__FreeBSD__) || defined (__NetBSD__) || defined (__OpenBSD__)
 // The X11 declarations, so the window's live position can be read on JUCE's own connection.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "framework/editor/PluginMoveDetector.h"

#include "framework/editor/ForegroundProcessCheck.h"

#include <cmath>

namespace vm::pluginCore
{

namespace
{
/** The top-left corner of the peer's window on screen, in logical pixels, as the window system has it now.
    JUCE's X11 peers cache their position and do not hear it change when the host moves the window that
    holds them, so on Linux the window's position is asked of the X server. */
juce::Point<float> getLivePeerPosition (juce::ComponentPeer& peer)
{
   #if JUCE_LINUX || JUCE_BSD
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
    {
        if (auto* display = windowSystem->getDisplay())
        {
            const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
            auto* x11 = juce::X11Symbols::getInstance();
            int x = 0, y = 0;
            ::Window child = 0;
            bool translated = false;

            {
                juce::XWindowSystemUtilities::ScopedXLock xLock;
                const auto root = x11->xDefaultRootWindow (display);
                translated = window != 0 && x11->xTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child) != 0;
            }

            if (translated)
                return juce::Desktop::getInstance().getDisplays().physicalToLogical (juce::Point<int> (x, y)).toFloat();
        }
    }
   #endif

    return peer.localToGlobal (juce::Point<float>());
}
} // namespace

PluginMoveDetector::PluginMoveDetector (juce::Component& editorToWatch)
    : editor (&editorToWatch), pollTimer ([this] { timerCallback(); })
{
    timerCallback();
    pollTimer.startTimer (intervalMs);
}

PluginMoveDetector::~PluginMoveDetector()
{
    pollTimer.stopTimer();

    if (watchedWindow != nullptr)
        windowChanges->unwatch (watchedWindow);
}

void PluginMoveDetector::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    listener->displayScaleChanged (evenIntegerScale);
    listeners.add (listener);
}

void PluginMoveDetector::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

template <typename Callback>
void PluginMoveDetector::notify (Callback&& callback)
{
    // GCC 12 mistakes the list's iterator bookkeeping for a dangling pointer; it is removed on return.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
    listeners.call (callback);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

void PluginMoveDetector::timerCallback()
{
    // Found again once it has been given a parent: the first tick runs as the editor is made, before the
    // host (the plug-in wrapper) puts it into its window.
    if (editor != nullptr && (topLevelComponent == nullptr || topLevelComponent->getParentComponent() != nullptr))
        topLevelComponent = editor->getTopLevelComponent();

    const auto hostWindowPeer = [this]
    {
        return topLevelComponent != nullptr && topLevelComponent->isOnDesktop() ? topLevelComponent->getPeer()
                                                                                : nullptr;
    };

    // Watched also while the host is in the background: the foreground check keeps its answer for the
    // editor's window until the watch hears that window or one holding it move or change parent.
    auto* peer = hostWindowPeer();

    if (auto* window = peer != nullptr ? peer->getNativeHandle() : nullptr; window != watchedWindow)
    {
        if (watchedWindow != nullptr)
            windowChanges->unwatch (watchedWindow);

        watchedWindow = window;
        movesSeen = 0;

        if (window != nullptr)
            windowChanges->watch (window);
    }

    const auto inForeground = ForegroundProcessCheck::isThisProcessInForeground (editor.getComponent());

    if (inForeground != hostInForeground)
    {
        hostInForeground = inForeground;
        notify ([inForeground] (Listener& l) { l.hostActivationChanged (! inForeground); });
    }

    if (! inForeground || editor == nullptr)
        return;

    // Asked again: a listener may have changed the windows.
    peer = hostWindowPeer();

    if (peer == nullptr)
        return;

    // Where the window system tells of moves, its position is asked only after one.
    const auto moves = windowChanges->getMoves (watchedWindow);

    if (windowChanges->isListening() && moves != 0 && moves == movesSeen)
        return;

    movesSeen = moves;
    const auto position = getLivePeerPosition (*peer);

    if (position == lastPeerPosition)
        return;

    lastPeerPosition = position;
    notify ([] (Listener& l) { l.hostWindowMoved(); });

    if (editor == nullptr) // a listener may have closed the editor
        return;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor->getScreenBounds());
    bool newState = false;

    if (display != nullptr)
    {
        const auto scale = (double) juce::Component::getApproximateScaleFactorForComponent (editor.getComponent())
                         * display->scale;
        newState = scale > 1.0 && std::fmod (scale, 2.0) == 0.0;
    }

    if (newState != evenIntegerScale)
    {
        evenIntegerScale = newState;
        notify ([newState] (Listener& l) { l.displayScaleChanged (newState); });
    }
}

} // namespace vm::pluginCore
