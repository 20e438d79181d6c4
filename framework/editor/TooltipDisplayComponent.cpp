/*
 * Shows the tooltip of whatever the mouse is over in a strip of the editor, polling the mouse on a
 * timer. timerCallback keeps a tooltip only when the component is inside this display's editor,
 * the process is in the foreground and no other modal component blocks it. The layout is rebuilt
 * only when the tooltip or the component changed. updateTextLayout turns "**" pairs into bold
 * runs, or shows defaultText when there is no tooltip.
 */
#include "framework/editor/TooltipDisplayComponent.h"

#include "framework/compat/JuceCompat.h"
#include "framework/editor/ForegroundProcessCheck.h"

namespace vm::pluginCore
{

TooltipDisplayComponent::TooltipDisplayComponent()
    : regularFont (vm::compat::defaultFont (14.0f)),
      boldFont (regularFont.boldened())
{
    setOpaque (findColour (backgroundColourId).getAlpha() == 255);
    attributedText.setJustification (juce::Justification::centredLeft);
    pollTimer.startTimer (intervalMs);
}

TooltipDisplayComponent::~TooltipDisplayComponent()
{
    pollTimer.stopTimer();
}

void TooltipDisplayComponent::setFonts (const juce::Font& regular, const juce::Font& bold)
{
    regularFont = regular;
    boldFont = bold;
}

void TooltipDisplayComponent::timerCallback()
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Touch input never shows a tooltip.
    auto* component = source.isTouch() ? nullptr : source.getComponentUnderMouse();

    // The mouse over a component of another window (another editor, say) leaves this display as it is.
    if (component != nullptr)
    {
        auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
        auto* parent = component->getParentComponent();

        // When no ancestor is this display's editor, the function returns early and the earlier
        // text stays.
        while (parent != nullptr && parent != editor)
            parent = parent->getParentComponent();

        if (parent == nullptr)
            return;
    }

    juce::String tooltip;

    if (component != nullptr && ForegroundProcessCheck::isThisProcessInForeground (this)
        && ! component->isCurrentlyBlockedByAnotherModalComponent())
    {
        if (auto* client = dynamic_cast<juce::TooltipClient*> (component))
            tooltip = client->getTooltip();
    }

    // The same text on a different component still counts as a change.
    const bool changed = tooltip != lastTooltip || component != lastComponent;
    lastComponent = component;
    lastTooltip = tooltip;

    if (! changed)
        return;

    if (tooltip.isNotEmpty())
    {
        text = tooltip;
        updateTextLayout();
    }
    else if (text.isNotEmpty())
    {
        text.clear();
        updateTextLayout();
    }
}

void TooltipDisplayComponent::updateTextLayout()
{
    attributedText.clear();

    if (text.isNotEmpty())
    {
        const auto plainColour = findColour (textColourId);
        const auto boldColour = findColour (boldTextColourId);
        const juce::String mark ("**");
        bool bold = false;
        int start = 0;

        // "Press **Shift** to fine-tune" gives "Press " regular, "Shift" bold, " to fine-tune"
        // regular. An unpaired mark leaves the text after it regular, because the tail is always
        // appended in the regular font.
        for (auto found = text.indexOf (mark); found >= 0; found = text.indexOf (start, mark))
        {
            attributedText.append (text.substring (start, found), bold ? boldFont : regularFont,
                                   bold ? boldColour : plainColour);
            bold = ! bold;
            start = found + mark.length();
        }

        attributedText.append (text.substring (start), regularFont, plainColour);
    }
    else
    {
        attributedText.append (defaultText, regularFont, findColour (defaultTextColourId));
    }

    repaint();
}

void TooltipDisplayComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));

    const auto w = getWidth();
    const auto h = getHeight();
    // The left margin is a third of the height, e.g. 10 px for h=30, and never more than the
    // width.
    const auto left = juce::jmin (w, h / 3);
    attributedText.draw (g, juce::Rectangle<int> (left, 0, w - left, h).toFloat());
}

void TooltipDisplayComponent::resized()
{
    // Both fonts are set to half the height, so the layout has to be rebuilt with them.
    const auto height = (float) getHeight() * 0.5f;
    regularFont.setHeight (height);
    boldFont.setHeight (height);
    updateTextLayout();
}

void TooltipDisplayComponent::colourChanged()
{
    setOpaque (findColour (backgroundColourId).getAlpha() == 255);
}

} // namespace vm::pluginCore
