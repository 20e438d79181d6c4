/*
 * Connects a choice parameter to a row of toggle buttons through a juce::ParameterAttachment.
 * Parameter changes reach setValue, which lights the button at the rounded index. Clicks reach
 * buttonClicked, which writes the clicked button's position back as one gesture. The constructor
 * wires each non-null button before sending the initial value, so that value can find its button.
 * Buttons are held through safe pointers, so deleted ones are skipped everywhere.
 */
#include "TabAttachment.h"

#include <cmath>

namespace vm::pluginCore
{

TabAttachment::TabAttachment (juce::RangedAudioParameter& parameter, std::initializer_list<juce::Button*> list,
                              juce::UndoManager* undoManager)
    : TabAttachment (parameter, std::vector<juce::Button*> (list), undoManager)
{
}

TabAttachment::TabAttachment (juce::RangedAudioParameter& parameter, const std::vector<juce::Button*>& list,
                              juce::UndoManager* undoManager)
    : valueCallback ([this] (float v) { setValue (v); }),
      attachment (parameter, valueCallback, undoManager)
{
    const auto groupId = getRadioGroupIdFor (parameter.getParameterID());

    for (auto* button : list)
    {
        if (button == nullptr)
            continue;

        buttons.add (button);
        button->addListener (this);
        button->setRadioGroupId (groupId);
        button->setClickingTogglesState (true);
        button->setComponentID (parameter.getParameterID());
    }

    // Sent only after the loop: before it, the button list is empty and setValue would light
    // nothing.
    attachment.sendInitialUpdate();
}

TabAttachment::~TabAttachment()
{
    for (auto& button : buttons)
        if (button != nullptr)
            button->removeListener (this);
}

int TabAttachment::getRadioGroupIdFor (const juce::String& parameterId)
{
    // The hash is cast to unsigned first, so a negative hash still gives a group id in 0..65534.
    return (int) ((juce::uint32) parameterId.hashCode() % 65535u);
}

void TabAttachment::setValue (float newValue)
{
    // Rounds to the nearest index, so 1.6 gives 2. An index outside the button count, or a deleted
    // button, changes nothing.
    const auto index = (int) std::nearbyint (newValue);

    if (juce::isPositiveAndBelow (index, buttons.size()))
        if (auto* button = buttons.getReference (index).getComponent())
            button->setToggleState (true, juce::dontSendNotification);
}

void TabAttachment::buttonClicked (juce::Button* button)
{
    // Only a click that leaves the button on sets the parameter; a click message from a button
    // that is now off is ignored.
    if (button == nullptr || ! button->getToggleState())
        return;

    // Searches by position, because a button's place in the list is the choice index it stands
    // for.
    int index = -1;
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.getReference (i).getComponent() == button)
            index = i;

    attachment.setValueAsCompleteGesture ((float) index);
}

} // namespace vm::pluginCore
