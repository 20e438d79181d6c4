// The Theme submenu over a real theme store and real theme files: what it lists, choosing, previewing with
// the arrow keys and putting the previous theme back, and the entries' own drawing.

#include "framework/processor/PluginGlobalSettings.h"
#include "product/editor/ThemeMenuController.h"
#include "product/editor/ThemeMenuItemComponent.h"
#include "support/HostEventRecorder.h"
#include "support/PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using vm::Brolt2::Theme;
using vm::Brolt2::ThemeColours;
using vm::Brolt2::ThemeMenuController;
using vm::Brolt2::ThemeMenuItemComponent;
using vm::Brolt2::ThemeStore;

// The colours the store falls back to; the store gets them in makeStore, and the Default entry and
// the Default selection are compared with them.
const ThemeColours defaults { juce::Colour (0xffb91b18), juce::Colour (0xffc69858), juce::Colour (0xff4c84d6) };

/** What one entry of the submenu shows. */
struct Entry
{
    // The entry's menu item id, passed to handleMenuResult and menuClosed when a test chooses it.
    int id = 0;
    // The theme name for custom entries, otherwise the plain item's text.
    juce::String text;
    // custom is set when the entry is a ThemeMenuItemComponent; ticked then comes from the
    // component rather than from the menu item.
    bool separator = false, ticked = false, custom = false;
    // Raw pointer to the component held by the fixture's menu member.
    ThemeMenuItemComponent* item = nullptr;
};

/** Themes folders in a temporary folder, clean theme settings, a store and a controller counting changes. */
struct ThemeMenuTest : public ::testing::Test
{
    // A temporary file's path used as the root of both themes folders; TearDown deletes it
    // recursively.
    juce::TemporaryFile temp;
    // The common and user themes folders the store reads.
    juce::File common, user;
    // Global settings whose selectedTheme and selectedThemeFile are cleared in SetUp and read back
    // through setting().
    vm::pluginCore::PluginGlobalSettings settings;
    std::unique_ptr<ThemeStore> store;
    int changes = 0;
    // Declared after the store, so it would be destroyed first even without the explicit reset in
    // TearDown.
    std::unique_ptr<ThemeMenuController> controller;

    void SetUp() override
    {
        common = temp.getFile().getChildFile ("common/themes");
        user = temp.getFile().getChildFile ("user/themes");
        ASSERT_TRUE (common.createDirectory());
        ASSERT_TRUE (user.createDirectory());
        // Removed so each test starts with no saved theme choice.
        settings.getTree().removeProperty ("selectedTheme", nullptr);
        settings.getTree().removeProperty ("selectedThemeFile", nullptr);
        store = makeStore();
        // The change callback counts how often the controller reports a theme change.
        controller = std::make_unique<ThemeMenuController> (*store, [this] { ++changes; });
    }

    void TearDown() override
    {
        // The controller goes first, then a few message rounds let queued messages run while the
        // files still exist, and only then are the folders deleted.
        controller.reset();
        vm::test::pumpMessages (5);
        temp.getFile().deleteRecursively();
    }

    std::unique_ptr<ThemeStore> makeStore()
    {
        // The folder getters capture the fixture, so a store built later reads the same folders;
        // tests use this for second and later instances.
        return std::make_unique<ThemeStore> ([this] { return common; }, [this] { return user; }, defaults);
    }

    // Writes a theme file with the given main colour and fixed lfoA and lfoB colours; for example
    // 0xff101010 becomes mainColour="0xff101010".
    static juce::File writeTheme (const juce::File& folder, const juce::String& fileName, juce::uint32 main)
    {
        auto f = folder.getChildFile (fileName);
        EXPECT_TRUE (f.replaceWithText ("<?xml version=\"1.0\"?>\n<theme mainColour=\"0x" + juce::String::toHexString ((int) main)
                                        + "\" lfoAColour=\"0xff00ff00\" lfoBColour=\"0xff0000ff\"/>\n"));
        return f;
    }

    // A settings property as text; a missing property gives an empty string.
    juce::String setting (const char* id) const { return settings.getTree().getProperty (id).toString(); }

