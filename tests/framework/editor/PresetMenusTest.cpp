// The presets bar and its two menus, inspected as menu data over a tree of real preset files: sections,
// submenus, natural order, the "Legacy" rule, ids, ticks; previous/next as undo steps; the shown name; the
// right-click menu's clipboard, default-preset and reveal outcomes.

#include "framework/editor/PluginHeaderComponent.h"
#include "framework/lookandfeel/LookAndFeel.h"
#include "support/HostEventRecorder.h"
#include "framework/processor/StateTestProcessor.h"
#include "support/PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using vm::pluginCore::PresetsBar;
using vm::testing::TemporaryPresetFolders;

/** The test processor with a manual address that tests can switch off. */
class ManualProcessor : public vm::testing::StateTestProcessor
{
public:
    using StateTestProcessor::StateTestProcessor;
    // An empty URL when hasManual is false is what drops the "4 Manual" item from both menus in
    // the tests below, while the "4" id stays reserved.
    juce::URL getManualUrl() const override { return hasManual ? juce::URL ("https://example.invalid/manual") : juce::URL(); }
    // Starts true, so every menu shows the Manual item unless a test clears this before the menu
    // is built or rebuilt.
    bool hasManual = true;
};

/** One line per item: "id text", "> submenu" (children indented), "# section", "---"; " [x]" when ticked,
    " (off)" when disabled. */
void describe (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
{
    // The iterator walks only this menu's own items; submenus are entered by the recursive call at
    // the end of the loop, so a submenu's children follow its "> name" line directly.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        juce::String line = indent;

        // Checked in this order so a submenu line shows no id; only plain items print their id,
        // e.g. "10 x" under "  > deep".
        if (item.isSeparator)
            line << "---";
        else if (item.isSectionHeader)
            line << "# " << item.text;
        else if (item.subMenu != nullptr)
            line << "> " << item.text;
        else
            line << item.itemID << " " << item.text;

        // Tick is appended before the disabled mark, so an item with both reads like "1001 Theme
        // two [x] (off)".
        if (item.isTicked)    line << " [x]";
        if (! item.isEnabled) line << " (off)";
        lines.add (line);

        // Each level adds two spaces: a preset two folders deep under a root prints with four
        // leading spaces, as "    10 x".
        if (item.subMenu != nullptr)
            describe (*item.subMenu, lines, indent + "  ");
    }
}

// Lines are joined without a trailing newline, so expected strings end on the last item, and a
// menu with no items describes as an empty string.
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describe (menu, lines);
    return lines.joinIntoString ("\n");
}

// Members are built in declaration order: the folders exist before the processor is given their
// locations, and the manager reference binds to that processor's own presets manager.
struct PresetMenusTest : public ::testing::Test
{
    vm::pluginCore::LookAndFeel lookAndFeel;
    TemporaryPresetFolders folders;
    ManualProcessor processor { folders.locations() };
    vm::pluginCore::PresetsManager& manager = processor.presetsManager;

    // The default look and feel is installed before initialise and cleared in the destructor body,
    // which runs before the lookAndFeel member is destroyed, so no dangling default remains.
    PresetMenusTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        processor.initialise();
    }
    ~PresetMenusTest() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    /** A preset file whose "drive" is the given value. */
    juce::File writePreset (const juce::File& file, float drive = 10.0f)
    {
        // A separate processor writes the file, so making presets never changes the fixture
        // processor's parameters, current preset or undo history.
        vm::testing::StateTestProcessor source (folders.locations());
        source.set ("drive", drive);
        // Creating the parent first lets nested paths such as "Sub/deep/x.vmpreset" or
        // "Bass/Legacy/inner.vmpreset" be written in one call.
        file.getParentDirectory().createDirectory();
        source.createStateXml (false)->writeTo (file);
        return file;
    }

    /** User: a, B, c2, c10, Sub/deep/x, a hidden preset, a text file and a folder without presets.
        Factory: the init preset, Bass (with its own Legacy), Legacy, Pads and z. Designer: nothing. */
    void writeTree()
    {
        // The names test ordering: "B" sorting between "a" and "c2" shows case is ignored, "c10"
        // written before "c2" but listed after it shows natural number order, and ".hidden" must
        // never appear.
        for (auto name : { "a", "B", "c10", "c2", ".hidden", "Sub/deep/x" })
            writePreset (folders.user().getChildFile (juce::String (name) + ".vmpreset"));

        // A plain text file and a folder holding only a text file check that neither non-preset
        // files nor preset-less folders reach the menu.
        folders.user().getChildFile ("notes.txt").replaceWithText ("not a preset");
        folders.user().getChildFile ("Empty/also-not.txt").create();

        // Top-level "Legacy" must move to the end after a separator, while "Bass/Legacy" stays
        // nested in place; "Init" is written but never listed.
        for (auto name : { "Init", "Legacy/old", "Pads/p1", "Bass/b1", "Bass/Legacy/inner", "z" })
            writePreset (folders.factory().getChildFile (juce::String (name) + ".vmpreset"));
    }

    // Short helpers so expectations can name files relative to each root, e.g. user
    // ("Sub/deep/x.vmpreset").
    juce::File user (const char* path) const    { return folders.user().getChildFile (path); }
    juce::File factory (const char* path) const { return folders.factory().getChildFile (path); }
};

