#pragma once

#include <JuceHeader.h>

#include <utility>

namespace vm::pluginCore
{

/** A component that ignores presses, releases and double clicks made with the right mouse button or with
    Alt and Ctrl held together, so that owners can use those clicks for their own menus.

    Only the component's own handlers are skipped: mouse listeners the owner adds still see every event.
    Message thread only. */
template <typename ComponentType>
class ComponentIgnoringRightButton : public ComponentType
{
public:
    template <typename... Args>
    explicit ComponentIgnoringRightButton (Args&&... args) : ComponentType (std::forward<Args> (args)...)
    {
    }

    /** True for the clicks this component leaves to its owner. */
    static bool isIgnoredClick (const juce::ModifierKeys& mods) noexcept
    {
        return mods.isRightButtonDown() || (mods.isAltDown() && mods.isCtrlDown());
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! isIgnoredClick (e.mods))
            ComponentType::mouseDown (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! isIgnoredClick (e.mods))
            ComponentType::mouseUp (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (! isIgnoredClick (e.mods))
            ComponentType::mouseDoubleClick (e);
    }
};

} // namespace vm::pluginCore
