/*
 * Wraps a button bound to an on/off parameter. The control owns the button and listens to it,
 * showing the off or on tooltip to match its toggle state. The attachment keeps the button's
 * toggle state and the parameter in step.
 */
#include "PluginToggleControl.h"

#include "framework/processor/PluginProcessor.h"

namespace vm::pluginCore
{

PluginToggleControl::PluginToggleControl (PluginProcessor& processor, const juce::String& id, juce::Button* b,
                                          const juce::String& off, const juce::String& on)
    : parameterId (id), tooltipOff (off), tooltipOn (on), button (b)
{
    jassert (button != nullptr);
    button->addListener (this);
    // The button toggles on press rather than on release, and each click flips its toggle state.
    button->setTriggeredOnMouseDown (true);
    button->setClickingTogglesState (true);
    addAndMakeVisible (*button);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters,
                                                                                          parameterId, *button);
    // Sets the first tooltip by hand, from the toggle state that the attachment made just above
    // has given the button.
    buttonStateChanged (button.get());
}

// The new button is handed to the owning constructor, which stores it in the unique_ptr.
PluginToggleControl::PluginToggleControl (PluginProcessor& processor, const juce::String& id, const juce::String& buttonText,
                                          const juce::String& off, const juce::String& on)
    : PluginToggleControl (processor, id, new ComponentIgnoringRightButton<juce::ToggleButton> (buttonText), off, on)
{
}

PluginToggleControl::~PluginToggleControl()
{
    // The listener is removed and the attachment destroyed while the button still exists, and only
    // then is the button freed.
    button->removeListener (this);
    attachment.reset();
    button.reset();
}

void PluginToggleControl::resized()
{
    button->setBounds (getLocalBounds());
}

void PluginToggleControl::setTooltips (const juce::String& off, const juce::String& on)
{
    tooltipOff = off;
    tooltipOn = on;
    buttonStateChanged (button.get());
}

void PluginToggleControl::buttonStateChanged (juce::Button*)
{
    // Called on the button's state changes, from the constructor and from setTooltips. Each time
    // it reads the current toggle state to pick the tooltip.
    button->setTooltip (button->getToggleState() ? tooltipOn : tooltipOff);
}

} // namespace vm::pluginCore