//==============================================================================
TEST_F (PresetMenusTest, PresetsMenuListsRootsWithPresetsInNaturalOrderWithLegacyLast)
{
    writeTree();
    PresetsBar bar (processor);
    // Inside the header the framework items are left out, so the menu starts with the first
    // section; compare the next test, where they lead the menu.
    bar.setInsideHeader (true);

    // Preset ids start at 6, after the framework ids 1 to 4 seen in other tests; they run a=6
    // through old=15 in menu order, across both sections.
    EXPECT_EQ (describe (bar.getPresetsMenu()),
               "# User Presets\n"
               "6 a\n"
               "7 B\n"
               "8 c2\n"
               "9 c10\n"
               "> Sub\n"
               "  > deep\n"
               "    10 x\n"
               "# Velmor Presets\n"
               "> Bass\n"
               "  11 b1\n"
               "  > Legacy\n"
               "    12 inner\n"
               "> Pads\n"
               "  13 p1\n"
               "14 z\n"
               "---\n"
               "> Legacy\n"
               "  15 old");

    // The flat list follows the ids; the init preset is never listed.
    ASSERT_EQ (bar.getPresetFilePaths().size(), 10);
    // The flat list index is the id minus 6: index 0 is id 6 (a), index 4 is id 10 (x) and index 9
    // is id 15 (old), ten paths in all.
    EXPECT_EQ (bar.getPresetFilePaths()[0], user ("a.vmpreset").getFullPathName());
    EXPECT_EQ (bar.getPresetFilePaths()[4], user ("Sub/deep/x.vmpreset").getFullPathName());
    EXPECT_EQ (bar.getPresetFilePaths()[9], factory ("Legacy/old.vmpreset").getFullPathName());
    EXPECT_FALSE (bar.getPresetFilePaths().contains (factory ("Init.vmpreset").getFullPathName()));
}

TEST_F (PresetMenusTest, OutsideTheHeaderTheMenuStartsWithTheFrameworkItems)
{
    writePreset (user ("a.vmpreset"));
    PresetsBar bar (processor);

    // With no current preset, Save is disabled; no Init item exists yet because the factory root
    // has no init preset file.
    EXPECT_EQ (describe (bar.getPresetsMenu()),
               "1 Save (off)\n2 Save as...\n---\n4 Manual\n---\n# User Presets\n6 a");

    // Writing the init preset adds the "3 Init" item, loading "a" enables Save and ticks "a", and
    // clearing hasManual removes "4 Manual" with its separator.
    writePreset (factory ("Init.vmpreset"));
    manager.loadPresetFile (user ("a.vmpreset"), nullptr);
    processor.hasManual = false;
    // The menu is read again only after an explicit rebuild, so the new file, the loaded preset
    // and the manual flag all reach the menu.
    bar.rebuildPresetsMenu();

    // The factory section header now appears with nothing under it, because its root holds only
    // the init preset.
    EXPECT_EQ (describe (bar.getPresetsMenu()),
               "1 Save\n2 Save as...\n---\n3 Init\n---\n# User Presets\n6 a [x]\n# Velmor Presets");
}

