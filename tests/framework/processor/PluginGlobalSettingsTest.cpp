/*
 * Tests the plug-in's global settings: where the file lives, how handles in one process share a
 * single "settings" tree, what reaches the file once the handles are gone, and how unreadable,
 * hostile or oversized files are treated. The tree is stored as XML under the "settings" key of a
 * juce::PropertiesFile, so tests inspect the file through storedTree, which opens a separate
 * properties file. A file that is refused loads as an empty tree and is overwritten by the next
 * save. The fixture deletes the file before and after every test, and a test that writes its own
 * file creates the parent folder first.
 */
#include "framework/processor/PluginGlobalSettings.h"
#include "framework/processor/SafeXml.h"
#include "framework/processor/DataFolders.h"
#include "product/processor/PluginAudioProcessor.h"
#include "tests/support/PlatformTestSupport.h"
#include "tests/support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace
{
using vm::pluginCore::PluginGlobalSettings;

juce::File settingsFile()
{
    // The path comes from the settings options' default file, so tests delete, write and read the
    // same file the handles use.
    return PluginGlobalSettings::getSettingsFileOptions().getDefaultFile();
}

/** Each test starts without a settings file and with no handle alive. */
struct GlobalSettingsTest : public ::testing::Test
{
    // Deleting before each test means a file from an earlier run cannot change what a fresh handle
    // loads.
    void SetUp() override    { settingsFile().deleteFile(); }
    void TearDown() override { settingsFile().deleteFile(); }

    /** The "settings" value as stored in the file, read with a fresh properties file. */
    static std::unique_ptr<juce::XmlElement> storedTree()
    {
        // A separate PropertiesFile reads what is on disk rather than the shared in-memory tree.
        // parseXML gives nullptr when the value is not XML, so callers assert on that first.
        juce::PropertiesFile file (settingsFile(), PluginGlobalSettings::getSettingsFileOptions());
        return juce::parseXML (file.getValue ("settings"));
    }
};

TEST_F (GlobalSettingsTest, SettingsFileLivesInTheUsersDataFolderUnderMakerAndProduct)
{
    // The expected path is the user data folder variable's value followed by
    // "Velmor/Brolt2/Brolt2.settings".
    const auto expected = juce::File (juce::SystemStats::getEnvironmentVariable (vm::test::userDataFolderVariable(), {}))
                              .getChildFile ("Velmor/Brolt2/Brolt2.settings");
    EXPECT_EQ (settingsFile(), expected);
}

TEST_F (GlobalSettingsTest, WithoutAUserDataFolderTheSettingsLiveInMemoryOnly)
{
    // The filesystem root, checked afterwards to make sure nothing was written there.
    const auto root = juce::File (vm::test::onPlatform<juce::String> ("/", "C:\\"));
    {
        // No user data folder: on Linux a home at the root and no XDG folder, on Windows a shell folder that
        // cannot be found.
        const vm::test::ScopedEnvironmentVariable home ("HOME", vm::test::onPlatform<juce::String> (
                                                                    "/", juce::SystemStats::getEnvironmentVariable ("HOME", {})));
        // With the variable unset, the next assertion stops the test if the environment still
        // yields a data folder.
        const vm::test::ScopedEnvironmentVariable user (vm::test::userDataFolderVariable(), std::nullopt);
        ASSERT_EQ (vm::pluginCore::getUserAppDataFolder(), juce::File());

        // Without a file the handles still share one tree, so a value set through one is read
        // through the other.
        PluginGlobalSettings first, second;
        first.getTree().setProperty ("defaultWidth", 900, nullptr);
        EXPECT_EQ (second.getTree().getProperty ("defaultWidth").toString(), "900");
        // Running the message loop for 50 ms gives any delayed save time to run before the checks
        // below.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);  // past the delay before a save
    }

    // Once both handles are gone the in-memory values are lost, so a new handle does not see
    // defaultWidth.
    PluginGlobalSettings afterwards;
    EXPECT_FALSE (afterwards.getTree().hasProperty ("defaultWidth"));
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_FALSE (root.getChildFile ("Velmor").exists());
    EXPECT_FALSE (root.getChildFile (".Brolt2.settings").exists());
}

TEST_F (GlobalSettingsTest, WithoutAFileEveryKeyTakesItsDefault)
{
    PluginGlobalSettings settings;
    const auto& tree = settings.getTree();

    // A fresh tree has type "settings" and holds no properties and no children.
    EXPECT_TRUE (tree.hasType ("settings"));
    EXPECT_EQ (tree.getNumProperties(), 0);
    EXPECT_EQ (tree.getNumChildren(), 0);

    vm::Brolt2::PluginAudioProcessor processor;
    // With no showTooltips property, the processor reports tooltips as on.
    EXPECT_TRUE (processor.getShowTooltips());
}

TEST_F (GlobalSettingsTest, InstancesInOneProcessShareTheirSettingsAtOnce)
{
    vm::Brolt2::PluginAudioProcessor first, second;
    ASSERT_TRUE (second.getShowTooltips());

    // A change through one processor's globalSettings is seen by the other at once, without any
    // save.
    first.globalSettings.getTree().setProperty ("showTooltips", false, nullptr);
    EXPECT_FALSE (second.getShowTooltips());

    PluginGlobalSettings other;
    // The true default is not used here, because the property is already set to false.
    EXPECT_FALSE ((bool) other.getTree().getProperty ("showTooltips", true));

    // Nothing reaches the file while any handle lives.
    EXPECT_FALSE (settingsFile().existsAsFile());
}

TEST_F (GlobalSettingsTest, ValuesSurviveTheLastInstanceAndReadBackAsText)
{
    {
        PluginGlobalSettings settings;
        auto& tree = settings.getTree();
        // The values have several types (bool, int, int64 and string) to check how each is stored.
        tree.setProperty ("showTooltips", false, nullptr);
        tree.setProperty ("dontImportBroltPreset", 1, nullptr);
        tree.setProperty ("lastVersionCheck", (juce::int64) 1765700000123, nullptr);
        tree.setProperty ("defaultWidth", 1234, nullptr);
        tree.setProperty ("selectedTheme", "My Theme", nullptr);
    }

    ASSERT_TRUE (settingsFile().existsAsFile());
    auto stored = storedTree();
    ASSERT_NE (stored, nullptr);
    EXPECT_TRUE (stored->hasTagName ("settings"));
    // Values are stored as attributes of the settings element, with no child elements.
    EXPECT_EQ (stored->getNumChildElements(), 0);

    PluginGlobalSettings settings;
    const auto& tree = settings.getTree();

    // After a round trip every value comes back as a string: false reads as "0", and the int64
    // keeps all thirteen digits.
    for (auto [key, text] : { std::pair { "showTooltips", "0" }, { "dontImportBroltPreset", "1" },
                              { "lastVersionCheck", "1765700000123" }, { "defaultWidth", "1234" },
                              { "selectedTheme", "My Theme" } })
    {
        const auto value = tree.getProperty (key);
        EXPECT_TRUE (value.isString()) << key;
        EXPECT_EQ (value.toString(), juce::String (text)) << key;
    }

    vm::Brolt2::PluginAudioProcessor processor;
    EXPECT_FALSE (processor.getShowTooltips());
}

TEST_F (GlobalSettingsTest, ShowTooltipsReadsOnlyTextsThatMeanOn)
{
    vm::Brolt2::PluginAudioProcessor processor;
    auto& tree = processor.globalSettings.getTree();

    // Only "1" means on, so both "0" and an empty string mean off.
    for (auto [text, expected] : { std::pair { "0", false }, { "1", true }, { "", false } })
    {
        tree.setProperty ("showTooltips", juce::String (text), nullptr);
        EXPECT_EQ (processor.getShowTooltips(), expected) << text;
    }

    tree.removeProperty ("showTooltips", nullptr);
    // Only a missing key falls back to on.
    EXPECT_TRUE (processor.getShowTooltips());
}

TEST_F (GlobalSettingsTest, CorruptFilesAreIgnoredThenReplaced)
{
    // Each of these contents must load as an empty tree and then be overwritten by a valid file.
    const juce::String corruptContents[] = {
        "this is not XML at all <<<",
        // A properties file whose "settings" value is not XML.
        "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"settings\" val=\"not xml\"/></PROPERTIES>",
        // Truncated in the middle of a tag.
        "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"sett",
        // Binary junk.
        juce::String::fromUTF8 ("\x01\x02\xff\xfe PROP", 10),
    };

    for (const auto& contents : corruptContents)
    {
        // The parent folder is created because SetUp deletes only the file, and the folder may not
        // exist.
        settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (settingsFile().replaceWithText (contents)) << contents;

        {
            PluginGlobalSettings settings;
            EXPECT_EQ (settings.getTree().getNumProperties(), 0) << contents;
            settings.getTree().setProperty ("defaultHeight", 777, nullptr);
        }

        // A parsed value holding the new defaultHeight shows that the corrupt file was replaced by
        // a saved one.
        auto stored = storedTree();
        ASSERT_NE (stored, nullptr) << contents;
        EXPECT_EQ (stored->getStringAttribute ("defaultHeight"), "777") << contents;
    }
}

TEST_F (GlobalSettingsTest, AFileWithMalformedUtf8IsReplaced)
{
    // The settings value inside this properties file holds a malformed UTF-8 sequence in one
    // attribute.
    const char bytes[] = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"settings\" "
                         "val=\"&lt;settings showTooltips=&quot;0&quot; x=&quot;\xc3\x28\xf0\x90&quot;/&gt;\"/></PROPERTIES>";
    settingsFile().getParentDirectory().createDirectory();
    // The length drops the string literal's terminating null.
    ASSERT_TRUE (settingsFile().replaceWithData (bytes, sizeof (bytes) - 1));

    {
        PluginGlobalSettings settings;
        EXPECT_EQ (settings.getTree().getNumProperties(), 0);
        settings.getTree().setProperty ("defaultWidth", 1100, nullptr);
    }

    auto stored = storedTree();
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("defaultWidth"), "1100");
    // The whole file is refused, so even its valid showTooltips attribute is gone after the save.
    EXPECT_FALSE (stored->hasAttribute ("showTooltips"));
}

