#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** Binds a choice parameter to a combo box whose item ids are the choice indices + 1.

    Parameter values are rounded to the nearest index and clamped to the items the box has, so a box that
    lists fewer items than the parameter has choices shows its last item for the choices past its end.
    Selecting an item sets the parameter in one gesture; changes from the parameter move the selection
    without writing back. Message thread only (the parameter side arrives through juce::ParameterAttachment). */
class ComboBoxAttachment : private juce::ComboBox::Listener
{
public:
    /** Meant for a juce::AudioParameterChoice; any ranged parameter works, read as rounded indices. */
    ComboBoxAttachment (juce::RangedAudioParameter& parameter, juce::ComboBox& comboBox, juce::UndoManager* undoManager);
    ~ComboBoxAttachment() override;

private:
    void setValue (float newValue);
    void comboBoxChanged (juce::ComboBox*) override;

    [[maybe_unused]] juce::RangedAudioParameter& parameter;
    juce::ComboBox& comboBox;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxAttachment)
};

} // namespace vm::pluginCore
