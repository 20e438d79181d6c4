/*
 * Tests the data-folder helpers in two groups. The first group checks where the user, all-users
 * and preset folders resolve from the environment, and how they fall back to the home folder or to
 * an empty juce::File when the base folder is missing. These cases swap variables with
 * ScopedEnvironmentVariable and pick the Linux or Windows expectation with onPlatform. The second
 * group checks the recursive file search and shortcut resolution used to look for presets. It
 * builds a throwaway tree at a TemporaryFile path with real links made by makeShortcut and
 * makeFolderLink, and a thread-based timeout guards the link-loop cases, so a search that never
 * ends fails instead of hanging.
 */
#include "framework/processor/DataFolders.h"
#include "tests/support/PlatformTestSupport.h"
#include "tests/support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace vm::pluginCore;
using vm::test::onPlatform;
using vm::test::ScopedEnvironmentVariable;

// Reads the variable as a path; an unset variable gives an empty juce::File.
juce::File environmentFolder (const char* name)
{
    return juce::File (juce::SystemStats::getEnvironmentVariable (name, {}));
}

TEST (DataFolders, PresetRootsAreMadeUnderTheUserAndAllUsersFolders)
{
    const auto user = environmentFolder (vm::test::userDataFolderVariable());
    const auto common = environmentFolder (vm::test::commonDataFolderVariable());
    // The test environment must point both variables at existing folders.
    ASSERT_TRUE (user.isDirectory() && common.isDirectory());

    EXPECT_EQ (getUserAppDataFolder(), user);
    EXPECT_EQ (getCommonAppDataFolder(), common);

    const auto userPresets = getPresetsFolder ("Maker", "Product");
    const auto factory = getCommonPresetsFolder ("Maker", "Product");
    const auto designer = getDesignerPresetsFolder ("Maker", "Product");

    // Presets go under maker/product/presets below each base; designer presets use a
    // DesignersPresets folder below the all-users base.
    EXPECT_EQ (userPresets, user.getChildFile ("Maker/Product/presets"));
    EXPECT_EQ (factory, common.getChildFile ("Maker/Product/presets"));
    EXPECT_EQ (designer, common.getChildFile ("Maker/Product/DesignersPresets"));

    // Asking for the preset folders also creates them.
    for (const auto& folder : { userPresets, factory, designer })
        EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();

    EXPECT_EQ (getMakerAppDataFolder ("Maker"), user.getChildFile ("Maker"));
    EXPECT_EQ (getCommonAppDataSubFolder ("Maker", "Product"), common.getChildFile ("Maker/Product"));
}

TEST (DataFolders, AMissingBaseFolderFallsBackToTheHomeOnLinuxAndToNoFolderOnWindows)
{
    const auto home = environmentFolder ("HOME");

    // Linux: without the XDG variables the folders below HOME. Windows: a shell folder that names no existing
    // folder makes the shell call fail.
    for (const auto& setting : { std::optional<juce::String>(), std::optional<juce::String> (home.getChildFile ("gone").getFullPathName()) })
    {
        const ScopedEnvironmentVariable user (vm::test::userDataFolderVariable(), setting);
        const ScopedEnvironmentVariable common (vm::test::commonDataFolderVariable(), setting);
        const auto label = setting.value_or ("unset");

        if (setting.has_value())
        {
            // Linux makes a missing folder below an existing one; Windows has no such folder to offer.
            EXPECT_EQ (getUserAppDataFolder(), onPlatform (home.getChildFile ("gone"), juce::File())) << label;
            EXPECT_EQ (getCommonPresetsFolder ("Maker", "Product"),
                       onPlatform (home.getChildFile ("gone/Maker/Product/presets"), juce::File())) << label;
            // On Linux the lookup creates the missing folder; on Windows it stays absent.
            EXPECT_EQ (home.getChildFile ("gone").isDirectory(), onPlatform (true, false)) << label;
        }
        else
        {
            EXPECT_EQ (getUserAppDataFolder(), onPlatform (home.getChildFile (".config"), juce::File())) << label;
            EXPECT_EQ (getCommonAppDataFolder(), onPlatform (home.getChildFile (".local/share"), juce::File())) << label;
            EXPECT_EQ (getCommonPresetsFolder ("Maker", "Product"),
                       onPlatform (home.getChildFile (".local/share/Maker/Product/presets"), juce::File())) << label;
        }
    }

    // Removes the folder that the Linux run created.
    home.getChildFile ("gone").deleteRecursively();
}

