#include "framework/processor/DataFolders.h"
#include "tests/support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using namespace vm::pluginCore;
using vm::test::ScopedEnvironmentVariable;

juce::File environmentFolder (const char* name)
{
    return juce::File (juce::SystemStats::getEnvironmentVariable (name, {}));
}

TEST (DataFolders, PresetRootsAreMadeUnderTheUserAndAllUsersFolders)
{
    const auto config = environmentFolder ("XDG_CONFIG_HOME");
    const auto data = environmentFolder ("XDG_DATA_HOME");

    EXPECT_EQ (getUserAppDataFolder(), config);
    EXPECT_EQ (getCommonAppDataFolder(), data);

    const auto user = getPresetsFolder ("Maker", "Product");
    const auto factory = getCommonPresetsFolder ("Maker", "Product");
    const auto designer = getDesignerPresetsFolder ("Maker", "Product");

    EXPECT_EQ (user, config.getChildFile ("Maker/Product/presets"));
    EXPECT_EQ (factory, data.getChildFile ("Maker/Product/presets"));
    EXPECT_EQ (designer, data.getChildFile ("Maker/Product/DesignersPresets"));

    for (const auto& folder : { user, factory, designer })
        EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();

    EXPECT_EQ (getMakerAppDataFolder ("Maker"), config.getChildFile ("Maker"));
    EXPECT_EQ (getCommonAppDataSubFolder ("Maker", "Product"), data.getChildFile ("Maker/Product"));
}

