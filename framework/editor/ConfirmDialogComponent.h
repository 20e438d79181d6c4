#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** A message with a cancel and a confirm button that reports the choice through `onResult`. Its layout comes
    from the look-and-feel, so that each product places the three children in its own way; the dialog never
    hides itself, its owner decides what a choice does. Message thread only. */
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

    enum ColourIds
    {
        backgroundColourId = 0xCEF0210,
        textColourId       = 0xCEF14A0
    };

    ConfirmDialogComponent (const juce::String& message, const juce::String& cancelText,
                            const juce::String& confirmText);

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    /** Called with false by the cancel button and with true by the confirm button; nothing happens while empty. */
    std::function<void (bool confirmed)> onResult;

    juce::Label messageLabel;
    juce::TextButton cancelButton;
    juce::TextButton confirmButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmDialogComponent)
};

} // namespace vm::pluginCore
