// The product editor's Theme submenu and first-edition import offer in real windows: the submenu opened
// from the burger menu with the keyboard, its preview and restore (also when the editor closes during a
// preview), a theme chosen in one instance followed by another's editor, and the offer placed over the
// main panel. Both are saved as screenshots.

#include "tests/product/editor/ProductEditorTestSupport.h"
#include "tests/product/import/PresetImportTestSupport.h"
#include "product/editor/ThemeMenuItemComponent.h"

#include <gtest/gtest.h>

namespace
{
using vm::Brolt2::ThemeMenuItemComponent;
using vm::test::ProductEditorRig;

// The ASSERT returns only from this helper on a failed write; the caller still runs, and the
// failure is still reported.
void writeTheme (const juce::File& folder, const juce::String& name, const juce::String& main)
{
    folder.createDirectory();
    ASSERT_TRUE (folder.getChildFile (name + ".xml")
                     .replaceWithText ("<theme mainColour=\"" + main + "\" lfoAColour=\"0xffe0e040\" lfoBColour=\"0xff40e0e0\"/>"));
}

/** Two theme files (one common, one user) and clean theme settings for the processors built afterwards. */
struct ThemeFiles
{
    ThemeFiles()
    {
        // The saved selection is cleared before the processors are built, so they start on the
        // default theme.
        settings.getTree().removeProperty ("selectedTheme", nullptr);
        settings.getTree().removeProperty ("selectedThemeFile", nullptr);
        // A throwaway processor exists only to ask its theme store where the common and user theme
        // folders are.
        vm::Brolt2::PluginAudioProcessor folders;
        common = folders.themeStore.getCommonThemesFolder();
        user = folders.themeStore.getUserThemesFolder();
        writeTheme (common, "Ember", "0xffe06010");
        writeTheme (user, "Glacier", "0xff2080e0");
    }

    ~ThemeFiles()
    {
        // The whole folders are deleted, not just the two theme files.
        common.deleteRecursively();
        user.deleteRecursively();
        settings.getTree().removeProperty ("selectedTheme", nullptr);
        settings.getTree().removeProperty ("selectedThemeFile", nullptr);
    }

    vm::pluginCore::PluginGlobalSettings settings;
    juce::File common, user;
};

/** The open menu windows inside the editor, outermost first. */
std::vector<juce::Component*> menuWindows (juce::Component& editor)
{
    std::vector<juce::Component*> result;
    for (auto* child : editor.getChildren())
        if (child->getName() == "menu" && child->isVisible())
            result.push_back (child);
    return result;
}

// The walk goes depth first through the whole tree, so items nested inside menu wrappers are
// found; the order is the tree's child order, which the tests read as menu order.
void collectThemeItems (juce::Component& parent, std::vector<ThemeMenuItemComponent*>& items)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* item = dynamic_cast<ThemeMenuItemComponent*> (child))
            items.push_back (item);
        collectThemeItems (*child, items);
    }
}

struct ThemeMenuInEditor : public ::testing::Test
{
    void SetUp() override
    {
        // The theme files are written before the rig exists, so its processor finds both themes.
        SKIP_UNLESS_DISPLAY_HOLDS (3114, 1226);
        themes = std::make_unique<ThemeFiles>();
        rig = std::make_unique<ProductEditorRig>();
        rig->showInWindow (3114, 1226);
    }

    void TearDown() override
    {
        // Menus are dismissed and messages pumped before the rig goes, so no menu outlives its
        // editor; the theme files and settings are removed last.
        juce::PopupMenu::dismissAllActiveMenus();
        vm::test::pumpMessages (20);
        rig.reset();
        themes.reset();
    }

    /** Opens the burger menu, then its Theme submenu with the keyboard (Up to the last item, Right), and
        moves Down once with an arrow key held: the entry below "Default" is previewed. */
    ThemeMenuItemComponent* openThemeMenuAndPreviewFirstTheme()
    {
        auto& editor = *rig->editor;
        editor.getHeader().showBurgerMenu();
        auto windows = menuWindows (editor);
        if (windows.size() != 1)
            return nullptr;

        // Up from the start lands on the last entry, Theme, and Right opens its submenu as the
        // second menu window.
        windows[0]->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
        windows[0]->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
        windows = menuWindows (editor);
        if (windows.size() != 2)
            return nullptr;

        std::vector<ThemeMenuItemComponent*> items;
        collectThemeItems (*windows[1], items);
        // The submenu must hold exactly three entries (Default, Ember, Glacier), with the first
        // one highlighted; any other shape returns null for the caller's assertion.
        if (items.size() != 3 || ! items[0]->isItemHighlighted())
            return nullptr;

        items[0]->onArrowKeyHeld();        // what the entries' timer reports while Down is held
        windows[1]->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        // The entries' timer callbacks are run by hand, so the preview happens without waiting for
        // real ticks.
        for (auto* item : items)
            item->timerCallback();
        return items[1]->isItemHighlighted() ? items[1] : nullptr;
    }

    std::unique_ptr<ThemeFiles> themes;
    std::unique_ptr<ProductEditorRig> rig;
};