TEST_F (GlobalSettingsTest, AFileDeclaringEntitiesCannotPullOtherFilesIn)
{
    // If its entity were expanded, this file's text would set showTooltips to "0". An empty tree
    // therefore shows it was not read.
    const auto secret = settingsFile().getSiblingFile ("secret.txt");
    settingsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (secret.replaceWithText ("&lt;settings showTooltips=&quot;0&quot;/&gt;"));

    ASSERT_TRUE (settingsFile().replaceWithText (
        "<?xml version=\"1.0\"?>\n<!DOCTYPE PROPERTIES [ <!ENTITY s SYSTEM \"secret.txt\"> ]>\n"
        "<PROPERTIES><VALUE name=\"settings\" val=\"&s;\"/></PROPERTIES>"));

    {
        PluginGlobalSettings settings;
        EXPECT_EQ (settings.getTree().getNumProperties(), 0);
    }

    // The sibling file is left untouched.
    EXPECT_TRUE (secret.existsAsFile());
}

TEST_F (GlobalSettingsTest, AnUnwritableSettingsFileIsNotFatal)
{
    // A folder where the file should be: reading and saving both fail, and nothing else does.
    ASSERT_TRUE (settingsFile().createDirectory());

    {
        // The handle still works, with an empty tree, when the settings path is a folder.
        PluginGlobalSettings settings;
        EXPECT_EQ (settings.getTree().getNumProperties(), 0);
        settings.getTree().setProperty ("defaultWidth", 900, nullptr);
    }

    // The failed save leaves the folder in place, and deleteRecursively removes it here.
    EXPECT_TRUE (settingsFile().isDirectory());
    settingsFile().deleteRecursively();
}

} // namespace