    /** Builds the burger menu's tail as the editor does and returns the Theme submenu's entries. */
    std::vector<Entry> openMenu (int firstId = 1000)
    {
        // Starts from a fresh menu holding one framework item, Save with id 1, before the
        // controller appends its submenu.
        menu = juce::PopupMenu();
        menu.addItem (1, "Save");
        int nextId = firstId;
        // The controller takes ids from nextId on and advances it; idsUsed is how many it took.
        controller->rebuildThemesSubMenu (menu, nextId);
        idsUsed = nextId - firstId;

        std::vector<Entry> entries;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            // Only the item with a submenu is inspected, and it must be the enabled Theme entry.
            if (item.subMenu == nullptr)
                continue;

            EXPECT_EQ (item.text, "Theme");
            EXPECT_TRUE (item.isEnabled);
            for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
            {
                auto& s = sub.getItem();
                auto* custom = dynamic_cast<ThemeMenuItemComponent*> (s.customComponent.get());
                // Custom entries report their own theme name and tick; plain items use the menu's
                // text and tick.
                entries.push_back ({ s.itemID, custom != nullptr ? custom->getThemeName() : s.text, s.isSeparator,
                                     custom != nullptr ? custom->isTicked() : s.isTicked, custom != nullptr, custom });
            }
        }
        return entries;
    }

    static juce::String describe (const std::vector<Entry>& entries)
    {
        juce::StringArray parts;
        for (const auto& e : entries)
            parts.add (e.separator ? "---" : e.text + (e.ticked ? "*" : "") + (e.custom ? "" : "(plain)"));
        return parts.joinIntoString (" | ");
    }

    /** What the entry's timer sees when the user has just arrived on it with an arrow key. */
    static void arriveByKeyboard (ThemeMenuItemComponent& item)
    {
        // Marks the arrow key as held, highlights the entry and then runs one timer tick, in the
        // order of a keyboard arrival.
        item.onArrowKeyHeld();
        item.setHighlighted (true);
        item.timerCallback();
    }

    juce::PopupMenu menu;
    // Ids consumed by the last rebuildThemesSubMenu.
    int idsUsed = 0;
};

//==============================================================================
TEST_F (ThemeMenuTest, ListsDefaultThenCommonThenUserThemesInNaturalOrderWithTheCurrentOneTicked)
{
    // With empty folders the menu holds only the Default entry.
    EXPECT_EQ (describe (openMenu()), "Default*") << "no theme files: Default alone, ticked, no separator";
    controller->menuClosed (0);

    writeTheme (common, "theme10.xml", 0xff101010);
    const auto theme9 = writeTheme (common, "theme9.xml", 0xff090909);
    // Broken.xml is overwritten without the lfo colours, and it is then missing from the list.
    writeTheme (common, "Broken.xml", 0xff000000).replaceWithText ("<theme mainColour=\"0xff000000\"/>");
    // theme9 comes before theme10: numbers in names are ordered by value, not character by
    // character.
    EXPECT_EQ (describe (openMenu()), "Default* | --- | theme9 | theme10");
    controller->menuClosed (0);

    writeTheme (user, "My.Dark.Theme.xml", 0xff222222);
    writeTheme (user, "alpha.xml", 0xff333333);
    // Selecting theme9 moves the tick from Default to it.
    ASSERT_TRUE (store->selectThemeFile (theme9));

    const auto entries = openMenu (1000);
    // User themes follow the common ones after a second separator; alpha comes before
    // My.Dark.Theme regardless of case, and only the .xml extension is dropped from the name.
    EXPECT_EQ (describe (entries), "Default | --- | theme9* | theme10 | --- | alpha | My.Dark.Theme");
    // Broken.xml gets no id, so four files and Default make 5.
    EXPECT_EQ (idsUsed, 5) << "one id for Default and one per theme file";
    EXPECT_EQ (entries.front().id, 1000);
    EXPECT_EQ (entries.front().item->getColours(), defaults);
    // Entry 2 is theme9, after Default and the separator, and its dot colours come from its file.
    EXPECT_EQ (entries[2].item->getColours().main, juce::Colour (0xff090909));
    EXPECT_EQ (entries[2].item->getColours().lfoB, juce::Colour (0xff0000ff));
}