TEST_F (PresetMenusTest, EmptyRootsGetNoSectionAndTheArrowsDoNothing)
{
    // A user folder with no presets gives no "User Presets" section at all.
    folders.user().getChildFile ("Empty").createDirectory();
    writePreset (factory ("Init.vmpreset"));
    PresetsBar bar (processor);
    bar.setInsideHeader (true);

    // The factory root holds the init preset, which counts as a preset there but is never listed.
    EXPECT_EQ (describe (bar.getPresetsMenu()), "# Velmor Presets");
    EXPECT_TRUE (bar.getPresetFilePaths().isEmpty());
    // With an empty list both directions leave the current preset unset and add nothing to the
    // undo history.
    bar.stepPreset (true);
    bar.stepPreset (false);
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File());
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (PresetMenusTest, CurrentPresetAndEveryFolderOnItsPathAreTicked)
{
    writeTree();
    // Loading with a null second argument sets the current preset before the bar is built, so the
    // ticks come from the bar's first menu build.
    manager.loadPresetFile (factory ("Bass/Legacy/inner.vmpreset"), nullptr);
    PresetsBar bar (processor);
    bar.setInsideHeader (true);

    const auto text = describe (bar.getPresetsMenu());
    // Ticks follow the path: the nested Legacy under Bass is ticked, while the top-level Legacy
    // with the same name is not.
    EXPECT_TRUE (text.contains ("> Bass [x]\n  11 b1\n  > Legacy [x]\n    12 inner [x]\n> Pads\n")) << text;
    EXPECT_TRUE (text.endsWith ("---\n> Legacy\n  15 old")) << text;
    int ticks = 0;
    // Each search starts one past the previous match, so every "[x]" is counted once; three means
    // the preset and its two folders only.
    for (int i = text.indexOf ("[x]"); i >= 0; i = text.indexOf (i + 1, "[x]"))
        ++ticks;
    EXPECT_EQ (ticks, 3) << text;
}

TEST_F (PresetMenusTest, FolderLinksThatLeadBackUpDoNotNestWithoutEnd)
{
    // "Loop/back" links to the user root itself, the root being listed, which would otherwise
    // recurse with no end.
    writePreset (user ("Loop/a.vmpreset"));
    ASSERT_NE (vm::test::makeShortcut (user ("Loop/back"), folders.user()), juce::File());
    // The same root named in capitals: the same folder where names ignore case (Windows), none elsewhere.
    ASSERT_NE (vm::test::makeShortcut (user ("Loop/BACK"), juce::File (folders.user().getFullPathName().toUpperCase())),
               juce::File());

    PresetsBar bar (processor);
    bar.setInsideHeader (true);

    // The link is the user root itself, already being listed: it is not entered again.
    EXPECT_EQ (describe (bar.getPresetsMenu()), "# User Presets\n> Loop\n  6 a");
}

TEST_F (PresetMenusTest, ShortcutsToFoldersAndPresetsAreListedUnderTheirOwnNames)
{
    // This folder lies outside both preset roots, so its presets can only be reached through the
    // shortcuts made below.
    const auto elsewhere = folders.root.getChildFile ("elsewhere");
    writePreset (elsewhere.getChildFile ("Bank/far.vmpreset"), 4.0f);
    const auto lead = writePreset (elsewhere.getChildFile ("lead source.vmpreset"), 5.0f);
    writePreset (user ("own.vmpreset"));

    // A symbolic link on Linux, "name.lnk" on Windows; the one to a missing preset leads nowhere.
    ASSERT_NE (vm::test::makeShortcut (user ("Shared Bank"), elsewhere.getChildFile ("Bank")), juce::File());
    // The link name keeps the preset extension, and the menu shows it as "Lead"; the link to a
    // missing preset gives no item.
    ASSERT_NE (vm::test::makeShortcut (user ("Lead.vmpreset"), lead), juce::File());
    ASSERT_NE (vm::test::makeShortcut (user ("Gone.vmpreset"), elsewhere.getChildFile ("gone.vmpreset")), juce::File());

    PresetsBar bar (processor);
    bar.setInsideHeader (true);
    // Files are listed before folders, and the shortcuts appear under the links' own names rather
    // than the targets' names ("far" stays, "lead source" becomes "Lead").
    EXPECT_EQ (describe (bar.getPresetsMenu()), "# User Presets\n6 Lead\n7 own\n> Shared Bank\n  8 far");

    // Choosing an item loads the preset the shortcut leads to.
    bar.handlePresetsMenuResult (8);
    EXPECT_EQ (manager.getCurrentPresetFile().getFileName(), "far.vmpreset");
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 4.0f);
    bar.handlePresetsMenuResult (6);
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 5.0f);
    // After choosing id 6, rebuilding ticks the link's item, so the loaded file is matched back to
    // the shortcut that leads to it.
    bar.rebuildPresetsMenu();
    EXPECT_TRUE (describe (bar.getPresetsMenu()).contains ("6 Lead [x]")) << describe (bar.getPresetsMenu());
}

