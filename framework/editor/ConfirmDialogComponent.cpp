/*
 * Builds a dialog of a centred message label and a cancel and a confirm button. Each button passes
 * false or true to onResult when it is set. The look-and-feel places the children in resized, and
 * the background colour decides both opacity and painting.
 */
#include "framework/editor/ConfirmDialogComponent.h"

namespace vm::pluginCore
{

ConfirmDialogComponent::ConfirmDialogComponent (const juce::String& message, const juce::String& cancelText,
                                                const juce::String& confirmText)
    : messageLabel (juce::String(), message),
      cancelButton (cancelText),
      confirmButton (confirmText)
{
    messageLabel.setJustificationType (juce::Justification::centred);

    cancelButton.onClick = [this]
    {
        if (onResult)
            onResult (false);
    };

    confirmButton.onClick = [this]
    {
        if (onResult)
            onResult (true);
    };

    addAndMakeVisible (messageLabel);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (confirmButton);
    // Called once by hand, so opacity and the label colour are set before any colour is ever
    // changed.
    colourChanged();
}

void ConfirmDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void ConfirmDialogComponent::resized()
{
    // A look-and-feel without LookAndFeelMethods leaves the children at their current bounds,
    // which are empty until something sets them.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->layoutConfirmDialog (*this, messageLabel, cancelButton, confirmButton);
}

void ConfirmDialogComponent::colourChanged()
{
    // Opaque only for a fully opaque background, so JUCE may skip painting what lies behind the
    // dialog.
    setOpaque (findColour (backgroundColourId).getAlpha() == 255);
    messageLabel.setColour (juce::Label::textColourId, findColour (textColourId));
    repaint();
}

} // namespace vm::pluginCore
