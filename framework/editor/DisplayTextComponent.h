#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** A read-only, multi-line, word-wrapped and scrollable text display with a rounded background.

    Colours: the background (id 0xCBDEF31, also the editor's background, with a faint contrasting
    highlight) and the text (id 0xCBDEF32), read on this component first, then from its look-and-feel;
    while no background colour is specified anywhere, the editor keeps its own colours. Message thread. */
class DisplayTextComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0xCBDEF31,
        textColourId       = 0xCBDEF32
    };

    DisplayTextComponent();

    /** Replaces the shown text without sending a change message. */
    void setText (const juce::String& text);

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    juce::TextEditor editor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayTextComponent)
};

} // namespace vm::pluginCore