namespace
{
/** Text that sends JUCE 7's XML parser into an endless loop: a processing instruction followed by text
    inside an element. A settings file must never bring it to that parser, neither when read nor when a
    value holding it is saved again. */
const char* const endlessXml = "<a><?p?>text</a>";

// A processing instruction followed by text inside an element, the shape of endlessXml, must be
// refused before parsing. The file is then replaced by the next save.
TEST_F (GlobalSettingsTest, AFileWithAProcessingInstructionInsideAnElementIsReplaced)
{
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                                                 "<VALUE name=\"settings\"><settings x=\"1\"><?p?>t</settings>"
                                                 "</VALUE></PROPERTIES>\n"));
    {
        PluginGlobalSettings settings;
        EXPECT_EQ (settings.getTree().getNumProperties(), 0);
        settings.getTree().setProperty ("selectedTheme", "Kept", nullptr);
    }

    auto stored = storedTree();
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("selectedTheme"), "Kept");
}

/** JUCE writes each loaded value back to text on one line; an element after a text node with attributes past
    the wrap length once made it write a null line break (a crash as the plug-in started). */
TEST_F (GlobalSettingsTest, AnElementAfterTextWithLongAttributesIsReadWithoutACrash)
{
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                                                 "<VALUE name=\"settings\"><settings>text<inner first=\"1765700000000\" "
                                                 "second=\"1765700000000\" third=\"1765700000000\" fourth=\"0\"/>"
                                                 "</settings></VALUE></PROPERTIES>\n"));
    // Loading succeeds and the handle accepts new values. Whether the nested element's values are
    // kept is not checked.
    PluginGlobalSettings settings;
    settings.getTree().setProperty ("selectedTheme", "Kept", nullptr);
    EXPECT_EQ (settings.getTree().getProperty ("selectedTheme").toString(), "Kept");
}

