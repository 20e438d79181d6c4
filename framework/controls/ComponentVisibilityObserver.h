#pragma once

#include "framework/controls/PollTimer.h"

#include <JuceHeader.h>

#include <functional>

namespace vm::pluginCore::GuiUtils
{

/** Tells its owner whether a component can be seen: the component is showing and its window is visible and
    not minimised. Panels use it to run their meters only while visible.

    Component visibility is followed through its listeners; the window's state is polled every 40 ms (on the
    shared poll clock, PollTimer). The first report comes from the first poll that finds the window showing
    or from the first visibility change of the component. A deleted component reads as hidden. Message thread
    only. */
class ComponentVisibilityObserver
{
public:
    explicit ComponentVisibilityObserver (juce::Component& componentToWatch);

    /** Called with the new combined state whenever either part of it changes; assign after construction. */
    std::function<void (bool)> onVisibilityChanged;

    class Pimpl : public juce::ComponentMovementWatcher
    {
    public:
        Pimpl (juce::Component& componentToWatch, ComponentVisibilityObserver& owner);
        ~Pimpl() override;

        using juce::ComponentMovementWatcher::componentMovedOrResized;
        using juce::ComponentMovementWatcher::componentVisibilityChanged;

        void componentMovedOrResized (bool, bool) override {}
        void componentPeerChanged() override {}
        void componentVisibilityChanged() override;

        /** The 40 ms poll of the window's state. */
        void timerCallback();

    private:
        void report();

        juce::Component::SafePointer<juce::Component> component;
        ComponentVisibilityObserver& observer;
        bool componentShowing = false;
        bool peerShowing = false;
        vm::pluginCore::PollTimer pollTimer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pimpl)
    };

    Pimpl pimpl;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentVisibilityObserver)
};

} // namespace vm::pluginCore::GuiUtils