TEST (DataFolders, NoBaseFolderMeansNoFolderAndNothingCreatedAtTheRoot)
{
    const auto fileSystemRoot = juce::File (onPlatform<juce::String> ("/", "C:\\"));
    // A random suffix gives a top-level name that does not exist yet, so any folder created there
    // would show up in the checks below.
    const auto missingTop = fileSystemRoot.getChildFile ("brolt2-missing-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    ASSERT_FALSE (missingTop.exists());

    // HOME, then the user's and the all-users folders (the Windows cases set the last two only).
    struct Case { std::optional<juce::String> home, user, common; };
    const auto root = fileSystemRoot.getFullPathName();
    // In order: no variables, relative paths, the root itself, and paths below the missing
    // top-level folder.
    const Case cases[] = {
        { root, std::nullopt, std::nullopt },
        { root, onPlatform<juce::String> ("relative/config", "relative\\config"), onPlatform<juce::String> ("relative/data", "relative\\data") },
        { root, root, root },
        { missingTop.getFullPathName(), missingTop.getChildFile ("config").getFullPathName(),
          missingTop.getChildFile ("data").getFullPathName() },
    };

    for (const auto& c : cases)
    {
        const ScopedEnvironmentVariable home ("HOME", c.home);
        const ScopedEnvironmentVariable user (vm::test::userDataFolderVariable(), c.user);
        const ScopedEnvironmentVariable common (vm::test::commonDataFolderVariable(), c.common);
        const auto label = c.home.value_or ("-") + " " + c.user.value_or ("-");

        // No case may yield an all-users folder or any preset folder built on it.
        EXPECT_EQ (getCommonAppDataFolder(), juce::File()) << label;
        EXPECT_EQ (getCommonPresetsFolder ("Maker", "Product"), juce::File()) << label;
        EXPECT_EQ (getDesignerPresetsFolder ("Maker", "Product"), juce::File()) << label;

        // The user folders are only checked when root/.config is absent, since on Linux an
        // existing .config below a HOME of root would be a valid answer.
        if (! fileSystemRoot.getChildFile (".config").isDirectory())
        {
            EXPECT_EQ (getUserAppDataFolder(), juce::File()) << label;
            EXPECT_EQ (getPresetsFolder ("Maker", "Product"), juce::File()) << label;
        }

        // Nothing may be created at the root or at the missing top-level path.
        EXPECT_FALSE (fileSystemRoot.getChildFile ("Maker").exists()) << label;
        EXPECT_FALSE (missingTop.exists()) << label;
    }
}

//==============================================================================
/** A temporary folder tree for the search tests, removed afterwards. */
struct FolderSearch : public ::testing::Test
{
    // TemporaryFile supplies a unique path; SetUp turns it into a folder and TearDown deletes it
    // with everything below.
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
        // Creates missing parent folders, so nested paths can be made in one call.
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

    /** A shortcut at the path (a symbolic link on Linux, "path.lnk" on Windows). */
    juce::File makeLink (const juce::String& path, const juce::File& target)
    {
        auto place = root.getChildFile (path);
        place.getParentDirectory().createDirectory();
        const auto link = vm::test::makeShortcut (place, target);
        EXPECT_NE (link, juce::File()) << path;
        return link;
    }

    // Looks for files matching "*.vmpreset", optionally recursing into subfolders.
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
    // A non-recursive search sees only the top level, where readme.txt does not match.
    EXPECT_FALSE (containsPreset (top, false));

    makeFile ("presets/b.vmpreset");
    EXPECT_TRUE (containsPreset (top, false));
}

TEST_F (FolderSearch, MissingFoldersAndFilesHoldNothing)
{
    // A missing folder, a plain file and an empty File all report no preset.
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
    // The preset is only reached by following the link into elsewhere, which takes a recursive
    // search.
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

    // Dangling links count neither as presets nor as folders.
    EXPECT_FALSE (containsPreset (top, true));
    EXPECT_FALSE (folderContainsMatchingFile (top, juce::File::findDirectories, false, "*"));
}

TEST_F (FolderSearch, ShortcutLoopsEndTheSearch)
{
    const auto top = makeFolder ("top");
    makeFolder ("top/a/b");
    makeLink ("top/a/b/up", top);
    makeLink ("top/a/self", top.getChildFile ("a"));

    // up leads back to top and self leads to a, so the tree has two loops.
    EXPECT_FALSE (containsPreset (top, true));
    // Any file at all, shortcuts not followed: a Windows shortcut is itself a file, a link to a folder on
    // Linux a folder.
    EXPECT_EQ (folderContainsMatchingFile (top, juce::File::findFiles, true, "*"), vm::test::onPlatform (false, true));

    // Links that lead to each other resolve to nothing and are not searched.
    makeLink ("top/ping", vm::test::shortcutFileFor (root.getChildFile ("pong")));
    makeLink ("pong", vm::test::shortcutFileFor (top.getChildFile ("ping")));
    // ping and pong point at each other's shortcut files and resolve to nothing.
    EXPECT_FALSE (containsPreset (top, true));

    makeFile ("top/a/b/found.vmpreset");
    EXPECT_TRUE (containsPreset (top, true));
    // A search that starts at a shortcut leading back to top still finds the preset.
    EXPECT_TRUE (containsPreset (vm::test::shortcutFileFor (top.getChildFile ("a/b/up")), true));
}

/** Runs a search on a thread of its own and gives its result if it ends within a minute: a search caught in
    a loop fails its test instead of holding up the whole run. */
template <typename Search>
auto endsWithin (Search search) -> std::optional<decltype (search())>
{
    using Result = decltype (search());
    // The promise is held by a shared_ptr, so the detached thread can still set it after this
    // function has returned on a timeout.
    auto promise = std::make_shared<std::promise<Result>>();
    auto future = promise->get_future();
    // Detaching lets the function return while a stuck search keeps running.
    std::thread ([promise, search] { promise->set_value (search()); }).detach();

    if (future.wait_for (std::chrono::minutes (1)) != std::future_status::ready)
        return std::nullopt;

    return future.get();
}

struct FolderLinkLoop
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> links; ///< where each link is, and the folder it leads to
};