TEST_F (PresetMenusTest, ChosenPresetItemLoadsAsAnUndoStep)
{
    writePreset (user ("a.vmpreset"), 1.0f);
    writePreset (user ("b.vmpreset"), 2.0f);
    writePreset (factory ("c.vmpreset"), 3.0f);
    // No setInsideHeader here, yet ids still start at 6: a=6, b=7, and the factory preset c=8.
    PresetsBar bar (processor);
    bar.rebuildPresetsMenu();
    // History is cleared so the single undo below can only reverse the menu's load.
    processor.undoManager.clearUndoHistory();

    bar.handlePresetsMenuResult (8);
    EXPECT_EQ (manager.getCurrentPresetFile(), factory ("c.vmpreset"));
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 3.0f);

    // One undo returns to no current preset and drive 0, so the load was recorded as a single step
    // with the state before it.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File());
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 0.0f);

    // Dismissing or an id past the list changes nothing.
    bar.handlePresetsMenuResult (0);
    bar.handlePresetsMenuResult (99);
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File());
}

TEST_F (PresetMenusTest, PreviousAndNextWrapAndEachStepIsOneUndoStep)
{
    for (auto [name, drive] : { std::pair { "a", 1.0f }, { "b", 2.0f }, { "c", 3.0f } })
        writePreset (user ((juce::String (name) + ".vmpreset").toRawUTF8()), drive);
    // A preset outside both roots is not in the list, which makes "next" start from the first
    // entry.
    const auto elsewhere = writePreset (folders.root.getChildFile ("elsewhere.vmpreset"), 9.0f);

    PresetsBar bar (processor);
    processor.undoManager.clearUndoHistory();

    // Not in the list: next loads the first entry.
    manager.loadPresetFile (elsewhere, nullptr);
    // triggerClick posts the click as a message, so the loop must run briefly before the load can
    // be seen.
    bar.getNextButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (manager.getCurrentPresetFile(), user ("a.vmpreset"));

    // Stepping back from index 0 wraps to the last of three entries, and forward from the last
    // wraps to index 0.
    bar.stepPreset (false);   // first -> last
    EXPECT_EQ (manager.getCurrentPresetFile(), user ("c.vmpreset"));
    bar.stepPreset (true);    // last -> first
    EXPECT_EQ (manager.getCurrentPresetFile(), user ("a.vmpreset"));
    bar.stepPreset (true);
    EXPECT_EQ (manager.getCurrentPresetFile(), user ("b.vmpreset"));
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 2.0f);

    // Four arrow steps give exactly four undo steps, undone in reverse: b back to a, a back to c,
    // c back to a, and finally a back to the preset outside the list.
    for (auto expected : { "a.vmpreset", "c.vmpreset", "a.vmpreset" })
    {
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_EQ (manager.getCurrentPresetFile(), user (expected));
    }

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (manager.getCurrentPresetFile(), elsewhere);
}

//==============================================================================
TEST_F (PresetMenusTest, DisplayNameCutsAtTheLastSeparatorAndTheLastDotAfterIt)
{
    // The cut happens at the last separator, then at the last dot after it: a dot in a folder name
    // is ignored, "a.b.vmpreset" keeps "a.b", and a name that is only ".vmpreset" stays whole.
    const juce::String sep = juce::File::getSeparatorString();
    const std::pair<juce::String, juce::String> cases[] = {
        { sep + "Presets" + sep + "Bass" + sep + "Deep.vmpreset", "Deep" },
        { sep + "Presets" + sep + "Bass" + sep + "NoDot", "NoDot" },
        { sep + "My.Folder" + sep + "NoDot", "NoDot" },
        { sep + "Bass" + sep + ".vmpreset", ".vmpreset" },
        { sep + "Bass" + sep + "a.b.vmpreset", "a.b" },
        { "plain.vmpreset", "plain" },
    };

    for (const auto& [path, expected] : cases)
        EXPECT_EQ (PresetsBar::getPresetDisplayName (path), expected) << path;
}