TEST_F (ThemeMenuInEditor, ArrowKeysPreviewAThemeOnTheEditorAndDismissingTheMenuPutsTheDefaultBack)
{
    auto& editor = *rig->editor;
    auto* previewed = openThemeMenuAndPreviewFirstTheme();
    ASSERT_NE (previewed, nullptr) << "the Theme submenu opens from the burger menu and moves with the keys";
    EXPECT_EQ (previewed->getThemeName(), "Ember");
    // The preview changes the processor's current theme and the editor's colours, but it saves
    // nothing.
    EXPECT_EQ (rig->processor.themeStore.getCurrentTheme().name, "Ember");
    EXPECT_EQ (editor.getProductLookAndFeel().mainColour, juce::Colour (0xffe06010));
    EXPECT_EQ (editor.getHeader().findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xffe06010));

    const auto shot = vm::test::saveSnapshot (editor, "editor-theme-menu");
    EXPECT_TRUE (shot.existsAsFile());

    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Dismissal ends the preview only after messages are handled, so the loop waits up to the
    // given limit.
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return ! editor.getThemeMenuController().isPreviewActive(); }, 2000));
    EXPECT_TRUE (rig->processor.themeStore.getCurrentTheme().name.isEmpty());
    EXPECT_EQ (editor.getProductLookAndFeel().mainColour, rig->processor.themeStore.getDefaultColours().main);
    // The fallback "unset" shows that the preview never wrote the saved selection.
    EXPECT_EQ (themes->settings.getTree().getProperty ("selectedTheme", "unset").toString(), "unset");
}

TEST_F (ThemeMenuInEditor, ClosingTheEditorDuringAPreviewPutsBackTheThemeInUse)
{
    ASSERT_NE (openThemeMenuAndPreviewFirstTheme(), nullptr);
    ASSERT_EQ (rig->processor.themeStore.getCurrentTheme().name, "Ember");

    // Closing the editor during the preview must restore the theme in use, which is the default
    // here since nothing was chosen.
    rig->close();
    vm::test::pumpMessages (20);
    EXPECT_TRUE (rig->processor.themeStore.getCurrentTheme().name.isEmpty());
    EXPECT_EQ (rig->processor.themeStore.getCurrentTheme().colours, rig->processor.themeStore.getDefaultColours());
}

TEST_F (ThemeMenuInEditor, AThemeChosenInOneInstanceIsFollowedByAnotherInstancesEditor)
{
    // The second instance has its own processor and a smaller window.
    ProductEditorRig other;
    other.showInWindow (1050, 413);

    // Choose "Glacier" (the last entry) through the header, as a click in the menu does.
    int glacierId = 0;
    // The menu is built but not shown; the iterator's true argument searches submenus, so
    // Glacier's item id is found inside Theme.
    const auto menu = rig->editor->getHeader().createBurgerMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (auto* item = dynamic_cast<ThemeMenuItemComponent*> (it.getItem().customComponent.get()))
            if (item->getThemeName() == "Glacier")
                glacierId = it.getItem().itemID;
    ASSERT_NE (glacierId, 0);
    // Passing the id to the result handler is what a click on the entry does.
    rig->editor->getHeader().handleBurgerMenuResult (glacierId);
    vm::test::pumpMessages (30);

    // Only the first editor's header handled the choice, yet both instances must end on Glacier.
    for (auto* r : { rig.get(), &other })
    {
        EXPECT_EQ (r->processor.themeStore.getCurrentTheme().name, "Glacier");
        EXPECT_EQ (r->editor->getHeader().findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xff2080e0));
    }
    EXPECT_EQ (rig->editor->getProductLookAndFeel().mainColour, juce::Colour (0xff2080e0));
    EXPECT_EQ (themes->settings.getTree().getProperty ("selectedTheme").toString(), "Glacier");
}

//==============================================================================
TEST (ImportOfferInEditor, ShowsOverTheMainPanelUnlessTurnedOff)
{
    SKIP_UNLESS_DISPLAY_HOLDS (3114, 1226);
    vm::test::PresetImportFolders folders;
    vm::test::writeFirstEditionPreset (folders.oldFolder, "Leads/Scream.vmpreset", { { "drive", "70" } });
    vm::pluginCore::PluginGlobalSettings settings;
    // Clearing the flag makes the first editor show the offer.
    settings.getTree().removeProperty ("dontImportBroltPreset", nullptr);

    {
        ProductEditorRig rig;
        rig.showInWindow (3114, 1226);
        auto* offer = rig.editor->getPresetConverterComponent();
        ASSERT_NE (offer, nullptr);
        EXPECT_TRUE (offer->isVisible());
        // At the full canvas size the offer has a fixed place over the main panel.
        EXPECT_EQ (offer->getBounds(), juce::Rectangle<int> (778, 367, 1557, 490));
        EXPECT_TRUE (vm::test::saveSnapshot (*rig.editor, "editor-import-offer").existsAsFile());

        // The toggle is set without notification and cancel's handler is then called directly; the
        // next editor's hidden offer shows that the choice was kept.
        offer->getDontAskToggle().setToggleState (true, juce::dontSendNotification);
        offer->getDialog().cancelButton.onClick();
        EXPECT_FALSE (offer->isVisible());
    }

    // A second editor, never shown in a window, must keep the offer hidden.
    ProductEditorRig again;
    EXPECT_FALSE (again.editor->getPresetConverterComponent()->isVisible());
    // The flag is cleared so that later tests see the offer again.
    settings.getTree().removeProperty ("dontImportBroltPreset", nullptr);
}
} // namespace
