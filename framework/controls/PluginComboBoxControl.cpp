/*
 * Builds a combo box bound to one choice parameter and sizes it to fill the control.
 */
#include "PluginComboBoxControl.h"

#include "framework/processor/PluginProcessor.h"

namespace vm::pluginCore
{

PluginComboBoxControl::PluginComboBoxControl (PluginProcessor& processor, const juce::String& parameterId)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (parameterId)))
    {
        comboBox.setComponentID (parameterId);

        // Item ids count only non-blank names, so choices "A", " ", "B" give A the id 1 and B the
        // id 2.
        int itemId = 1;
        for (const auto& name : choice->choices)
            if (name.trim().isNotEmpty())
                comboBox.addItem (name, itemId++);

        addAndMakeVisible (comboBox);
        attachment = std::make_unique<ComboBoxAttachment> (*choice, comboBox, nullptr);
    }

    // Focus is turned off for both components even when no parameter matched and the box was never
    // added.
    for (juce::Component* c : { static_cast<juce::Component*> (this), static_cast<juce::Component*> (&comboBox) })
    {
        c->setWantsKeyboardFocus (false);
        c->setMouseClickGrabsKeyboardFocus (false);
    }
}

PluginComboBoxControl::~PluginComboBoxControl()
{
    // The attachment is destroyed first, while the combo box it refers to still exists.
    attachment.reset();
}

void PluginComboBoxControl::resized()
{
    comboBox.setBounds (getLocalBounds());
}

} // namespace vm::pluginCore