TEST_F (ThemeMenuTest, ChoosingAThemeSelectsAndSavesItAndChoosingDefaultForgetsIt)
{
    writeTheme (common, "Ocean.xml", 0xff0000aa);
    const auto lava = writeTheme (user, "Lava.xml", 0xffaa0000);

    auto entries = openMenu();
    // Entry indices: 0 is Default, 2 Ocean and 4 Lava.
    ASSERT_EQ (describe (entries), "Default* | --- | Ocean | --- | Lava");
    // handleMenuResult returns true for the controller's own ids.
    EXPECT_TRUE (controller->handleMenuResult (entries[4].id));
    controller->menuClosed (entries[4].id);

    // The store applies Lava, and the settings keep both its name and its full path.
    EXPECT_EQ (store->getCurrentTheme().colours.main, juce::Colour (0xffaa0000));
    EXPECT_EQ (setting ("selectedTheme"), "Lava");
    EXPECT_EQ (setting ("selectedThemeFile"), lava.getFullPathName());
    EXPECT_EQ (changes, 1) << "closing after a choice restores nothing";
    EXPECT_FALSE (controller->isPreviewActive());

    entries = openMenu();
    EXPECT_TRUE (entries[4].ticked);
    // Choosing Default clears the theme name.
    EXPECT_TRUE (controller->handleMenuResult (entries[0].id));
    controller->menuClosed (entries[0].id);

    EXPECT_EQ (store->getCurrentTheme().colours, defaults);
    EXPECT_TRUE (store->getCurrentTheme().name.isEmpty());
    // The properties stay present with empty values rather than being removed.
    EXPECT_TRUE (settings.getTree().hasProperty ("selectedTheme"));
    EXPECT_EQ (setting ("selectedTheme"), "");
    EXPECT_EQ (setting ("selectedThemeFile"), "");
    EXPECT_EQ (changes, 2);

    // Framework items and ids of no menu are not the controller's.
    openMenu();
    // 1 is the framework's Save item, 0 a dismissed menu and 99999 an id no menu holds, and none
    // of them counts as a change.
    EXPECT_FALSE (controller->handleMenuResult (1));
    EXPECT_FALSE (controller->handleMenuResult (0));
    EXPECT_FALSE (controller->handleMenuResult (99999));
    EXPECT_EQ (changes, 2);
}

TEST_F (ThemeMenuTest, ArrowKeysPreviewEachThemeAndDismissingPutsBackTheThemeInUse)
{
    const auto ocean = writeTheme (common, "Ocean.xml", 0xff0000aa);
    writeTheme (common, "Sand.xml", 0xffaaaa00);
    // Ocean is the saved theme that dismissing must bring back.
    ASSERT_TRUE (store->selectThemeFile (ocean));
    const auto savedName = setting ("selectedTheme");

    auto entries = openMenu();
    // Default, separator, Ocean and Sand.
    ASSERT_EQ (entries.size(), 4u);

    arriveByKeyboard (*entries[0].item);
    // Arriving on Default previews the default colours, the first change.
    EXPECT_EQ (store->getCurrentTheme().colours, defaults) << "Default previews the default colours";
    // Leaving the entry: one tick while not highlighted, before arriving on another.
    entries[0].item->setHighlighted (false);
    entries[0].item->timerCallback();

    arriveByKeyboard (*entries[3].item);
    EXPECT_EQ (store->getCurrentTheme().colours.main, juce::Colour (0xffaaaa00));
    EXPECT_EQ (store->getCurrentTheme().name, "Sand");
    // Two previews so far, Default and Sand.
    EXPECT_EQ (changes, 2);

    // Staying on the same entry previews nothing more.
    entries[3].item->timerCallback();
    EXPECT_EQ (changes, 2);

    // Closing with 0 restores Ocean, which counts as a third change.
    controller->menuClosed (0);
    EXPECT_EQ (store->getCurrentTheme().name, "Ocean");
    EXPECT_EQ (store->getCurrentTheme().colours.main, juce::Colour (0xff0000aa));
    EXPECT_EQ (setting ("selectedTheme"), savedName) << "previews never touch the settings";
    EXPECT_EQ (changes, 3);

    // Once closed, no entry previews any more.
    entries[3].item->setHighlighted (false);
    // After menuClosed, the same arrival that previewed before leaves Ocean applied.
    entries[3].item->timerCallback();
    arriveByKeyboard (*entries[3].item);
    EXPECT_EQ (store->getCurrentTheme().name, "Ocean");
}

