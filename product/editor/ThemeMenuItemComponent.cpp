/*
 * Draws one Theme menu entry and drives its preview from a timer. On each tick the item reports a
 * held Up or Down arrow to the owner, then calls onPreview on the tick it turns highlighted, if
 * the owner's isPreviewAllowed agrees. Mouse enter, move and exit report activity, which the owner
 * uses to end keyboard navigation. paint draws the highlight or the ticked tint, the ticked bar,
 * the name and three colour dots at the right.
 */
#include "product/editor/ThemeMenuItemComponent.h"

#include "framework/compat/JuceCompat.h"

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace vm::Brolt2
{

// Passing true makes a click on the component trigger its menu item.
ThemeMenuItemComponent::ThemeMenuItemComponent (const juce::String& name, ThemeColours themeColours, bool isTicked,
                                                std::function<void()> arrowKeyHeld,
                                                std::function<void()> mouseActivity,
                                                std::function<bool()> previewAllowed,
                                                std::function<void()> preview)
    : juce::PopupMenu::CustomComponent (true),
      onArrowKeyHeld (std::move (arrowKeyHeld)),
      onMouseActivity (std::move (mouseActivity)),
      isPreviewAllowed (std::move (previewAllowed)),
      onPreview (std::move (preview)),
      themeName (name),
      colours (themeColours),
      ticked (isTicked)
{
    // 33 ms gives about 30 polls a second of the keys and the highlight; the timer runs for the
    // item's whole life.
    startTimer (33);
}

ThemeMenuItemComponent::~ThemeMenuItemComponent()
{
    // Stops the timer before the callbacks and other members are destroyed.
    stopTimer();
}

//==============================================================================
bool ThemeMenuItemComponent::isUpOrDownArrowKeyHeld()
{
   #if JUCE_WINDOWS
    // The high bit of the result is set while the key is down.
    return (GetAsyncKeyState (VK_UP) & 0x8000) != 0 || (GetAsyncKeyState (VK_DOWN) & 0x8000) != 0;
   #else
    return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::upKey)
        || juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::downKey);
   #endif
}

void ThemeMenuItemComponent::timerCallback()
{
    // Reported before the highlight check so that, in the same tick, the owner counts the move as
    // keyboard navigation before isPreviewAllowed is asked: pressing Down onto this item both
    // marks navigation and previews.
    if (isUpOrDownArrowKeyHeld() && onArrowKeyHeld)
        onArrowKeyHeld();

    const auto highlighted = isItemHighlighted();

    // Fires only on the change from not highlighted to highlighted, and each callback is tested
    // for emptiness before it is called.
    if (highlighted && ! wasHighlighted && isPreviewAllowed && isPreviewAllowed() && onPreview)
        onPreview();

    // Updated even when the preview is refused, so an item highlighted by the mouse previews only
    // after its highlight leaves and comes back.
    wasHighlighted = highlighted;
}

//==============================================================================
void ThemeMenuItemComponent::reportMouseActivity()
{
    if (onMouseActivity)
        onMouseActivity();
}

// Enter, move and exit all count as activity, so any mouse use over an item stops keyboard
// previews.
void ThemeMenuItemComponent::mouseMove (const juce::MouseEvent&)  { reportMouseActivity(); }
void ThemeMenuItemComponent::mouseEnter (const juce::MouseEvent&) { reportMouseActivity(); }
void ThemeMenuItemComponent::mouseExit (const juce::MouseEvent&)  { reportMouseActivity(); }

//==============================================================================
void ThemeMenuItemComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    const auto font = getLookAndFeel().getPopupMenuFont();
    // The inverse of paint's font height of h × 0.65; a 13 px font gives a 20 px row.
    idealHeight = juce::roundToInt (font.getHeight() / 0.65f);
    // Text width plus two row heights for the bar and the dots, at least 140; a 60 px name in a 20
    // px row gives 100, raised to 140.
    idealWidth = juce::jmax (140, (int) std::ceil (vm::compat::getStringWidth (font, themeName)) + 2 * idealHeight);
}

void ThemeMenuItemComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto highlighted = isItemHighlighted();
    // Inset by 1 px at the sides and half a pixel at the top and bottom, clamped at zero for tiny
    // items.
    const juce::Rectangle<float> background (1.0f, 0.5f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));

    if (highlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRoundedRectangle (background, 3.0f);
    }
    else if (ticked)
    {
        // Alpha 31 of 255, about 12 %, is a faint tint marking the theme in use when the item is
        // not highlighted.
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId).withAlpha ((juce::uint8) 31));
        g.fillRoundedRectangle (background, 3.0f);
    }

    // The theme in use carries a bar at the left edge.
    const auto edge = juce::jmin (w, 4.0f);

    if (ticked)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId).withAlpha ((juce::uint8) 217));
        // The bar is inset 3 px at the top and bottom, drawn at alpha 217 (about 85 %).
        g.fillRoundedRectangle ({ 0.5f, 3.0f, juce::jmax (edge - 1.0f, 0.0f), juce::jmax (h - 6.0f, 0.0f) }, 1.5f);
    }

    g.setColour (findColour (highlighted ? juce::PopupMenu::highlightedTextColourId : juce::PopupMenu::textColourId));
    // jlimit keeps the font height positive when the item has no height yet.
    g.setFont (getLookAndFeel().getPopupMenuFont().withHeight (juce::jlimit (0.1f, 10000.0f, h * 0.65f)));
    // The text starts 8 px after the bar and keeps 8 px from the right; with w = 200 the box is x
    // 12, width 180, and too long a name ends in an ellipsis.
    g.drawText (themeName,
                juce::Rectangle<float> (edge + 8.0f, 0.0f, juce::jmax (w - edge - 16.0f, 0.0f), h).toNearestInt(),
                juce::Justification::centredLeft, true);

    // Main, LFO A and LFO B, each on a soft dark ring.
    const auto dotsWidth = juce::jmin (w - edge, 34.0f);
    // Normally dotsWidth is 34, so the dots start at w − 32, w − 21 and w − 10, and the last one
    // ends 2 px from the right edge.
    auto x = w - dotsWidth / 2.0f - 15.0f;
    // Centres the 8 px dots vertically.
    const auto y = h * 0.5f - 4.0f;

    for (const auto& colour : { colours.main, colours.lfoA, colours.lfoB })
    {
        // A dark ring at alpha 0x59 (about 35 %), 0.8 px wider than the dot on each side.
        g.setColour (juce::Colour (0x59000000));
        g.fillEllipse (x - 0.8f, y - 0.8f, 9.6f, 9.6f);
        g.setColour (colour);
        g.fillEllipse (x, y, 8.0f, 8.0f);
        x += 11.0f;
    }
}

} // namespace vm::Brolt2
