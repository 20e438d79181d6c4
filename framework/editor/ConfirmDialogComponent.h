#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** A message with a cancel and a confirm button that reports the choice through a callback. Its layout comes from
    the look-and-feel, so that each product places the three children in its own way. */
class ConfirmDialogComponent : public juce::Component
{
public:
    /** The dialog's layout, looked up by dynamic cast in the dialog's look-and-feel; without it the children stay
        where they are. Called on the message thread from the dialog's resized(). */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        /** Places the message label and the two buttons inside the dialog's local bounds. */
        virtual void layoutConfirmDialog (juce::Component& dialog,
                                          juce::Label& messageLabel,
                                          juce::TextButton& cancelButton,
                                          juce::TextButton& confirmButton) = 0;
    };
};

} // namespace vm::pluginCore