TEST_F (ThemeMenuTest, HoveringWithTheMousePreviewsNothingEvenAfterArrowKeys)
{
    writeTheme (common, "Ocean.xml", 0xff0000aa);
    auto entries = openMenu();

    // The key is marked held, but a mouse move over the entry ends keyboard navigation.
    entries[2].item->onArrowKeyHeld();
    entries[2].item->mouseMove (vm::test::makeMouseEvent (*entries[2].item, { 3.0f, 3.0f }));
    EXPECT_FALSE (controller->isKeyboardNavigating());

    entries[2].item->setHighlighted (true);
    // With navigation ended, highlighting and a tick preview nothing and report no change.
    entries[2].item->timerCallback();
    EXPECT_EQ (store->getCurrentTheme().colours, defaults);
    EXPECT_EQ (changes, 0);
}

TEST_F (ThemeMenuTest, AFrameworkItemOrClosingTheEditorAfterAPreviewPutsBackTheTheme)
{
    writeTheme (common, "Ocean.xml", 0xff0000aa);

    auto entries = openMenu();
    arriveByKeyboard (*entries[2].item);
    ASSERT_EQ (store->getCurrentTheme().name, "Ocean");
    // Save is not the controller's item, yet closing with it still ends the preview and restores
    // the theme in use, here Default.
    EXPECT_FALSE (controller->handleMenuResult (1)); // "Save"
    controller->menuClosed (1);
    EXPECT_EQ (store->getCurrentTheme().colours, defaults);
    EXPECT_TRUE (store->getCurrentTheme().name.isEmpty());

    entries = openMenu();
    arriveByKeyboard (*entries[2].item);
    ASSERT_EQ (store->getCurrentTheme().name, "Ocean");
    // Called as when the editor closes during a preview.
    controller->restoreThemeAfterPreview();
    EXPECT_EQ (store->getCurrentTheme().colours, defaults);
    EXPECT_FALSE (controller->isPreviewActive());

    // Without an open menu there is nothing to put back.
    const auto before = changes;
    // With no preview active, neither call reports a change.
    controller->restoreThemeAfterPreview();
    controller->menuClosed (0);
    EXPECT_EQ (changes, before);

    // The entries of a menu still closing may tick once more after the editor (and its controller) went.
    entries = openMenu();
    // The controller is gone while its entries still exist; their tick and mouse exit must not
    // touch the store.
    controller.reset();
    arriveByKeyboard (*entries[2].item);
    entries[2].item->mouseExit (vm::test::makeMouseEvent (*entries[2].item, { 3.0f, 3.0f }));
    EXPECT_EQ (store->getCurrentTheme().colours, defaults);
}

TEST_F (ThemeMenuTest, AThemeFileThatBecameUnreadableIsNeitherPreviewedNorAppliedButEndsThePreview)
{
    const auto ocean = writeTheme (common, "Ocean.xml", 0xff0000aa);
    const auto sand = writeTheme (common, "Sand.xml", 0xffaaaa00);
    auto entries = openMenu();

    // Entry 2 is Ocean and entry 3 is Sand.
    arriveByKeyboard (*entries[2].item); // Ocean previewed
    // Sand becomes unreadable after the menu was built.
    ASSERT_TRUE (sand.replaceWithText ("<theme/>"));
    entries[2].item->setHighlighted (false);
    entries[2].item->timerCallback();
    arriveByKeyboard (*entries[3].item);
    EXPECT_EQ (store->getCurrentTheme().name, "Ocean") << "an unreadable theme previews nothing";

    // Choosing the unreadable Sand is still handled by the controller, but it applies nothing and
    // saves no file, and the previewed Ocean stays.
    EXPECT_TRUE (controller->handleMenuResult (entries[3].id));
    controller->menuClosed (entries[3].id);
    EXPECT_EQ (store->getCurrentTheme().name, "Ocean") << "the choice counts, so nothing is restored";
    EXPECT_EQ (setting ("selectedThemeFile"), "");

    // A file that is unreadable when the menu is built is a plain entry that can still be chosen.
    ASSERT_TRUE (ocean.replaceWithText ("<theme/>"));
    // Sand is made readable again and Ocean unreadable before the next build.
    ASSERT_TRUE (sand.replaceWithText ("<?xml version=\"1.0\"?><theme mainColour=\"0xffaaaa00\" lfoAColour=\"0xff00ff00\" lfoBColour=\"0xff0000ff\"/>"));
    entries = openMenu();
    EXPECT_EQ (describe (entries), "Default | --- | Sand");
}