TEST (DataFolders, WithoutHomeTheUsersFolderFallsBackToTheHomeFromTheEnvironment)
{
    const ScopedEnvironmentVariable noConfig ("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnvironmentVariable noData ("XDG_DATA_HOME", std::nullopt);
    const auto home = environmentFolder ("HOME");

    EXPECT_EQ (getUserAppDataFolder(), home.getChildFile (".config"));
    EXPECT_EQ (getCommonAppDataFolder(), home.getChildFile (".local/share"));
    EXPECT_EQ (getCommonPresetsFolder ("Maker", "Product"), home.getChildFile (".local/share/Maker/Product/presets"));
}

TEST (DataFolders, NoBaseFolderMeansNoFolderAndNothingCreatedAtTheRoot)
{
    const auto missingTop = juce::File ("/brolt2-missing-" + juce::String (::getpid()));
    ASSERT_FALSE (missingTop.exists());

    struct Case { std::optional<juce::String> home, config, data; };
    const Case cases[] = {
        { "/", std::nullopt, std::nullopt },
        { "/", "relative/config", "relative/data" },
        { "/", "/", "/" },
        { missingTop.getFullPathName(), missingTop.getFullPathName() + "/config", missingTop.getFullPathName() + "/data" },
    };

    for (const auto& c : cases)
    {
        const ScopedEnvironmentVariable home ("HOME", c.home);
        const ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", c.config);
        const ScopedEnvironmentVariable data ("XDG_DATA_HOME", c.data);

        {
            EXPECT_EQ (getCommonAppDataFolder(), juce::File()) << c.home.value_or ("-");
            EXPECT_EQ (getCommonPresetsFolder ("Maker", "Product"), juce::File());
            EXPECT_EQ (getDesignerPresetsFolder ("Maker", "Product"), juce::File());

            if (! juce::File ("/.config").isDirectory())
            {
                EXPECT_EQ (getUserAppDataFolder(), juce::File());
                EXPECT_EQ (getPresetsFolder ("Maker", "Product"), juce::File());
            }
        }

        EXPECT_FALSE (juce::File ("/Maker").exists());
        EXPECT_FALSE (missingTop.exists());
    }
}

//==============================================================================
/** A temporary folder tree for the search tests, removed afterwards. */
struct FolderSearch : public ::testing::Test
{
    juce::TemporaryFile temp;
    juce::File root;

    void SetUp() override
    {
        root = temp.getFile();
        ASSERT_TRUE (root.createDirectory());
    }

    void TearDown() override { root.deleteRecursively (false); }

    juce::File makeFile (const juce::String& path)
    {
        auto f = root.getChildFile (path);
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE (f.replaceWithText ("x"));
        return f;
    }

    juce::File makeFolder (const juce::String& path)
    {
        auto f = root.getChildFile (path);
        EXPECT_TRUE (f.createDirectory());
        return f;
    }

    juce::File makeLink (const juce::String& path, const juce::File& target)
    {
        auto link = root.getChildFile (path);
        link.getParentDirectory().createDirectory();
        EXPECT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
        return link;
    }

    bool containsPreset (const juce::File& folder, bool recursive)
    {
        return folderContainsMatchingFile (folder, juce::File::findFiles, recursive, "*.vmpreset");
    }
};

TEST_F (FolderSearch, PresetsInSubfoldersAreFoundOnlyWhenSearchingRecursively)
{
    const auto top = makeFolder ("presets");
    makeFile ("presets/sub/deeper/a.vmpreset");
    makeFile ("presets/readme.txt");

    EXPECT_TRUE (containsPreset (top, true));
    EXPECT_FALSE (containsPreset (top, false));

    makeFile ("presets/b.vmpreset");
    EXPECT_TRUE (containsPreset (top, false));
}

TEST_F (FolderSearch, MissingFoldersAndFilesHoldNothing)
{
    EXPECT_FALSE (containsPreset (root.getChildFile ("nope"), true));
    EXPECT_FALSE (containsPreset (makeFile ("plain.vmpreset"), true));
    EXPECT_FALSE (containsPreset (juce::File(), true));
}

TEST_F (FolderSearch, ShortcutsToFoldersAndPresetsAreFollowed)
{
    const auto elsewhere = makeFolder ("elsewhere");
    makeFile ("elsewhere/x.vmpreset");

    const auto top = makeFolder ("top");
    makeLink ("top/linkToFolder", elsewhere);
    EXPECT_TRUE (containsPreset (top, true));
    EXPECT_FALSE (containsPreset (top, false));

    // A link to a preset file counts as a preset file, whatever the link's own name.
    const auto second = makeFolder ("second");
    makeLink ("second/named-without-extension", elsewhere.getChildFile ("x.vmpreset"));
    EXPECT_TRUE (containsPreset (second, false));

    // The folder itself may be a link.
    EXPECT_TRUE (containsPreset (makeLink ("topLink", top), true));
}

TEST_F (FolderSearch, ShortcutsToMissingTargetsAreNotSearched)
{
    const auto top = makeFolder ("top");
    makeLink ("top/dangling", root.getChildFile ("gone"));
    makeLink ("top/dangling.vmpreset.lnk", root.getChildFile ("gone.vmpreset"));
    // A broken link named like a preset is no preset: it cannot be resolved, so it matches no extension.
    makeLink ("top/broken.vmpreset", root.getChildFile ("gone.vmpreset"));

    EXPECT_FALSE (containsPreset (top, true));
    EXPECT_FALSE (folderContainsMatchingFile (top, juce::File::findDirectories, false, "*"));
}

TEST_F (FolderSearch, ShortcutLoopsEndTheSearch)
{
    const auto top = makeFolder ("top");
    makeFolder ("top/a/b");
    makeLink ("top/a/b/up", top);
    makeLink ("top/a/self", top.getChildFile ("a"));

    EXPECT_FALSE (containsPreset (top, true));
    EXPECT_FALSE (folderContainsMatchingFile (top, juce::File::findFiles, true, "*"));

    // Links that lead to each other resolve to nothing and are not searched.
    makeLink ("top/ping", root.getChildFile ("pong"));
    makeLink ("pong", top.getChildFile ("ping"));
    EXPECT_FALSE (containsPreset (top, true));

    makeFile ("top/a/b/found.vmpreset");
    EXPECT_TRUE (containsPreset (top, true));
    EXPECT_TRUE (containsPreset (top.getChildFile ("a/b/up"), true));
}

TEST_F (FolderSearch, FolderOnlySearchCountsShortcutsToFolders)
{
    const auto top = makeFolder ("top");
    makeFile ("top/file.vmpreset");
    EXPECT_FALSE (folderContainsMatchingFile (top, juce::File::findDirectories, false, "*"));

    makeLink ("top/link", makeFolder ("target"));
    EXPECT_TRUE (folderContainsMatchingFile (top, juce::File::findDirectories, false, "*"));
}

TEST_F (FolderSearch, AnyEntrySearchUsesTheWildcard)
{
    const auto top = makeFolder ("top");
    makeFile ("top/sub/notes.txt");

    EXPECT_TRUE (folderContainsMatchingFile (top, juce::File::findFilesAndDirectories, false, "*"));
    EXPECT_FALSE (folderContainsMatchingFile (top, juce::File::findFiles, false, "*"));
    EXPECT_TRUE (folderContainsMatchingFile (top, juce::File::findFiles, true, "*"));
}

TEST (Shortcuts, OnlyLinksAreShortcutsAndPlainFilesResolveToThemselves)
{
    juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    ASSERT_TRUE (folder.createDirectory());

    const auto target = folder.getChildFile ("target.vmpreset");
    ASSERT_TRUE (target.replaceWithText ("x"));
    const auto link = folder.getChildFile ("link");
    ASSERT_EQ (::symlink ("target.vmpreset", link.getFullPathName().toRawUTF8()), 0);

    EXPECT_FALSE (isShortcutFile (target));
    EXPECT_TRUE (isShortcutFile (link));
    EXPECT_EQ (resolveShortcut (target), target);
    EXPECT_EQ (resolveShortcut (link), target);

    folder.deleteRecursively (false);
}

} // namespace
