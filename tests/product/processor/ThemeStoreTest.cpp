/*
 * Tests the theme store: how a colour attribute must be written, which theme files are read and
 * which are refused whole, how themes are listed and named, and how a selected theme is saved to
 * global settings and restored from them. Each test gets common and user themes folders inside a
 * temporary location, plus settings with both theme keys removed. makeStore builds a store that
 * finds its folders through callbacks and falls back to a fixed default palette. Static helpers
 * are checked directly, and selection is checked across store instances, because a choice made by
 * one store must be restored by the next.
 */
#include "framework/processor/PluginGlobalSettings.h"
#include "framework/processor/SafeXml.h"
#include "product/processor/ThemeStore.h"

#include <gtest/gtest.h>

namespace
{
using vm::Brolt2::Theme;
using vm::Brolt2::ThemeColours;
using vm::Brolt2::ThemeStore;

// Palette handed to every store; tests compare against it to show that refused input changed
// nothing.
const ThemeColours defaults { juce::Colour (0xffb91b18), juce::Colour (0xffc69858), juce::Colour (0xff4c84d6) };

// Builds a one-element theme document; the tag argument lets a test write a wrong root name.
juce::String themeXml (const juce::String& main, const juce::String& lfoA = "0xff00ff00",
                       const juce::String& lfoB = "0xff0000ff", const juce::String& tag = "theme")
{
    return "<?xml version=\"1.0\"?>\n<" + tag + " mainColour=\"" + main + "\" lfoAColour=\"" + lfoA
         + "\" lfoBColour=\"" + lfoB + "\"/>\n";
}

/** Common and user themes folders in a temporary folder, and clean theme settings. */
struct ThemeStoreTest : public ::testing::Test
{
    juce::TemporaryFile temp;
    juce::File common, user;
    vm::pluginCore::PluginGlobalSettings settings;

    void SetUp() override
    {
        // Both folders live under the temporary file's path, which is used as a directory.
        common = temp.getFile().getChildFile ("common/themes");
        user = temp.getFile().getChildFile ("user/themes");
        ASSERT_TRUE (common.createDirectory());
        ASSERT_TRUE (user.createDirectory());
        // The settings are shared outside this fixture, so the theme keys are removed to start
        // with no saved choice.
        settings.getTree().removeProperty ("selectedTheme", nullptr);
        settings.getTree().removeProperty ("selectedThemeFile", nullptr);
    }

    void TearDown() override { temp.getFile().deleteRecursively(); }

    std::unique_ptr<ThemeStore> makeStore()
    {
        // The callbacks capture this and read the folders only when called.
        return std::make_unique<ThemeStore> ([this] { return common; }, [this] { return user; }, defaults);
    }

    static juce::File write (const juce::File& folder, const juce::String& name, const juce::String& text)
    {
        // Parent folders are created so names such as "sub/nested.xml" work.
        auto f = folder.getChildFile (name);
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE (f.replaceWithText (text));
        return f;
    }