TEST_F (ThemeMenuTest, AnotherInstancesChoiceIsFollowedOnceItIsComplete)
{
    const auto lava = writeTheme (user, "Lava.xml", 0xffaa0000);
    // A second store and controller in the same process, standing for another plugin instance.
    auto otherStore = makeStore();
    int otherChanges = 0;
    ThemeMenuController other (*otherStore, [&] { ++otherChanges; });

    auto entries = openMenu();
    ASSERT_TRUE (controller->handleMenuResult (entries[2].id));
    controller->menuClosed (entries[2].id);
    // The other instance follows only once messages have run.
    vm::test::pumpMessages (20);

    // The other store applies the same file and reports exactly one change.
    EXPECT_EQ (otherStore->getCurrentTheme().file, lava.getFullPathName());
    EXPECT_EQ (otherStore->getCurrentTheme().colours.main, juce::Colour (0xffaa0000));
    EXPECT_EQ (otherChanges, 1);
    EXPECT_EQ (changes, 1) << "the instance that chose is not told twice";
    EXPECT_EQ (setting ("selectedThemeFile"), lava.getFullPathName());

    // A processor built earlier whose editor opens now starts on the choice.
    auto laterStore = makeStore();
    // The store starts on the default theme, and building the controller afterwards picks up the
    // saved choice.
    laterStore->applyDefaultTheme();
    int laterChanges = 0;
    ThemeMenuController later (*laterStore, [&] { ++laterChanges; });
    EXPECT_EQ (laterStore->getCurrentTheme().name, "Lava");
    EXPECT_EQ (laterChanges, 0) << "the owner applies the colours once it is built";

    // Back to Default everywhere; an instance in the middle of a preview keeps its own menu's theme.
    auto otherMenu = juce::PopupMenu();
    int nextId = 1000;
    // Rebuilding the other controller's submenu leaves it with an open menu, and no menuClosed
    // follows.
    other.rebuildThemesSubMenu (otherMenu, nextId);
    entries = openMenu();
    // Default is chosen here without menuClosed; the other store keeps Lava and reports no further
    // change.
    ASSERT_TRUE (controller->handleMenuResult (entries[0].id));
    vm::test::pumpMessages (20);
    EXPECT_EQ (otherStore->getCurrentTheme().file, lava.getFullPathName());
    EXPECT_EQ (otherChanges, 1);
}

