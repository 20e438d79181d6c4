#pragma once

#include "ComponentIgnoringRightButton.h"

#include <memory>

namespace vm::pluginCore
{

class PluginProcessor;

/** A button bound by id to one on/off parameter, with one tooltip for the off state and one for the on
    state. The button toggles at mouse-down; right-button and Ctrl+Alt clicks are left to the owner when
    the default button is used. An id that names no parameter leaves the button working but unbound.
    Message thread only. */
class PluginToggleControl : public juce::Component,
                            private juce::Button::Listener
{
public:
    /** Takes ownership of `button`. */
    PluginToggleControl (PluginProcessor& processor, const juce::String& parameterId, juce::Button* button,
                         const juce::String& tooltipOff, const juce::String& tooltipOn);

    /** The same with a toggle button showing `buttonText` that ignores right-button clicks. */
    PluginToggleControl (PluginProcessor& processor, const juce::String& parameterId, const juce::String& buttonText,
                         const juce::String& tooltipOff, const juce::String& tooltipOn);

    ~PluginToggleControl() override;

    void resized() override;

    /** Replaces both tooltips and shows the one for the current state at once. */
    void setTooltips (const juce::String& tooltipOff, const juce::String& tooltipOn);

    juce::String parameterId;
    juce::String tooltipOff, tooltipOn;
    std::unique_ptr<juce::Button> button;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

private:
    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginToggleControl)
};

} // namespace vm::pluginCore
