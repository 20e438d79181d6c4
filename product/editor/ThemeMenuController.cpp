/*
 * Builds the Theme submenu and keeps the store, the preview and the saved choice in step. Each
 * rebuildThemesSubMenu call snapshots the store's theme into savedTheme, sets previewActive and
 * renumbers the items it records in defaultItemId and themeItems. The items preview through
 * callbacks made by makeItem, handleMenuResult commits a choice, and menuClosed or
 * restoreThemeAfterPreview put savedTheme back when no theme item was chosen. SettingsWatcher
 * reacts to the global settings tree and calls followSavedChoice on a later message. Each change
 * reaches the owner through notifyThemeChanged.
 */
#include "product/editor/ThemeMenuController.h"

#include "product/editor/ThemeMenuItemComponent.h"

namespace vm::Brolt2
{

namespace
{
    // The two settings-tree properties holding the saved choice; the watcher ignores every other
    // property.
    const juce::Identifier selectedThemeId { "selectedTheme" };
    const juce::Identifier selectedThemeFileId { "selectedThemeFile" };
}

/** Hears changes of the saved choice; the store writes the name and the file one after the other, so the
    controller looks only once both are written. */
struct ThemeMenuController::SettingsWatcher : private juce::ValueTree::Listener,
                                              private juce::AsyncUpdater
{
    // settings is built before this body runs, so the tree exists when the listener is added.
    explicit SettingsWatcher (ThemeMenuController& c) : controller (c) { settings.getTree().addListener (this); }
    ~SettingsWatcher() override
    {
        settings.getTree().removeListener (this);
        // Drops a queued update so handleAsyncUpdate cannot reach a controller that is being
        // destroyed along with this watcher.
        cancelPendingUpdate();
    }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        // AsyncUpdater merges repeated triggers into one callback, so writing the name and then
        // the file leads to a single followSavedChoice.
        if (property == selectedThemeId || property == selectedThemeFileId)
            triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override { controller.followSavedChoice(); }

    juce::String getSaved (const juce::Identifier& id) const
    {
        // A missing property reads as an empty string; trimming keeps surrounding spaces from
        // causing a false mismatch.
        return settings.getTree().getProperty (id, juce::String()).toString().trim();
    }

    ThemeMenuController& controller;
    vm::pluginCore::PluginGlobalSettings settings;
};

// settingsWatcher is the last member initialised, so the body can already query it through
// isStoreOnSavedChoice.
ThemeMenuController::ThemeMenuController (ThemeStore& themeStore, std::function<void()> themeChanged)
    : store (themeStore),
      onThemeChanged (std::move (themeChanged)),
      settingsWatcher (std::make_unique<SettingsWatcher> (*this))
{
    // Placeholder colours until the first rebuildThemesSubMenu overwrites savedTheme with the
    // store's current theme.
    savedTheme.colours = { juce::Colour (0u), juce::Colour (0u), juce::Colour (0u) };

    // A theme chosen in another instance since this processor was built: the editor opens with it (the
    // owner applies the colours itself once it is built).
    if (! isStoreOnSavedChoice())
        store.restoreSelectedTheme();
}

// Defined here, where SettingsWatcher is a complete type, because the unique_ptr needs it to
// delete the watcher.
ThemeMenuController::~ThemeMenuController() = default;

bool ThemeMenuController::isStoreOnSavedChoice() const
{
    const auto current = store.getCurrentTheme();

    // Both the file path and the name must match; the same file saved under another name still
    // counts as a different choice.
    return settingsWatcher->getSaved (selectedThemeFileId) == current.file
        && settingsWatcher->getSaved (selectedThemeId) == current.name;
}

void ThemeMenuController::followSavedChoice()
{
    // During a preview the store holds the previewed theme, so the saved choice is not applied
    // then.
    if (previewActive || isStoreOnSavedChoice())
        return;

    // Unlike the constructor, this path notifies the owner, because the editor is already showing
    // the old colours.
    store.restoreSelectedTheme();
    notifyThemeChanged();
}

//==============================================================================
std::unique_ptr<juce::PopupMenu::CustomComponent> ThemeMenuController::makeItem (const juce::String& name,
                                                                                   ThemeColours colours, bool ticked,
                                                                                   std::function<void()> preview)
{
    // The entries may outlive the controller by a few timer ticks of a closing menu: they reach it weakly.
    juce::WeakReference<ThemeMenuController> weakThis (this);

    // Arrow keys turn keyboardNavigation on and mouse activity turns it off; a preview is allowed
    // only while both it and previewActive are set, and every callback does nothing once the
    // controller is gone.
    return std::make_unique<ThemeMenuItemComponent> (
        name, colours, ticked,
        [weakThis] { if (weakThis != nullptr) weakThis->keyboardNavigation = true; },
        [weakThis] { if (weakThis != nullptr) weakThis->keyboardNavigation = false; },
        [weakThis] { return weakThis != nullptr && weakThis->previewActive && weakThis->keyboardNavigation; },
        [weakThis, preview = std::move (preview)] { if (weakThis != nullptr) preview(); });
}

void ThemeMenuController::rebuildThemesSubMenu (juce::PopupMenu& parentMenu, int& nextItemId)
{
    // The snapshot taken before any preview is what menuClosed and restoreThemeAfterPreview put
    // back; old ids are dropped because every build renumbers them.
    savedTheme = store.getCurrentTheme();
    previewActive = true;
    themeItems.clearQuick();

    // Default takes the first id; with nextItemId at 10, Default is 10, common files follow from
    // 11 and user files continue after them.
    defaultItemId = nextItemId++;

    const auto current = store.getCurrentTheme();
    // An empty current name means the default theme is in use, so Default carries the tick.
    const auto defaultTicked = current.name.isEmpty();

    juce::PopupMenu subMenu;
    // Previewing Default only applies the default colours; the saved selection is cleared only
    // when Default is chosen.
    subMenu.addCustomItem (defaultItemId,
                           makeItem (TRANS ("Default"), store.getDefaultColours(), defaultTicked,
                                     [this] { store.applyDefaultTheme(); notifyThemeChanged(); }),
                           nullptr, TRANS ("Default"));

    const auto commonFiles = store.getCommonThemeFiles();
    const auto userFiles = store.getUserThemeFiles();

    // The separator under Default appears only when there are files; the one between the two
    // groups appears only when both are non-empty.
    if (! commonFiles.isEmpty() || ! userFiles.isEmpty())
        subMenu.addSeparator();

    for (const auto& file : commonFiles)
        addThemeItem (subMenu, file, nextItemId, current.file);

    if (! commonFiles.isEmpty() && ! userFiles.isEmpty())
        subMenu.addSeparator();

    for (const auto& file : userFiles)
        addThemeItem (subMenu, file, nextItemId, current.file);

    parentMenu.addSeparator();
    parentMenu.addSubMenu (TRANS ("Theme"), subMenu, true);
}

void ThemeMenuController::addThemeItem (juce::PopupMenu& menu, const juce::File& file, int& nextItemId,
                                        const juce::String& currentFile)
{
    const auto path = file.getFullPathName();
    const auto name = ThemeStore::getThemeName (path);
    // The id is recorded before the file is read, so an unreadable file still gets an entry that
    // handleMenuResult can run.
    const auto id = nextItemId++;
    themeItems.add ({ id, file });

    // Ticked by exact full-path equality with the current theme's file.
    const auto ticked = path == currentFile;
    ThemeColours colours;

    // When the colours cannot be read, the entry is a plain item with no dots and no preview.
    if (! ThemeStore::readThemeFile (file, colours))
    {
        menu.addItem (id, name, true, ticked);
        return;
    }

    // Each preview reloads the file; a failed load leaves the store untouched and notifies nobody.
    menu.addCustomItem (id, makeItem (name, colours, ticked, [this, file]
                                      {
                                          Theme theme;
                                          if (ThemeStore::loadThemeFile (file, theme))
                                          {
                                              store.applyTheme (theme);
                                              notifyThemeChanged();
                                          }
                                      }),
                        nullptr, name);
}

//==============================================================================
bool ThemeMenuController::handleMenuResult (int itemId)
{
    // 0 is no item: a dismissed menu, or no menu built yet.
    if (itemId == 0)
        return false;

    if (itemId == defaultItemId)
    {
        // Clearing the saved selection as well makes Default the lasting choice.
        store.applyDefaultTheme();
        store.clearSelectedTheme();
        notifyThemeChanged();
        return true;
    }

    for (const auto& item : themeItems)
    {
        if (item.itemId == itemId)
        {
            // A failed selection changes nothing, but the id is still reported as handled because
            // it belongs to this submenu.
            if (store.selectThemeFile (item.file))
                notifyThemeChanged();

            return true;
        }
    }

    return false;
}

void ThemeMenuController::menuClosed (int itemId)
{
    // A chosen theme item was already applied by handleMenuResult; a dismissal (0) or another
    // submenu's id brings savedTheme back, even when nothing was previewed.
    if (previewActive && ! isThemeItem (itemId))
    {
        store.applyTheme (savedTheme);
        notifyThemeChanged();
    }

    // Clearing both flags makes isPreviewAllowed false for items whose timers are still running
    // while the menu closes.
    previewActive = false;
    keyboardNavigation = false;
}

void ThemeMenuController::restoreThemeAfterPreview()
{
    // Same restore as menuClosed, but without an item id, because the editor is closing in the
    // middle of the menu.
    if (previewActive)
    {
        store.applyTheme (savedTheme);
        notifyThemeChanged();
    }

    previewActive = false;
    keyboardNavigation = false;
}

bool ThemeMenuController::isThemeItem (int itemId) const
{
    if (itemId == defaultItemId)
        return true;

    for (const auto& item : themeItems)
        if (item.itemId == itemId)
            return true;

    return false;
}

void ThemeMenuController::notifyThemeChanged()
{
    // An empty callback is allowed; the controller then only changes the store.
    if (onThemeChanged)
        onThemeChanged();
}

} // namespace vm::Brolt2