TEST_F (ThemeMenuTest, EntriesAreSizedFromTheMenuFontAndDrawTheirTickBarAndColourDots)
{
    // A local look-and-feel with distinct menu colours: green highlighted text, blue highlighted
    // background and white text.
    juce::LookAndFeel_V4 lookAndFeel;
    lookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff00ff00));
    lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff0000ff));
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));

    const ThemeColours colours { juce::Colour (0xffff0000), juce::Colour (0xff00ffff), juce::Colour (0xffffff00) };
    // The short entry is ticked and the long one is not; the remaining constructor arguments are
    // left empty.
    ThemeMenuItemComponent shortName ("Dark", colours, true, {}, {}, {}, {});
    ThemeMenuItemComponent longName (juce::String::repeatedString ("Very long theme name ", 6), colours, false, {}, {}, {}, {});
    shortName.setLookAndFeel (&lookAndFeel);
    longName.setLookAndFeel (&lookAndFeel);

    int width = 0, height = 0;
    shortName.getIdealSize (width, height);
    // The height is the menu font's height divided by 0.65, rounded; the short name gets a width
    // of 140, and a long name widens past it.
    EXPECT_EQ (height, juce::roundToInt (lookAndFeel.getPopupMenuFont().getHeight() / 0.65f));
    EXPECT_EQ (width, 140);
    longName.getIdealSize (width, height);
    EXPECT_GT (width, 140);

    // A ticked entry, not highlighted: tinted background, the bar at the left edge, three dots at the right.
    shortName.setBounds (0, 0, 200, 30);
    juce::Image image (juce::Image::ARGB, 200, 30, true);
    {
        juce::Graphics g (image);
        shortName.paintEntireComponent (g, false);
    }
    // The tick bar at x = 2 is drawn in the highlighted text colour: green above 200 and no red.
    const auto bar = image.getPixelAt (2, 15);
    EXPECT_GT (bar.getGreen(), 200);
    EXPECT_EQ (bar.getRed(), 0);
    const auto tint = image.getPixelAt (100, 3);
    // Away from the bar and the dots, the background is tinted with an alpha near 31.
    EXPECT_NEAR (tint.getAlpha(), 31, 2);
    // With 200 x 30 bounds: 200 - min(196, 34) / 2 - 15 + 4 = 200 - 17 - 15 + 4 = 172, so the dots
    // are sampled at x = 172, 183 and 194 in the three theme colours.
    const auto firstDotX = 200 - juce::jmin (196.0f, 34.0f) / 2.0f - 15.0f + 4.0f;
    EXPECT_EQ (image.getPixelAt ((int) firstDotX, 15), juce::Colour (0xffff0000));
    EXPECT_EQ (image.getPixelAt ((int) firstDotX + 11, 15), juce::Colour (0xff00ffff));
    EXPECT_EQ (image.getPixelAt ((int) firstDotX + 22, 15), juce::Colour (0xffffff00));

    // Highlighted, the entry fills its background in the highlight colour instead.
    shortName.setHighlighted (true);
    // Clears to transparent so that the second paint is checked on its own.
    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        shortName.paintEntireComponent (g, false);
    }
    EXPECT_EQ (image.getPixelAt (100, 3), juce::Colour (0xff0000ff));

    // Detaches the local look-and-feel from both entries before the scope ends.
    shortName.setLookAndFeel (nullptr);
    longName.setLookAndFeel (nullptr);
}
//==============================================================================
// The entries read the whole keyboard's state, whichever window has the focus: on Windows the key state
// that the system's input (SendInput here) sets and GetAsyncKeyState reads.
TEST (ThemeMenuItem, AnArrowKeyHeldOnTheKeyboardIsReportedOnEachTick)
{
    // Skipped on other platforms, for the reason the message gives.
    if (! vm::test::onWindows)
        GTEST_SKIP() << "Linux: JUCE knows the keys held from its own windows' key events, which a test "
                        "cannot produce on the shared virtual display without taking the others' focus";

    int reports = 0;
    // The fourth argument counts the reports of a held arrow key; the other callbacks are left
    // empty or fixed.
    ThemeMenuItemComponent item ("Ocean", {}, false, [&] { ++reports; }, {}, [] { return false; }, {});

    // With no key held, a tick reports nothing.
    item.timerCallback();
    EXPECT_EQ (reports, 0) << "no key held";

    for (const auto up : { true, false })
    {
        SCOPED_TRACE (up ? "Up" : "Down");
        // Up and then Down, each held through two ticks and released before a third.
        ASSERT_TRUE (vm::test::setArrowKeyHeld (up, true));
        EXPECT_TRUE (ThemeMenuItemComponent::isUpOrDownArrowKeyHeld());
        item.timerCallback();
        item.timerCallback();
        ASSERT_TRUE (vm::test::setArrowKeyHeld (up, false));
        EXPECT_FALSE (ThemeMenuItemComponent::isUpOrDownArrowKeyHeld());
        item.timerCallback();
    }

    // Two reports per key while it is held and none after release: 2 + 2 = 4.
    EXPECT_EQ (reports, 4);
}

} // namespace
