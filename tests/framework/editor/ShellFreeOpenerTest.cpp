#include "framework/editor/ShellFreeOpener.h"

#include <gtest/gtest.h>

namespace
{
using vm::pluginCore::ShellFreeOpener;

struct OpenerFixture : public ::testing::Test
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("opener-" + juce::Uuid().toString());

    void SetUp() override    { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }
};

// Linux only: there the opener is a program started with the path as its argument; Windows uses JUCE's own
// reveal in Explorer (and forbids some of these characters in names).
#if ! JUCE_WINDOWS
// A name that a shell would split, expand or run.
const char* const hostileName = "it's \"x\"; $(touch pwned) `id` & a.vmpreset";

TEST_F (OpenerFixture, RevealCommandPassesThePathAsOneArgument)
{
    const auto file = folder.getChildFile (hostileName);
    ASSERT_TRUE (file.create());

    const juce::StringArray expectedForFile { juce::String ("xdg-open"), folder.getFullPathName() };
    EXPECT_EQ (ShellFreeOpener::getRevealCommand (file), expectedForFile);

    const auto sub = folder.getChildFile ("a folder; with $HOME");
    ASSERT_TRUE (sub.createDirectory());
    const juce::StringArray expectedForFolder { juce::String ("xdg-open"), sub.getFullPathName() };
    EXPECT_EQ (ShellFreeOpener::getRevealCommand (sub), expectedForFolder);
}

TEST_F (OpenerFixture, StartedProcessGetsTheArgumentVerbatim)
{
    const auto target = folder.getChildFile (hostileName);
    ASSERT_TRUE (ShellFreeOpener::startProcess ({ "touch", target.getFullPathName() }));

    // The process runs on its own; wait (bounded) for it to have created exactly that one file.
    for (int i = 0; i < 1000 && ! target.existsAsFile(); ++i)
        juce::Thread::sleep (5);

    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
}

#endif

TEST_F (OpenerFixture, MissingTargetsAreNotOpened)
{
    EXPECT_FALSE (ShellFreeOpener::reveal (folder.getChildFile ("missing.vmpreset")));
    EXPECT_FALSE (ShellFreeOpener::startProcess ({}));
}

} // namespace