TEST_F (GlobalSettingsTest, ValuesUnsafeToParseAreDroppedBeforeTheyAreSavedAgainAndTheRestIsKept)
{
    {
        juce::PropertiesFile file (settingsFile(), PluginGlobalSettings::getSettingsFileOptions());
        file.setValue ("other", "plain text");
        file.setValue ("settings", "<settings selectedTheme=\"Mine\"/>");
        ASSERT_TRUE (file.save());
    }
    // Written escaped inside an attribute, so the file itself holds no processing instruction.
    auto text = settingsFile().loadFileAsString();
    // Escaping the angle brackets makes the "other" value decode to endlessXml, while the file
    // holds only escaped text.
    text = text.replace ("plain text", juce::String (endlessXml).replace ("<", "&lt;").replace (">", "&gt;"));
    ASSERT_TRUE (settingsFile().replaceWithText (text));

    {
        PluginGlobalSettings settings;
        // The unaffected "settings" value is still loaded.
        EXPECT_EQ (settings.getTree().getProperty ("selectedTheme").toString(), "Mine");
        settings.getTree().setProperty ("showTooltips", false, nullptr);
    } // the save (which parses every value) returns

    juce::PropertiesFile file (settingsFile(), PluginGlobalSettings::getSettingsFileOptions());
    // The offending "other" key is gone from the saved file, while the settings keep both the old
    // theme and the new showTooltips.
    EXPECT_FALSE (file.containsKey ("other"));
    auto stored = storedTree();
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("selectedTheme"), "Mine");
    EXPECT_EQ (stored->getStringAttribute ("showTooltips"), "0");
}
TEST_F (GlobalSettingsTest, AFileInJucesBinaryFormIsReplaced)
{
    // A binary form whose strings hold malformed UTF-8 behind the null bytes JUCE's check stops at.
    juce::MemoryOutputStream out;
    // JUCE's binary form consists of the "PROP" magic, a count of one entry, then the key and its
    // value.
    out.write ("PROP", 4);
    out.writeInt (1);
    out.writeString ("settings");
    const char value[] = "<settings a=\"\x80\x80\"/>";
    // sizeof writes the value together with its terminating null.
    out.write (value, sizeof (value));
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithData (out.getData(), out.getDataSize()));

    {
        PluginGlobalSettings settings;
        // The binary file is refused, and the next save replaces it.
        EXPECT_EQ (settings.getTree().getNumProperties(), 0);
        settings.getTree().setProperty ("selectedTheme", "Kept", nullptr);
    }

    auto stored = storedTree();
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("selectedTheme"), "Kept");
}

