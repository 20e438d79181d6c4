#pragma once

#include "product/processor/ThemeStore.h"

#include <functional>
#include <memory>

namespace vm::Brolt2
{

/** The "Theme" submenu of the header's burger menu: "Default" and one entry per theme file of the common
    and the user themes folders.

    Choosing an entry selects it for good (saved in the global settings through the theme store). While the
    menu is open, moving through the entries with the Up and Down arrow keys previews each theme; when the
    menu closes without a theme being chosen, or the editor closes during a preview, the theme in use when
    the menu opened is put back without touching the settings. `onThemeChanged` follows every applied,
    previewed or restored theme.

    Every instance of the process shares the shared look-and-feel, so a theme chosen in one instance's editor
    is followed by the others: each controller watches the saved choice in the global settings and, once
    the change is complete (asynchronously), applies it to its own store when it differs, unless its own
    menu is previewing; a controller built after such a change starts on it. Message thread only. */
class ThemeMenuController
{
public:
    ThemeMenuController (ThemeStore& store, std::function<void()> onThemeChanged);
    ~ThemeMenuController();

    /** Appends a separator and the "Theme" submenu, taking its item ids from nextItemId (advanced past them). */
    void rebuildThemesSubMenu (juce::PopupMenu& parentMenu, int& nextItemId);

    /** Runs a chosen item; false when the id is not one of the Theme submenu's (nothing changes then). */
    bool handleMenuResult (int itemId);

    /** Called after every result of the menu (0 when dismissed): ends the preview, putting back the saved
        theme when no theme item was chosen. */
    void menuClosed (int itemId);

    /** Called when the editor closes: puts back the saved theme when a preview is still active. */
    void restoreThemeAfterPreview();

    bool isPreviewActive() const noexcept        { return previewActive; }
    bool isKeyboardNavigating() const noexcept   { return keyboardNavigation; }

private:
    struct ThemeItem
    {
        int itemId;
        juce::File file;
    };

    /** Applies the saved choice to the store when another instance changed it. */
    void followSavedChoice();
    bool isStoreOnSavedChoice() const;

    bool isThemeItem (int itemId) const;
    void notifyThemeChanged();
    void addThemeItem (juce::PopupMenu& menu, const juce::File& file, int& nextItemId, const juce::String& currentFile);
    std::unique_ptr<juce::PopupMenu::CustomComponent> makeItem (const juce::String& name, ThemeColours colours,
                                                                bool ticked, std::function<void()> preview);

    ThemeStore& store;
    std::function<void()> onThemeChanged;
    int defaultItemId = 0;
    juce::Array<ThemeItem> themeItems;
    Theme savedTheme;
    bool previewActive = false;
    bool keyboardNavigation = false;

    struct SettingsWatcher;
    std::unique_ptr<SettingsWatcher> settingsWatcher;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ThemeMenuController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeMenuController)
};

} // namespace vm::Brolt2