TEST_F (PresetMenusTest, NameShowsTheCurrentPresetWithAStarWhenModified)
{
    PresetsBar bar (processor);
    // Flushing the pending async update makes the button text current before it is read.
    bar.handleUpdateNowIfNeeded();
    EXPECT_EQ (bar.getNameButton().getButtonText(), "Presets...");

    manager.loadPresetFile (writePreset (user ("Bass/Deep.vmpreset")), nullptr);
    bar.handleUpdateNowIfNeeded();
    EXPECT_EQ (bar.getNameButton().getButtonText(), "Deep");

    // Changing a parameter after the load makes the manager dirty, which appends the star to the
    // name.
    processor.set ("crush", 40.0f);
    ASSERT_TRUE (manager.isDirty());
    bar.handleUpdateNowIfNeeded();
    EXPECT_EQ (bar.getNameButton().getButtonText(), "Deep*");

    // No current preset any more: the last name stays.
    manager.setCurrentPresetFile ({});
    // Called directly so the update runs now, with no current preset to name.
    bar.updatePresetName();
    EXPECT_EQ (bar.getNameButton().getButtonText(), "Deep*");
}

TEST_F (PresetMenusTest, LeftClickOpensThePresetsMenuAndRightClickTheRightClickMenu)
{
    PresetsBar bar (processor);
    // Bounds are given so the point (5, 5) used by the events lies inside the name button.
    bar.setBounds (0, 0, 300, 30);
    juce::String opened;
    auto& name = bar.getNameButton();
    name.onLeftClick = [&] { opened << "left "; };
    name.onRightClick = [&] { opened << "right "; };

    using vm::test::makeMouseEvent;
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    vm::test::asComponent (name).mouseDown (makeMouseEvent (name, { 5.0f, 5.0f }));
    vm::test::asComponent (name).mouseUp (makeMouseEvent (name, { 5.0f, 5.0f }));
    vm::test::asComponent (name).mouseDown (makeMouseEvent (name, { 5.0f, 5.0f }, right));
    vm::test::asComponent (name).mouseUp (makeMouseEvent (name, { 5.0f, 5.0f }, right));
    // With the right-click handler cleared, a right press falls back to the left-click handler;
    // this last press is sent without a release, so the handler runs on mouse down.
    name.onRightClick = nullptr;
    vm::test::asComponent (name).mouseDown (makeMouseEvent (name, { 5.0f, 5.0f }, right));

    EXPECT_EQ (opened, "left right left ");
}

//==============================================================================
TEST_F (PresetMenusTest, RightClickMenuItemsAndTheirEnableRules)
{
    PresetsBar bar (processor);
    // An empty clipboard keeps Paste disabled, and with no preset loaded Set as Default is
    // disabled too.
    juce::SystemClipboard::copyTextToClipboard ({});

    // Item texts go through the interface language.
    const auto expected = [] (bool canPaste, bool canSetDefault)
    {
        return "1 " + TRANS ("Copy to clipboard") + "\n2 " + TRANS ("Paste from clipboard") + (canPaste ? "" : " (off)")
             + "\n---\n3 " + TRANS ("Set as Default Preset") + (canSetDefault ? "" : " (off)")
             + "\n4 " + TRANS ("Show preset in Finder");
    };

    EXPECT_EQ (describe (bar.createRightClickMenu()), expected (false, false));

    // Any clipboard text enables Paste, and loading a preset enables Set as Default; Reveal is
    // enabled in both states.
    juce::SystemClipboard::copyTextToClipboard ("something");
    manager.loadPresetFile (writePreset (user ("a.vmpreset")), nullptr);

    EXPECT_EQ (describe (bar.createRightClickMenu()), expected (true, true));
}

