#pragma once

#include <JuceHeader.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace vm::pluginCore
{

/** Binds a choice parameter to a row of buttons acting as tabs: button i stands for choice index i.

    The buttons form one radio group, whose id is derived from the parameter id (a hash that comes out as 0
    leaves them ungrouped), toggle on click, and carry the parameter id as their component id. Clicking a
    tab sets the parameter in one gesture; re-clicking the lit tab re-sends its index. Buttons deleted
    before the attachment are skipped. Message thread only. */
class TabAttachment : private juce::Button::Listener
{
public:
    TabAttachment (juce::RangedAudioParameter& parameter, std::initializer_list<juce::Button*> buttons,
                   juce::UndoManager* undoManager);
    TabAttachment (juce::RangedAudioParameter& parameter, const std::vector<juce::Button*>& buttons,
                   juce::UndoManager* undoManager);
    ~TabAttachment() override;

    /** The radio group id the buttons of a parameter get. */
    static int getRadioGroupIdFor (const juce::String& parameterId);

private:
    void setValue (float newValue);
    void buttonClicked (juce::Button*) override;

    std::function<void (float)> valueCallback;
    juce::ParameterAttachment attachment;
    juce::Array<juce::Component::SafePointer<juce::Button>> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabAttachment)
};

} // namespace vm::pluginCore