    juce::var setting (const char* key) const { return settings.getTree().getProperty (key); }
};

TEST_F (ThemeStoreTest, ColourValuesMustBeZeroXAndEightHexDigits)
{
    // Accepted: lower-case "0x" plus exactly eight hex digits in either case, with surrounding
    // whitespace trimmed. Refused: upper-case X, a missing or different prefix, seven or nine
    // digits, an empty value and a bare prefix.
    const std::pair<const char*, bool> cases[] = {
        { "0xff112233", true }, { "  0xff112233\t", true }, { "0x00abcdef", true }, { "0xFFAABBCC", true },
        { "0Xff112233", false }, { "ff112233", false }, { "#ff112233", false },
        { "0xff11223", false }, { "0xff1122334", false }, { "", false }, { "0x", false },
    };

    for (auto [value, accepted] : cases)
    {
        juce::XmlElement element ("theme");
        element.setAttribute ("mainColour", value);
        juce::Colour colour (0x12345678);

        EXPECT_EQ (ThemeStore::parseColourAttribute (element, "mainColour", colour), accepted) << value;

        // The whole file stands or falls with each value.
        ThemeColours read = defaults;
        // The case value goes into lfoAColour; main is a fixed valid colour, so the result depends
        // on the case value alone.
        const auto file = write (common, "case.xml", themeXml ("0xff000001", value));
        EXPECT_EQ (ThemeStore::readThemeFile (file, read), accepted) << value;

        if (accepted)
            EXPECT_EQ (read.lfoA, juce::Colour ((juce::uint32) juce::String (value).trim().substring (2).getHexValue32()));
        else
            EXPECT_EQ (read, defaults) << value;
    }

    juce::XmlElement element ("theme");
    juce::Colour colour;
    // An element without the attribute is refused.
    EXPECT_FALSE (ThemeStore::parseColourAttribute (element, "mainColour", colour));
}

TEST_F (ThemeStoreTest, OnlyWellFormedThemeFilesAreRead)
{
    ThemeColours read;
    EXPECT_TRUE (ThemeStore::readThemeFile (write (common, "ok.xml", themeXml ("0xff010203")), read));
    EXPECT_EQ (read.main, juce::Colour (0xff010203));
    EXPECT_EQ (read.lfoA, juce::Colour (0xff00ff00));
    EXPECT_EQ (read.lfoB, juce::Colour (0xff0000ff));

    // Refused: a root not exactly "theme" (case counts), a missing colour attribute, the theme
    // element plus maxNestingDepth nested elements, text that is not XML, and an empty file.
    const juce::String rejected[] = {
        themeXml ("0xff010203", "0xff00ff00", "0xff0000ff", "Theme"),
        themeXml ("0xff010203", "0xff00ff00", "0xff0000ff", "colours"),
        "<theme mainColour=\"0xff010203\" lfoAColour=\"0xff00ff00\"/>",
        // Whole colours, but nested deeper than outside XML may be.
        themeXml ("0xff010203").replace ("/>", ">" + juce::String::repeatedString ("<e>", vm::pluginCore::SafeXml::maxNestingDepth)
                                                  + juce::String::repeatedString ("</e>", vm::pluginCore::SafeXml::maxNestingDepth)
                                                  + "</theme>"),
        "not xml",
        "",
    };

    for (const auto& text : rejected)
    {
        // After each refusal the colours passed in must be left exactly as they were.
        ThemeColours untouched = defaults;
        EXPECT_FALSE (ThemeStore::readThemeFile (write (common, "bad.xml", text), untouched)) << text;
        EXPECT_EQ (untouched, defaults);
    }

    // Malformed UTF-8 around valid colours is read safely.
    const char bytes[] = "<theme name=\"\xc3\x28\xff\" mainColour=\"0xff0a0b0c\" lfoAColour=\"0xff00ff00\" lfoBColour=\"0xff0000ff\"/>";
    const auto odd = common.getChildFile ("odd.xml");
    // Written as raw bytes; sizeof - 1 leaves out the terminating null.
    ASSERT_TRUE (odd.replaceWithData (bytes, sizeof (bytes) - 1));
    ThemeColours fromOdd;
    EXPECT_TRUE (ThemeStore::readThemeFile (odd, fromOdd));
    EXPECT_EQ (fromOdd.main, juce::Colour (0xff0a0b0c));

    ThemeColours untouched;
    // A missing file, a directory and a default-constructed File are all refused.
    EXPECT_FALSE (ThemeStore::readThemeFile (common.getChildFile ("missing.xml"), untouched));
    EXPECT_FALSE (ThemeStore::readThemeFile (common, untouched));
    EXPECT_FALSE (ThemeStore::readThemeFile (juce::File(), untouched));
}

TEST_F (ThemeStoreTest, ThemeFilesCannotPullInOtherFiles)
{
    // The entity points at this file; main would read as its colour if external entities were
    // resolved.
    write (common, "colour.txt", "0xff445566");
    const auto file = write (common, "entity.xml",
                             "<?xml version=\"1.0\"?>\n<!DOCTYPE theme [ <!ENTITY c SYSTEM \"colour.txt\"> ]>\n"
                             "<theme mainColour=\"&c;\" lfoAColour=\"0xff00ff00\" lfoBColour=\"0xff0000ff\"/>");

    ThemeColours read = defaults;
    // The file is refused whole and main keeps its default.
    EXPECT_FALSE (ThemeStore::readThemeFile (file, read));
    EXPECT_EQ (read.main, defaults.main);
}

TEST_F (ThemeStoreTest, ListsValidThemeFilesOfEachFolderInNaturalOrder)
{
    // Order and filtering: theme9 before theme10 shows natural number order, and Alpha before beta
    // shows that case is ignored. Left out: an invalid colour, a .txt file, a file in a subfolder
    // and a directory named .xml.
    write (common, "theme10.xml", themeXml ("0xff000010"));
    write (common, "theme9.xml", themeXml ("0xff000009"));
    write (common, "beta.xml", themeXml ("0xff0000bb"));
    write (common, "Alpha.xml", themeXml ("0xff0000aa"));
    write (common, "broken.xml", themeXml ("0Xff000000"));
    write (common, "notes.txt", themeXml ("0xff000001"));
    write (common, "sub/nested.xml", themeXml ("0xff000002"));
    write (user, "mine.xml", themeXml ("0xff000003"));
    common.getChildFile ("folder.xml").createDirectory();

    auto store = makeStore();
    juce::StringArray names;
    for (const auto& f : store->getAllThemeFiles())
        names.add (f.getFileName());

    // Common themes come first, then user themes.
    EXPECT_EQ (names, juce::StringArray ({ "Alpha.xml", "beta.xml", "theme9.xml", "theme10.xml", "mine.xml" }));
    EXPECT_EQ (store->getUserThemeFiles().size(), 1);
    EXPECT_TRUE (ThemeStore::findThemeFiles (common.getChildFile ("missing")).isEmpty());

    // With empty folder callbacks, folder queries give a default File and the lists are empty.
    ThemeStore noFolders ({}, {}, defaults);
    EXPECT_EQ (noFolders.getCommonThemesFolder(), juce::File());
    EXPECT_TRUE (noFolders.getAllThemeFiles().isEmpty());
}

TEST_F (ThemeStoreTest, ThemeNamesKeepEveryDotButTheLast)
{
    const auto sep = juce::File::getSeparatorString();
    // Only the last extension is cut; a name that is just ".xml" stays whole, and a name without
    // an extension is kept as it is.
    EXPECT_EQ (ThemeStore::getThemeName (sep + "t" + sep + "My.Dark.Theme.xml"), "My.Dark.Theme");
    EXPECT_EQ (ThemeStore::getThemeName (sep + "t" + sep + "Plain.xml"), "Plain");
    EXPECT_EQ (ThemeStore::getThemeName (sep + "t" + sep + ".xml"), ".xml");
    EXPECT_EQ (ThemeStore::getThemeName (sep + "t" + sep + "noextension"), "noextension");
    EXPECT_EQ (ThemeStore::getThemeName ("bare.xml"), "bare");

    Theme theme;
    const auto file = write (user, "My.Dark.Theme.xml", themeXml ("0xff123456"));
    ASSERT_TRUE (ThemeStore::loadThemeFile (file, theme));
    EXPECT_EQ (theme.name, "My.Dark.Theme");
    EXPECT_EQ (theme.file, file.getFullPathName());
    EXPECT_EQ (theme.colours.main, juce::Colour (0xff123456));
}

TEST_F (ThemeStoreTest, ASelectedThemeIsKeptAndRestoredByTheNextStore)
{
    const auto file = write (user, "Ocean.xml", themeXml ("0xff0a0b0c", "0xff0d0e0f", "0xff101112"));

    {
        auto store = makeStore();
        // A new store starts on the default palette with no name.
        EXPECT_EQ (store->getCurrentTheme().colours, defaults);
        EXPECT_TRUE (store->getCurrentTheme().name.isEmpty());

        // A failed selection writes nothing to the settings.
        EXPECT_FALSE (store->selectThemeFile (user.getChildFile ("missing.xml")));
        EXPECT_FALSE (setting ("selectedTheme").isString());

        ASSERT_TRUE (store->selectThemeFile (file));
        EXPECT_EQ (store->getCurrentTheme().name, "Ocean");
        EXPECT_EQ (setting ("selectedTheme").toString(), "Ocean");
        EXPECT_EQ (setting ("selectedThemeFile").toString(), file.getFullPathName());
    }

    // Built after the first store is gone, so restoring can only use what the first store wrote to
    // the settings.
    auto next = makeStore();
    next->restoreSelectedTheme();
    EXPECT_EQ (next->getCurrentTheme().colours.main, juce::Colour (0xff0a0b0c));
    EXPECT_EQ (next->getCurrentTheme().colours.lfoB, juce::Colour (0xff101112));
    EXPECT_EQ (next->getCurrentTheme().file, file.getFullPathName());

    // applyDefaultTheme changes only the current colours; the saved choice stays.
    next->applyDefaultTheme();
    EXPECT_EQ (next->getCurrentTheme().colours, defaults);
    EXPECT_EQ (setting ("selectedTheme").toString(), "Ocean");

    next->clearSelectedTheme();
    // clearSelectedTheme keeps both keys but empties them.
    EXPECT_TRUE (settings.getTree().hasProperty ("selectedTheme"));
    EXPECT_EQ (setting ("selectedTheme").toString(), "");
    EXPECT_EQ (setting ("selectedThemeFile").toString(), "");
}

TEST_F (ThemeStoreTest, AMissingThemeFileFallsBackToTheNameThenToTheDefault)
{
    auto& tree = settings.getTree();
    const auto userFile = write (user, "Sunset.xml", themeXml ("0xff000001"));

    // The saved path points to a deleted file, and the saved name has surrounding spaces.
    tree.setProperty ("selectedThemeFile", user.getChildFile ("Deleted.xml").getFullPathName(), nullptr);
    tree.setProperty ("selectedTheme", " Sunset ", nullptr);
    {
        auto store = makeStore();
        store->restoreSelectedTheme();
        // Restore falls back to the trimmed name, finds Sunset in the user folder, and rewrites
        // both keys with the found path and the trimmed name.
        EXPECT_EQ (store->getCurrentTheme().colours.main, juce::Colour (0xff000001));
        EXPECT_EQ (setting ("selectedThemeFile").toString(), userFile.getFullPathName());
        EXPECT_EQ (setting ("selectedTheme").toString(), "Sunset");
    }

    // The same name in both folders: the common one wins.
    const auto commonFile = write (common, "Sunset.xml", themeXml ("0xff000002"));
    userFile.deleteFile();
    // Recreated so that a user file and a common file share the name.
    write (user, "Sunset.xml", themeXml ("0xff000001"));
    // An empty saved path forces the lookup by name.
    tree.setProperty ("selectedThemeFile", "", nullptr);
    {
        auto store = makeStore();
        store->restoreSelectedTheme();
        EXPECT_EQ (store->getCurrentTheme().colours.main, juce::Colour (0xff000002));
        EXPECT_EQ (setting ("selectedThemeFile").toString(), commonFile.getFullPathName());
    }

    // A name that matches nothing: the default, and the choice is forgotten.
    tree.setProperty ("selectedThemeFile", "relative/Unknown.xml", nullptr);
    tree.setProperty ("selectedTheme", "Unknown", nullptr);
    {
        auto store = makeStore();
        store->selectThemeFile (commonFile);
        // The keys are overwritten after a successful selection, so restoring must swap the loaded
        // theme for the default.
        tree.setProperty ("selectedThemeFile", "relative/Unknown.xml", nullptr);
        tree.setProperty ("selectedTheme", "Unknown", nullptr);
        store->restoreSelectedTheme();
        EXPECT_EQ (store->getCurrentTheme().colours, defaults);
        EXPECT_TRUE (store->getCurrentTheme().name.isEmpty());
        EXPECT_EQ (setting ("selectedTheme").toString(), "");
        EXPECT_EQ (setting ("selectedThemeFile").toString(), "");
    }
}

TEST_F (ThemeStoreTest, WithoutASavedChoiceTheDefaultAppliesAndSettingsStayUntouched)
{
    write (common, "Any.xml", themeXml ("0xff000001"));

    auto store = makeStore();
    // A valid theme file exists but no choice is saved, so restore touches neither the theme nor
    // the settings.
    store->restoreSelectedTheme();

    EXPECT_EQ (store->getCurrentTheme().colours, defaults);
    EXPECT_EQ (store->getCurrentTheme().colours.main, juce::Colour (0xffb91b18));
    EXPECT_EQ (store->getCurrentTheme().colours.lfoA, juce::Colour (0xffc69858));
    EXPECT_EQ (store->getCurrentTheme().colours.lfoB, juce::Colour (0xff4c84d6));
    EXPECT_FALSE (settings.getTree().hasProperty ("selectedTheme"));
    EXPECT_FALSE (settings.getTree().hasProperty ("selectedThemeFile"));

    // Lookup by name is exact and case-sensitive, and an empty name matches nothing.
    EXPECT_FALSE (store->selectThemeByName (""));
    EXPECT_FALSE (store->selectThemeByName ("any"));
    EXPECT_TRUE (store->selectThemeByName ("Any"));
}

} // namespace
