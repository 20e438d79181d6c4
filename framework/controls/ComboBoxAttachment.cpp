/*
 * Maps plain values to combo box ids and back: value n selects id n + 1, and id n writes value n -
 * 1. The flag keeps a parameter-driven selection from being written back.
 */
#include "ComboBoxAttachment.h"

#include <cmath>

namespace vm::pluginCore
{

ComboBoxAttachment::ComboBoxAttachment (juce::RangedAudioParameter& p, juce::ComboBox& box, juce::UndoManager* undoManager)
    : parameter (p),
      comboBox (box),
      attachment (p, [this] (float v) { setValue (v); }, undoManager)
{
    attachment.sendInitialUpdate();
    comboBox.addListener (this);
}

ComboBoxAttachment::~ComboBoxAttachment()
{
    comboBox.removeListener (this);
}

void ComboBoxAttachment::setValue (float newValue)
{
    // Example: 2.4 rounds to 2, giving id 3; with only two items the clamp picks id 2, and an
    // empty box still asks for id 1.
    auto id = (int) std::nearbyint (newValue) + 1;
    id = juce::jlimit (1, juce::jmax (1, comboBox.getNumItems()), id);

    if (id != comboBox.getSelectedId())
    {
        const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
        comboBox.setSelectedId (id, juce::sendNotificationSync);
    }
}

void ComboBoxAttachment::comboBoxChanged (juce::ComboBox*)
{
    if (! ignoreCallbacks)
        attachment.setValueAsCompleteGesture ((float) (comboBox.getSelectedId() - 1));
}

} // namespace vm::pluginCore