// Lets GoogleTest print each parameter by its name.
void PrintTo (const FolderLinkLoop& loop, std::ostream* os) { *os << loop.name; }

class FolderLinkLoops : public FolderSearch, public ::testing::WithParamInterface<FolderLinkLoop> {};

/** Folder links (symbolic links; on Windows junctions and directory links too) that lead back up the tree
    give a folder a new path at every turn: each folder is still searched once. */
TEST_P (FolderLinkLoops, EachPresetIsFoundOnceAndTheSearchEnds)
{
    const auto top = makeFolder ("top");
    makeFolder ("top/sub");

    // Both the link and its target are resolved below root.
    for (const auto& [place, target] : GetParam().links)
        ASSERT_NE (vm::test::makeFolderLink (root.getChildFile (place), root.getChildFile (target)), juce::File()) << place;

    const auto search = [top] { return folderContainsMatchingFile (top, juce::File::findFiles, true, "*.vmpreset"); };
    EXPECT_EQ (endsWithin (search), std::optional<bool> (false)) << "no preset";

    makeFile ("top/first.vmpreset");
    makeFile ("top/sub/second.vmpreset");

    const auto found = endsWithin ([top]
    {
        std::vector<std::string> paths;
        // The paths are made relative, use '/' separators and are sorted, so the comparison is the
        // same on both platforms and whatever order the files are found in.
        for (const auto& file : findMatchingFilesRecursively (top, "*.vmpreset"))
            paths.push_back (file.getRelativePathFrom (top).replaceCharacter ('\\', '/').toStdString());

        std::sort (paths.begin(), paths.end());
        return paths;
    });
    ASSERT_TRUE (found.has_value()) << "the search did not end";
    EXPECT_EQ (*found, (std::vector<std::string> { "first.vmpreset", "sub/second.vmpreset" }));
    EXPECT_EQ (endsWithin (search), std::optional<bool> (true));
}