TEST_F (GlobalSettingsTest, AByteOrderMarkAndSpaceBeforeTheMarkupAreRead)
{
    {
        juce::PropertiesFile file (settingsFile(), PluginGlobalSettings::getSettingsFileOptions());
        file.setValue ("settings", "<settings selectedTheme=\"Mine\" defaultWidth=\"1234\"/>");
        ASSERT_TRUE (file.save());
    }

    // The three prefixes are a byte order mark, a byte order mark followed by line breaks and
    // whitespace, and whitespace alone.
    for (const char* prefix : { "\xEF\xBB\xBF", "\xEF\xBB\xBF\r\n  \t", "\n\n " })
    {
        juce::MemoryBlock bytes (prefix, std::strlen (prefix));
        // trimStart drops leading whitespace left by the previous pass before the next prefix is
        // added.
        const auto body = settingsFile().loadFileAsString().trimStart();
        bytes.append (body.toRawUTF8(), body.getNumBytesAsUTF8());
        ASSERT_TRUE (settingsFile().replaceWithData (bytes.getData(), bytes.getSize()));

        {
            PluginGlobalSettings settings;
            EXPECT_EQ (settings.getTree().getProperty ("selectedTheme").toString(), "Mine") << prefix;
            EXPECT_EQ (settings.getTree().getProperty ("defaultWidth").toString(), "1234") << prefix;
        }

        // The file is still present after the handle is destroyed.
        EXPECT_TRUE (settingsFile().existsAsFile()) << prefix;
    }
}

TEST_F (GlobalSettingsTest, DeeplyNestedXmlNeverReachesTheParser)
{
    // For example, nested (2) gives "<e><e></e></e>".
    const auto nested = [] (int levels)
    { return juce::String::repeatedString ("<e>", levels) + juce::String::repeatedString ("</e>", levels); };

    // A value that would nest too deeply once saved (inside "PROPERTIES" and "VALUE"), stored escaped in
    // an attribute: JUCE parses every value when it saves, so it is dropped, and the rest is kept.
    {
        juce::PropertiesFile file (settingsFile(), PluginGlobalSettings::getSettingsFileOptions());
        file.setValue ("other", "plain text");
        file.setValue ("settings", "<settings selectedTheme=\"Mine\"/>");
        ASSERT_TRUE (file.save());
    }
    // Saving puts "PROPERTIES" and "VALUE" around this value, making the depth two levels more
    // than its own maxNestingDepth - 1.
    const auto escaped = nested (vm::pluginCore::SafeXml::maxNestingDepth - 1).replace ("<", "&lt;").replace (">", "&gt;");
    ASSERT_TRUE (settingsFile().replaceWithText (settingsFile().loadFileAsString().replace ("plain text", escaped)));

    {
        PluginGlobalSettings settings;
        EXPECT_EQ (settings.getTree().getProperty ("selectedTheme").toString(), "Mine");
        settings.getTree().setProperty ("showTooltips", false, nullptr);
    }

    {
        juce::PropertiesFile file (settingsFile(), PluginGlobalSettings::getSettingsFileOptions());
        // The deep "other" value was dropped during the save, and the settings value was kept.
        EXPECT_FALSE (file.containsKey ("other"));
        EXPECT_EQ (storedTree()->getStringAttribute ("selectedTheme"), "Mine");
    }

    // A file that itself nests deep enough to exhaust the stack of JUCE's parser is replaced unread.
    ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                                                 "<VALUE name=\"settings\"><settings selectedTheme=\"Deep\">"
                                                 + nested (60000) + "</settings></VALUE></PROPERTIES>\n"));
    {
        PluginGlobalSettings settings;
        // The file is refused as a whole, so even the theme on the outer element is not loaded.
        EXPECT_FALSE (settings.getTree().hasProperty ("selectedTheme"));
        settings.getTree().setProperty ("defaultWidth", 1100, nullptr);
    }

    // The next save replaces the deep file with one that holds only the new defaultWidth.
    auto stored = storedTree();
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("defaultWidth"), "1100");
}

} // namespace
