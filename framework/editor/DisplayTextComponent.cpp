/*
 * Wraps a read-only, word-wrapped TextEditor inset one pixel inside a rounded background. The
 * component's background and text colours are mirrored onto the editor in colourChanged, which the
 * constructor also calls once.
 */
#include "framework/editor/DisplayTextComponent.h"

#include "framework/compat/JuceCompat.h"

namespace vm::pluginCore
{

DisplayTextComponent::DisplayTextComponent()
    : editor (juce::String(), 0)
{
    editor.setReadOnly (true);
    editor.setMultiLine (true, true);
    editor.setScrollbarsShown (true);
    editor.setCaretVisible (false);
    editor.setFont (vm::compat::fontNamed ("arial", 12.0f));
    // A transparent outline, so only the rounded background frames the text.
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    addAndMakeVisible (editor);
    colourChanged();
}

void DisplayTextComponent::setText (const juce::String& text)
{
    editor.setText (text, false);
}

void DisplayTextComponent::paint (juce::Graphics& g)
{
    g.setColour (findColour (backgroundColourId));
    // The fill starts half a pixel in and is one pixel smaller, so a 100x20 component fills 99x19
    // from (0.5, 0.5). jmax keeps a tiny component from giving negative sizes.
    g.fillRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, (float) getWidth() - 1.0f),
                            juce::jmax (0.0f, (float) getHeight() - 1.0f), 2.0f);
}

void DisplayTextComponent::resized()
{
    // A one-pixel inset on each side; jmax keeps sizes at zero for components narrower or shorter
    // than 2 pixels.
    editor.setBounds (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
}

void DisplayTextComponent::colourChanged()
{
    // Checks both places findColour would look. While neither specifies a background, the editor
    // keeps the colours it already has.
    if (! isColourSpecified (backgroundColourId) && ! getLookAndFeel().isColourSpecified (backgroundColourId))
        return;

    const auto background = findColour (backgroundColourId);
    editor.setColour (juce::TextEditor::backgroundColourId, background);
    // The highlight is the background moved slightly toward a contrasting colour, so selected text
    // stays faintly marked.
    editor.setColour (juce::TextEditor::highlightColourId, background.contrasting (0.1f));
    editor.setColour (juce::TextEditor::textColourId, findColour (textColourId));
    // The editor's text colour applies to text set from now on; re-apply it to what is shown.
    editor.applyColourToAllText (findColour (textColourId), true);
    repaint();
}

} // namespace vm::pluginCore
