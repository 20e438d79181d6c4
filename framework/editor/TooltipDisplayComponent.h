#pragma once

#include "framework/controls/PollTimer.h"

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** Shows, in a fixed strip of the editor, the tooltip of the control under the mouse instead of a floating
    tooltip window. Text between pairs of "**" marks is shown in the bold font and colour; the marks
    themselves are dropped, and an unpaired mark leaves the rest plain.

    It polls the mouse every 40 ms (also while hidden; on the shared poll clock, PollTimer) and shows nothing
    while a window of another process is in the foreground; the mouse over another window's component leaves
    it unchanged. The fonts are the owner's (`setFonts`), their height half the strip's. Message thread only. */
class TooltipDisplayComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId  = 0xC32AADA,
        textColourId        = 0xC32AADB,
        boldTextColourId    = 0xC32AADC,
        defaultTextColourId = 0xC32AADD
    };

    TooltipDisplayComponent();
    ~TooltipDisplayComponent() override;

    /** Replaces both fonts; `resized` sets their height again. */
    void setFonts (const juce::Font& regular, const juce::Font& bold);

    /** Rebuilds the laid-out text from `text` (or `defaultText` when it is empty) and repaints. */
    void updateTextLayout();

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    /** One poll of the mouse; the timer calls it every 40 ms, tests may too. */
    void timerCallback();

    static constexpr int intervalMs = 40;

    //==============================================================================
    juce::String text;
    /** Shown when `text` is empty. */
    juce::String defaultText;
    juce::Font regularFont;
    juce::Font boldFont;
    juce::Component* lastComponent = nullptr;
    juce::String lastTooltip;
    juce::AttributedString attributedText;

private:
    PollTimer pollTimer { [this] { timerCallback(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipDisplayComponent)
};

} // namespace vm::pluginCore