TEST_F (PresetMenusTest, ClipboardCopyAndPasteOutcomes)
{
    PresetsBar bar (processor);
    processor.set ("drive", 33.0f);
    // The empty second argument stands for no preset held when the menu opened; copying needs
    // none.
    bar.handleRightClickMenuResult (PresetsBar::copyItemId, {});

    const auto copied = juce::SystemClipboard::getTextFromClipboard();
    // The copied text carries an XML declaration, CRLF line ends, and a root tag named after the
    // processor without separators.
    ASSERT_TRUE (copied.startsWith ("<?xml"));
    EXPECT_TRUE (copied.contains ("\r\n"));
    EXPECT_EQ (juce::parseXML (copied)->getTagName(), processor.getNameWithoutSeparators());

    // Pasting our own state back applies it and marks the preset modified.
    processor.set ("drive", 5.0f);
    // The flag is cleared first so the expectation after pasting shows the paste itself set it.
    manager.setDirty (false);
    bar.handleRightClickMenuResult (PresetsBar::pasteItemId, {});
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 33.0f);
    EXPECT_TRUE (manager.isDirty());

    // Text that is no XML changes nothing.
    processor.set ("drive", 5.0f);
    manager.setDirty (false);
    // Text that fails to parse as XML leaves both the parameter and the modified flag as they
    // were.
    juce::SystemClipboard::copyTextToClipboard ("not <xml");
    bar.handleRightClickMenuResult (PresetsBar::pasteItemId, {});
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 5.0f);
    EXPECT_FALSE (manager.isDirty());

    // Another product's state: slots refilled and marked modified, no parameter changed.
    processor.switchABState (false);
    processor.set ("drive", 7.0f);
    const auto slotABefore = processor.slotA();
    // The root tag differs from this processor's name, so the "drive" value of 80 in it is not
    // applied.
    juce::SystemClipboard::copyTextToClipboard ("<OtherProduct><PARAMS><PARAM id=\"drive\" value=\"80\"/></PARAMS></OtherProduct>");
    manager.setDirty (false);
    bar.handleRightClickMenuResult (PresetsBar::pasteItemId, {});
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 7.0f);
    EXPECT_TRUE (manager.isDirty());
    // Slot A differs from before and now equals slot B, showing both slots were refilled from the
    // pasted text.
    EXPECT_NE (processor.slotA(), slotABefore);
    EXPECT_EQ (processor.slotA(), processor.slotB());
}

TEST_F (PresetMenusTest, DefaultPresetAndRevealUseThePresetHeldWhenTheMenuOpened)
{
    PresetsBar bar (processor);
    juce::Array<juce::File> revealed;
    // Replacing revealFile records each request instead of opening a file browser.
    bar.revealFile = [&] (const juce::File& f) { revealed.add (f); };

    // An empty path and the factory root folder both lead to the user root; only the preset file
    // is revealed as itself.
    bar.handleRightClickMenuResult (PresetsBar::revealItemId, {});
    bar.handleRightClickMenuResult (PresetsBar::revealItemId, folders.factory().getFullPathName());
    const auto preset = writePreset (factory ("Pads/p.vmpreset"));
    bar.handleRightClickMenuResult (PresetsBar::revealItemId, preset.getFullPathName());
    EXPECT_EQ (revealed, (juce::Array<juce::File> { folders.user(), folders.user(), preset }));

    // Every instance in a process shares the settings: start without a default that an earlier test left.
    auto& settings = processor.globalSettings.getTree();
    settings.removeProperty ("defaultPreset", nullptr);
    // With no preset held, Set as Default stores nothing at all.
    bar.handleRightClickMenuResult (PresetsBar::setDefaultItemId, {});
    EXPECT_FALSE (settings.hasProperty ("defaultPreset"));

    bar.handleRightClickMenuResult (PresetsBar::setDefaultItemId, preset.getFullPathName());
    const auto stored = juce::parseXML (settings.getProperty ("defaultPreset").toString());
    ASSERT_NE (stored, nullptr);
    // The stored path is relative to the factory root, "Pads/p.vmpreset", not the full path that
    // was passed in.
    EXPECT_EQ (stored->getStringAttribute ("path"), "Pads/p.vmpreset");
    // Removed again so later tests in this process start without this default.
    settings.removeProperty ("defaultPreset", nullptr);
}