// Each case is named after its name field.
INSTANTIATE_TEST_SUITE_P (
    Shapes, FolderLinkLoops,
    ::testing::Values (
        FolderLinkLoop { "OneLinkToItself", { { "top/self", "top" } } },
        FolderLinkLoop { "TwoLinksToItself", { { "top/self", "top" }, { "top/again", "top" } } },
        FolderLinkLoop { "LinkToTheParent", { { "top/sub/up", "top" } } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (FolderSearch, FolderOnlySearchCountsShortcutsToFolders)
{
    const auto top = makeFolder ("top");
    makeFile ("top/file.vmpreset");
    // A preset file does not count in a folder-only search.
    EXPECT_FALSE (folderContainsMatchingFile (top, juce::File::findDirectories, false, "*"));

    makeLink ("top/link", makeFolder ("target"));
    // A link to a folder counts as a folder.
    EXPECT_TRUE (folderContainsMatchingFile (top, juce::File::findDirectories, false, "*"));
}

TEST_F (FolderSearch, AnyEntrySearchUsesTheWildcard)
{
    const auto top = makeFolder ("top");
    makeFile ("top/sub/notes.txt");

    // The sub folder itself matches; a non-recursive file search sees no file, while a recursive
    // one finds notes.txt.
    EXPECT_TRUE (folderContainsMatchingFile (top, juce::File::findFilesAndDirectories, false, "*"));
    EXPECT_FALSE (folderContainsMatchingFile (top, juce::File::findFiles, false, "*"));
    EXPECT_TRUE (folderContainsMatchingFile (top, juce::File::findFiles, true, "*"));
}

TEST (Shortcuts, OnlyShortcutsThatLeadToAnExistingTargetResolveToIt)
{
    juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    ASSERT_TRUE (folder.createDirectory());

    const auto target = folder.getChildFile ("target.vmpreset");
    ASSERT_TRUE (target.replaceWithText ("x"));
    const auto gone = folder.getChildFile ("gone.vmpreset");
    const auto fake = folder.getChildFile ("fake.lnk");
    // A .lnk file whose text is not a shell link.
    ASSERT_TRUE (fake.replaceWithText ("not a shell link"));

    struct Case { const char* name; juce::File file; bool shortcut; juce::File resolved; };
    const auto toTarget = vm::test::makeShortcut (folder.getChildFile ("link"), target);
    const auto inCapitals = vm::test::makeShortcut (folder.getChildFile ("CAPITALS.LNK"), target);
    const auto toGone = vm::test::makeShortcut (folder.getChildFile ("dangling"), gone);
    const Case cases[] = {
        { "a plain file", target, false, target },
        { "a shortcut", toTarget, true, target },
        { "a shortcut named in capitals", inCapitals, true, target },
        // Its target cannot be reached, so it stands for itself and is no preset.
        { "a shortcut to a missing file", toGone, true, toGone },
        // Windows knows shortcuts by their extension; this one cannot be read and stands for itself.
        { "a file named like a shortcut", fake, vm::test::onPlatform (false, true), fake },
    };

    for (const auto& c : cases)
    {
        // Guards against makeShortcut having failed and returned an empty File.
        ASSERT_NE (c.file, juce::File()) << c.name;
        EXPECT_EQ (isShortcutFile (c.file), c.shortcut) << c.name;
        EXPECT_EQ (resolveShortcut (c.file), c.resolved) << c.name;
    }

    // Deletes the folder and the links made inside it.
    folder.deleteRecursively (false);
}

} // namespace
