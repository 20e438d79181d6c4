#pragma once

#include "product/processor/Theme.h"

#include <functional>

namespace vm::Brolt2
{

/** One entry of the Theme menu: the theme's name and its three colour dots (main, LFO A, LFO B), with a
    tinted background and a bar at the left edge when it is the theme in use.

    Clicking it chooses its item. While the menu is open a 33 ms timer watches the Up and Down arrow keys and
    the item's highlight: the entry asks for a preview when it has just become highlighted and the owner
    allows it (the owner allows it only while the user moves with the arrow keys, so hovering with the mouse
    previews nothing). Lives as long as the open menu; message thread only. */
class ThemeMenuItemComponent : public juce::PopupMenu::CustomComponent,
                               private juce::Timer
{
public:
    ThemeMenuItemComponent (const juce::String& themeName, ThemeColours colours, bool ticked,
                            std::function<void()> onArrowKeyHeld, std::function<void()> onMouseActivity,
                            std::function<bool()> isPreviewAllowed, std::function<void()> onPreview);
    ~ThemeMenuItemComponent() override;

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    /** One tick: reports a held arrow key, then previews when the item has just become highlighted. */
    void timerCallback() override;

    /** Whether the Up or the Down arrow key is held now (the whole keyboard's state, not only this window's). */
    static bool isUpOrDownArrowKeyHeld();

    const juce::String& getThemeName() const noexcept { return themeName; }
    const ThemeColours& getColours() const noexcept   { return colours; }
    bool isTicked() const noexcept                    { return ticked; }

    //==============================================================================
    // Set by the owner at construction.
    std::function<void()> onArrowKeyHeld;
    std::function<void()> onMouseActivity;
    std::function<bool()> isPreviewAllowed;
    std::function<void()> onPreview;

private:
    void reportMouseActivity();

    juce::String themeName;
    ThemeColours colours;
    bool ticked = false;
    bool wasHighlighted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeMenuItemComponent)
};

} // namespace vm::Brolt2