//==============================================================================
TEST_F (PresetMenusTest, BurgerMenuIdsAndEnableRules)
{
    vm::pluginCore::PluginHeaderComponent header (processor);
    processor.hasManual = false;
    // With no preset loaded and no init file, the burger menu holds only Save, disabled, and Save
    // as.
    EXPECT_EQ (describe (header.createBurgerMenu()), "1 Save (off)\n2 Save as...");

    // A factory preset cannot be saved over; a user preset can, unless it is read-only.
    processor.hasManual = true;
    writePreset (factory ("Init.vmpreset"));
    manager.loadPresetFile (writePreset (factory ("f.vmpreset")), nullptr);
    // A loaded factory preset keeps Save disabled; the init file adds Init, and Manual follows its
    // own separator.
    EXPECT_EQ (describe (header.createBurgerMenu()), "1 Save (off)\n2 Save as...\n---\n3 Init\n---\n4 Manual");

    const auto mine = writePreset (user ("mine.vmpreset"));
    manager.loadPresetFile (mine, nullptr);
    EXPECT_TRUE (describe (header.createBurgerMenu()).startsWith ("1 Save\n"));
    if (vm::test::filePermissionsBind())   // root may write anywhere on Linux
    {
        mine.setReadOnly (true);
        EXPECT_TRUE (describe (header.createBurgerMenu()).startsWith ("1 Save (off)\n"));
        mine.setReadOnly (false);
    }

    // The product's items follow a separator, numbered from 1000.
    header.setBurgerMenuCallbacks ([] (juce::PopupMenu& menu, int& nextId, vm::pluginCore::PluginProcessor&)
                                   {
                                       menu.addItem (nextId++, "Theme one");
                                       menu.addItem (nextId++, "Theme two", false, true);
                                   },
                                   nullptr, nullptr);
    EXPECT_EQ (describe (header.createBurgerMenu()),
               "1 Save\n2 Save as...\n---\n3 Init\n---\n4 Manual\n---\n1000 Theme one\n1001 Theme two [x] (off)");
}

TEST_F (PresetMenusTest, BurgerMenuResultsAndTheProductHooks)
{
    vm::pluginCore::PluginHeaderComponent header (processor);
    juce::StringArray calls;
    // No menu builder is given; only the item hook, which returns true, and the after hook are
    // recorded.
    header.setBurgerMenuCallbacks (nullptr,
                                   [&] (int id, vm::pluginCore::PluginProcessor&) { calls.add ("item " + juce::String (id)); return true; },
                                   [&] (int result, vm::pluginCore::PluginProcessor&) { calls.add ("after " + juce::String (result)); });

    header.handleBurgerMenuResult (0);
    header.handleBurgerMenuResult (1001);
    // Result 0 reaches only the after hook, while 1001 reaches the item hook first and then the
    // after hook with the same number.
    EXPECT_EQ (calls.joinIntoString (", "), "after 0, item 1001, after 1001");

    // Init loads as an undo step.
    writePreset (factory ("Init.vmpreset"), 12.0f);
    processor.undoManager.clearUndoHistory();
    // Id 3 is the Init item; it loads the init preset with its drive of 12 and leaves an undo
    // step.
    header.handleBurgerMenuResult (3);
    EXPECT_EQ (manager.getCurrentPresetFile(), factory ("Init.vmpreset"));
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 12.0f);
    EXPECT_TRUE (processor.undoManager.canUndo());

    // Save writes over the current preset and clears the modified flag, without a reload step.
    const auto mine = writePreset (user ("mine.vmpreset"), 1.0f);
    manager.loadPresetFile (mine, nullptr);
    processor.set ("drive", 44.0f);
    processor.undoManager.clearUndoHistory();
    // Id 1 is Save; the history was cleared just before, and the current preset stays the same
    // file.
    header.handleBurgerMenuResult (1);
    EXPECT_FALSE (manager.isDirty());
    EXPECT_EQ (manager.getCurrentPresetFile(), mine);
    // A second processor reads the file back from disk, proving Save wrote the changed drive of 44
    // into it.
    vm::testing::StateTestProcessor reader (folders.locations());
    reader.presetsManager.loadPresetFile (mine, nullptr);
    EXPECT_FLOAT_EQ (reader.valueOf ("drive"), 44.0f);
}

} // namespace
