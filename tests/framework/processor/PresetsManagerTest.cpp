// Presets: undoable loads, safe saves (a failed write is never shown as saved), save as, the default and
// init presets, the clipboard, and listener calls that only ever arrive on the message thread.

#include "StateTestProcessor.h"

#include "framework/processor/PresetFileReference.h"
#include "framework/processor/SafeXml.h"

#include "tests/support/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

#if ! JUCE_WINDOWS
 #include "tests/support/ScopedFileSizeLimit.h"

 #include <csignal>
 #include <sys/resource.h>
 #include <sys/stat.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace
{
using vm::testing::StateTestProcessor;
using vm::testing::TemporaryPresetFolders;

// Records, in order, every loaded file and every dirty-flag value the manager announces. Because
// the flag is combined with |=, one callback off the message thread anywhere in a test makes the
// later check fail.
struct RecordingListener : vm::pluginCore::PresetsManager::Listener
{
    juce::Array<juce::File> loaded;
    juce::Array<bool> dirtyChanges;
    bool calledOffMessageThread = false;

    void presetLoaded (const juce::File& f) override { check(); loaded.add (f); }
    void presetDirtyChanged (bool d) override        { check(); dirtyChanges.add (d); }
    // existsAndIsCurrentThread is also false when no MessageManager exists, so a callback made
    // then counts as off the message thread.
    void check() { calledOffMessageThread |= ! juce::MessageManager::existsAndIsCurrentThread(); }
};

// Members are built in declaration order, so the folders exist before the processor is built on
// their locations. manager is a reference into that processor and lives exactly as long as it.
struct PresetsManagerTest : public ::testing::Test
{
    TemporaryPresetFolders folders;
    StateTestProcessor processor { folders.locations() };
    vm::pluginCore::PresetsManager& manager = processor.presetsManager;
    // Every showError call lands here as "title: message", so tests can count and search reported
    // failures without a dialog appearing.
    juce::StringArray errors;

    void SetUp() override
    {
        // initialise runs before the handler is replaced, so errors holds only failures raised by
        // the test body.
        processor.initialise();
        manager.showError = [this] (const juce::String& title, const juce::String& message)
        { errors.add (title + ": " + message); };
    }

    /** Writes a preset file whose "drive" (and optionally "crush") differ from the defaults. */
    juce::File writePreset (const juce::File& file, float drive, float crush = 0.0f)
    {
        // A separate processor on the same locations produces the file, so the fixture's processor
        // keeps its values, current file and dirty flag. For example, writePreset(f, 80, 20)
        // writes a state with drive 80 and crush 20.
        StateTestProcessor source (folders.locations());
        source.set ("drive", drive);
        source.set ("crush", crush);
        // The parent is created first so nested targets such as "Sig/Default.vmpreset" or
        // "Deep/Deeper/p.vmpreset" can be written.
        file.getParentDirectory().createDirectory();
        // The XML is written directly rather than through a manager, so no listener hears of it
        // and no current file changes.
        source.createStateXml (false)->writeTo (file);
        return file;
    }

    // Runs the dispatch loop for up to ms milliseconds, so callbacks posted to the message thread
    // from elsewhere get delivered.
    static void pumpMessages (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
};

//==============================================================================
TEST_F (PresetsManagerTest, ConstructionCreatesTheThreePresetRoots)
{
    // Building and initialising the processor alone creates all three roots, with nothing loaded
    // and the flag clean.
    EXPECT_TRUE (folders.factory().isDirectory());
    EXPECT_TRUE (folders.user().isDirectory());
    EXPECT_TRUE (folders.designer().isDirectory());
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File());
    EXPECT_FALSE (manager.isDirty());
}

TEST_F (PresetsManagerTest, UndoableLoadAndItsUndo)
{
    RecordingListener listener;
    manager.addListener (&listener);

    const auto previous = writePreset (folders.user().getChildFile ("previous.vmpreset"), 10.0f);
    // No undo manager is passed, so this first load leaves no undo step; the later undo can only
    // reverse the Heavy load.
    manager.loadPresetFile (previous, nullptr);
    // The crush edit and a round trip through the A/B switch leave the preset dirty and give slot
    // B a known content to compare after the load.
    processor.set ("crush", 7.0f);
    processor.switchABState (false);
    processor.switchABState (true);
    ASSERT_TRUE (manager.isDirty());
    const auto slotBBefore = processor.slotB();

    const auto file = writePreset (folders.factory().getChildFile ("Heavy.vmpreset"), 80.0f, 20.0f);
    // Passing the undo manager makes the load a single undoable step that covers the values, the
    // current file and the dirty flag.
    EXPECT_TRUE (manager.loadPresetFile (file, &processor.undoManager));

    EXPECT_EQ (manager.getCurrentPresetFile(), file);
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 80.0f);
    EXPECT_FLOAT_EQ (processor.valueOf ("crush"), 20.0f);
    EXPECT_FALSE (manager.isDirty());
    EXPECT_EQ (listener.loaded.getLast(), file);
    EXPECT_EQ (processor.slotB(), slotBBefore);  // a load leaves the A/B slots alone
    EXPECT_TRUE (processor.undoManager.canUndo());

    // Undo restores more than the file: the unsaved crush edit of 7 and the dirty flag come back,
    // and A/B returns to A with both slots equal.
    EXPECT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (manager.getCurrentPresetFile(), previous);
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 10.0f);
    EXPECT_FLOAT_EQ (processor.valueOf ("crush"), 7.0f);
    EXPECT_TRUE (manager.isDirty());
    EXPECT_TRUE (processor.isABStateA);
    EXPECT_EQ (processor.slotA(), processor.slotB());
    // The count covers both loads and the undo together; getLast above already showed that the
    // Heavy load was announced.
    EXPECT_EQ (listener.loaded.size(), 2);

    EXPECT_FALSE (listener.calledOffMessageThread);
    manager.removeListener (&listener);
}

TEST_F (PresetsManagerTest, UnreadableFilesChangeNothingButStillMakeAnUndoStep)
{
    processor.set ("drive", 33.0f);
    // The flag is cleared so the test can show that a failed load leaves it clean rather than
    // setting it.
    manager.setDirty (false);

    const auto garbage = folders.user().getChildFile ("garbage.vmpreset");
    // The unterminated tag makes parsing fail before any parameter could be read.
    garbage.replaceWithText ("<Brolt2><PARAMS><PARAM id=\"drive\" value=\"90\"");
    const auto missing = folders.user().getChildFile ("missing.vmpreset");

    // A whole preset that nests one level deeper than outside XML may (its root and the levels inside).
    const auto levels = vm::pluginCore::SafeXml::maxNestingDepth;
    // The extra levels are spliced in before the closing root tag written by createStateXml. The
    // replace relies on that tag reading exactly "</Brolt2>".
    const auto deep = writePreset (folders.user().getChildFile ("deep.vmpreset"), 90.0f);
    deep.replaceWithText (deep.loadFileAsString().replace ("</Brolt2>", juce::String::repeatedString ("<e>", levels)
                                                               + juce::String::repeatedString ("</e>", levels) + "</Brolt2>"));

    // The cases are malformed XML, a file that does not exist, XML that nests too deep, and a
    // folder. Each is refused, and the current file stays empty because nothing was loaded before.
    for (const auto& file : { garbage, missing, deep, folders.user() })
    {
        EXPECT_FALSE (manager.loadPresetFile (file, nullptr));
        EXPECT_EQ (manager.getCurrentPresetFile(), juce::File());
    }

    // With the history cleared, canUndo afterwards can only come from the failed load itself.
    processor.undoManager.clearUndoHistory();
    manager.loadPresetFile (garbage, &processor.undoManager);
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 33.0f);
    EXPECT_FALSE (manager.isDirty());
    EXPECT_TRUE (processor.undoManager.canUndo());
    // After a later edit to 50, undo brings drive back to 33, the value from before the load
    // attempt.
    processor.set ("drive", 50.0f);
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 33.0f);
}

TEST_F (PresetsManagerTest, AForeignPresetBecomesCurrentButSetsNothing)
{
    processor.set ("drive", 33.0f);
    const auto foreign = folders.user().getChildFile ("other.vmpreset");
    // The file is well-formed and carries a drive PARAM, but under a root tag other than the
    // processor's own.
    foreign.replaceWithText ("<OtherProduct><PARAMS><PARAM id=\"drive\" value=\"90\"/></PARAMS></OtherProduct>");

    // The load counts as a success and the file becomes current, yet the PARAM under the foreign
    // root is not applied.
    EXPECT_TRUE (manager.loadPresetFile (foreign, nullptr));
    EXPECT_EQ (manager.getCurrentPresetFile(), foreign);
    EXPECT_FALSE (manager.isDirty());
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 33.0f);
}

TEST_F (PresetsManagerTest, NonFiniteValuesInAPresetSetNothing)
{
    processor.set ("drive", 33.0f);
    const auto file = writePreset (folders.user().getChildFile ("nan.vmpreset"), 10.0f, 5.0f);
    // This relies on 10.0f being written as "10.0". Only drive becomes "nan", and crush in the
    // same file still loads as 5, so a non-finite value is skipped on its own without rejecting
    // the whole file.
    file.replaceWithText (file.loadFileAsString().replace ("\"10.0\"", "\"nan\""));

    manager.loadPresetFile (file, nullptr);
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 33.0f);
    EXPECT_FLOAT_EQ (processor.valueOf ("crush"), 5.0f);
}

//==============================================================================
TEST_F (PresetsManagerTest, SaveWritesThePlainStateInTheDefaultTextFormat)
{
    processor.set ("drive", 42.0f);
    // Locking "dry" shows that locks are not written: the saved root below carries no lockedParams
    // attribute.
    processor.lockedParameterIds = { "dry" };
    // Three long attribute names push the root's attribute line past the wrapping width checked
    // below.
    processor.dataTree.setProperty ("aLongPropertyNameNumberOne", "some value", nullptr);
    processor.dataTree.setProperty ("aLongPropertyNameNumberTwo", "another value", nullptr);
    processor.dataTree.setProperty ("aLongPropertyNameNumberThree", "third", nullptr);
    ASSERT_TRUE (manager.isDirty());

    const auto file = folders.user().getChildFile ("Saved.vmpreset");
    EXPECT_TRUE (manager.savePreset (file, false));
    EXPECT_EQ (manager.getCurrentPresetFile(), file);
    EXPECT_FALSE (manager.isDirty());

    // Only one file is left in the user root, which shows the temporary file used for the save did
    // not remain.
    EXPECT_EQ (folders.user().findChildFiles (juce::File::findFiles, false).size(), 1);  // no temporary file left

    const auto text = file.loadFileAsString();
    // The header ends in CRLF, and the next check shows that every line break in the file is a
    // CRLF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    // Attributes go on a new line once a line is longer than 60 characters.
    EXPECT_TRUE (text.contains ("aLongPropertyNameNumberTwo=\"another value\"\r\n        aLongPropertyNameNumberThree"))
        << text.fromLastOccurrenceOf ("</PARAMS>", true, false).replace ("\r", "\\r");

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // The saved root matches createStateXml(false), the same plain state that writePreset writes.
    EXPECT_TRUE (xml->isEquivalentTo (processor.createStateXml (false).get(), false));
    EXPECT_FALSE (xml->hasAttribute ("lockedParams"));
    EXPECT_EQ (xml->getChildByName ("Settings"), nullptr);
}

// Each case builds, inside the fixture's folders, a place where a save must fail. The two flags
// mark cases that are skipped when their condition cannot hold on the machine running the test.
struct UnwritableTarget
{
    const char* name;
    std::function<juce::File (const TemporaryPresetFolders&)> make;
    bool needsPermissions = false;  // file permissions do not bind the superuser
    bool linuxOnly = false;         // Windows ignores a folder's read-only attribute
};

// gtest prints parameters with PrintTo, so failure output shows the case name instead of the
// struct's raw bytes.
void PrintTo (const UnwritableTarget& target, std::ostream* os) { *os << target.name; }

class FailedSaveTest : public PresetsManagerTest, public ::testing::WithParamInterface<UnwritableTarget> {};

TEST_P (FailedSaveTest, LeavesTheCurrentPresetFlagAndFilesAsTheyWere)
{
    if (GetParam().needsPermissions && ! vm::test::filePermissionsBind())
        GTEST_SKIP() << "file permissions do not bind the superuser";
    if (GetParam().linuxOnly && vm::test::onWindows)
        GTEST_SKIP() << "a folder's read-only attribute does not stop writes on Windows";

    // A loaded and then edited preset gives a current file and a set flag, so the test can show
    // that a failed save changes neither.
    const auto current = writePreset (folders.user().getChildFile ("current.vmpreset"), 10.0f);
    manager.loadPresetFile (current, nullptr);
    processor.set ("drive", 60.0f);
    ASSERT_TRUE (manager.isDirty());

    const auto target = GetParam().make (folders);
    // Existing content is captured so cases that start with a file can show it unchanged after
    // both attempts.
    const auto contentBefore = target.existsAsFile() ? target.loadFileAsString() : juce::String();
    RecordingListener listener;
    manager.addListener (&listener);

    // Both values of the second argument are tried, and each failure is reported once, which is
    // why exactly two errors are expected.
    EXPECT_FALSE (manager.savePreset (target, false));
    EXPECT_FALSE (manager.savePreset (target, true));

    EXPECT_EQ (manager.getCurrentPresetFile(), current);
    EXPECT_TRUE (manager.isDirty());
    EXPECT_EQ (errors.size(), 2);
    // The first error names the target file, so the user can tell which save failed.
    EXPECT_TRUE (errors[0].contains (target.getFileName()));
    EXPECT_TRUE (listener.loaded.isEmpty());
    EXPECT_TRUE (listener.dirtyChanges.isEmpty());
    if (target.existsAsFile())
    {
        EXPECT_EQ (target.loadFileAsString(), contentBefore);
    }
    // The search is recursive, so a temporary file left in any subfolder of the user root would be
    // counted.
    EXPECT_EQ (folders.user().findChildFiles (juce::File::findFiles, true, "*.tmp").size(), 0);  // no half-written file left
    manager.removeListener (&listener);
}

// The name generator turns each case's name into the test name, so results read as, for example,
// Cases/FailedSaveTest.LeavesTheCurrentPresetFlagAndFilesAsTheyWere/ReadOnlyFile.
INSTANTIATE_TEST_SUITE_P (
    Cases, FailedSaveTest,
    ::testing::Values (
        UnwritableTarget { "MissingFolder", [] (const TemporaryPresetFolders& f)
                           { return f.user().getChildFile ("no/such/folder/x.vmpreset"); } },
        UnwritableTarget { "AFolderOfThatName", [] (const TemporaryPresetFolders& f)
                           {
                               // The target is a folder whose name looks like a preset file.
                               auto folder = f.user().getChildFile ("folder.vmpreset");
                               folder.createDirectory();
                               return folder;
                           } },
        UnwritableTarget { "ReadOnlyFile", [] (const TemporaryPresetFolders& f)
                           {
                               // The target is an existing read-only file with known content. Its
                               // needsPermissions flag skips the case where permissions do not
                               // bind.
                               auto file = f.user().getChildFile ("locked.vmpreset");
                               file.replaceWithText ("<Brolt2 keep=\"me\"/>");
                               file.setReadOnly (true);
                               return file;
                           }, true },
        UnwritableTarget { "ReadOnlyFolder", [] (const TemporaryPresetFolders& f)
                           {
                               // The target sits in a read-only folder. Both flags are set: the
                               // case needs binding permissions and is skipped on Windows.
                               auto folder = f.user().getChildFile ("readonly");
                               folder.createDirectory();
                               folder.setReadOnly (true);
                               return folder.getChildFile ("x.vmpreset");
                           }, true, true },
        // Under Wine, drive Z: is the build machine's root folder.
        UnwritableTarget { "FolderNobodyCanWriteInto", [] (const TemporaryPresetFolders&)
                           { return juce::File (vm::test::onPlatform<juce::String> ("/proc/brolt2-test.vmpreset",
                                                                                     "Z:\\proc\\brolt2-test.vmpreset")); } },
        UnwritableTarget { "ParentIsAFile", [] (const TemporaryPresetFolders& f)
                           {
                               // The target's parent is a plain text file, so no folder can hold
                               // the preset.
                               auto file = f.user().getChildFile ("plain.txt");
                               file.replaceWithText ("text");
                               return file.getChildFile ("x.vmpreset");
                           } },
        UnwritableTarget { "NoFile", [] (const TemporaryPresetFolders&) { return juce::File(); } }),
    [] (const ::testing::TestParamInfo<UnwritableTarget>& testCase) { return std::string (testCase.param.name); });

// Linux only: Windows has no limit on the size of a process's files to cut a write short with.
#if ! JUCE_WINDOWS
TEST_F (PresetsManagerTest, ASaveCutShortIsReportedAndKeepsThePreviousFile)
{
    // An earlier good version of the file exists, so the test can show that a short write never
    // replaces it.
    const auto target = writePreset (folders.user().getChildFile ("kept.vmpreset"), 10.0f);
    const auto before = target.loadFileAsString();
    processor.set ("drive", 60.0f);

    // Files may not grow past a few bytes for a while: the stream writes part of the preset and says nothing.
    bool saved = true;
    {
        // The limit applies only inside this block, so the file reads and searches after it run
        // normally.
        const vm::test::ScopedFileSizeLimit limit;
        ASSERT_TRUE (limit.isActive());
        saved = manager.savePreset (target, false);
    }

    EXPECT_FALSE (saved);
    // The manager detects the short write itself, since the stream reports nothing, and gives the
    // "written completely" message.
    ASSERT_EQ (errors.size(), 1);
    EXPECT_TRUE (errors[0].contains ("could not be written completely"));
    EXPECT_EQ (target.loadFileAsString(), before);
    // The recursive count of every file in the user root is one: the kept preset remains and no
    // partial temporary file does.
    EXPECT_EQ (folders.user().findChildFiles (juce::File::findFiles, true, "*").size(), 1);
}
#endif

TEST_F (PresetsManagerTest, AWriteThatMustNotReplaceKeepsAFileThatAppearedMeanwhile)
{
    const auto target = folders.user().getChildFile ("appeared.vmpreset");
    ASSERT_TRUE (target.replaceWithText ("written by someone else"));

    juce::String error;
    const auto xml = processor.createStateXml (false);
    // The third argument false means an existing target must not be replaced. The write fails,
    // sets error, keeps the other content and removes its own temporary file.
    EXPECT_FALSE (vm::pluginCore::PresetsManager::writeXmlFile (*xml, target, false, error));
    EXPECT_FALSE (error.isEmpty());
    EXPECT_EQ (target.loadFileAsString(), "written by someone else");
    EXPECT_EQ (folders.user().findChildFiles (juce::File::findFiles, true, "*").size(), 1) << "no temporary file is left";

    const auto fresh = folders.user().getChildFile ("fresh.vmpreset");
    // The same XML writes to a target that does not exist yet, and the written root reads back
    // with the same tag.
    EXPECT_TRUE (vm::pluginCore::PresetsManager::writeXmlFile (*xml, fresh, false, error));
    EXPECT_EQ (juce::parseXML (fresh)->getTagName(), xml->getTagName());
}

TEST (PresetSaveMessages, EveryLanguageTranslatesThemAndKeepsThePlaceholder)
{
    // These are the messages the save path can show, including the two that carry the %file%
    // placeholder.
    const char* messages[] = { "save...", "Save preset", "The preset was not saved",
                               "The preset could not be written to %file%.", "No file was given.",
                               "A folder of that name exists.", "The file is read-only.", "The folder does not exist.",
                               "The folder is not writable.", "The file could not be replaced.",
                               "The file could not be written completely.",
                               "A file called %file% already exists. Do you want to replace it?", "Replace", "Cancel" };

    for (const auto* code : { "en", "fr", "es", "it", "pt" })
    {
        // false keeps key matching case-sensitive, so each message must be present exactly as
        // written.
        const juce::LocalisedStrings strings (vm::pluginCore::LocalisedStringsManager::getBuiltInText (code), false);
        for (const auto* message : messages)
        {
            // The key must exist for English too, so a message missing from any built-in language
            // fails here.
            EXPECT_TRUE (strings.getMappings().containsKey (message)) << code << ": " << message;
            if (juce::String (message).contains ("%file%"))
            {
                // A translation that dropped %file% would leave nowhere for the file name to be
                // substituted.
                EXPECT_TRUE (strings.translate (message).contains ("%file%")) << code << ": " << message;
            }
        }
    }
}

TEST_F (PresetsManagerTest, SaveCurrentPresetNeedsAnExistingFile)
{
    const auto file = writePreset (folders.user().getChildFile ("gone.vmpreset"), 10.0f);
    manager.loadPresetFile (file, nullptr);
    processor.set ("drive", 60.0f);
    // The current file is deleted behind the manager's back while the state is dirty.
    file.deleteFile();

    // The save fails rather than recreating the file, and the flag stays set.
    EXPECT_FALSE (manager.saveCurrentPreset());
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (manager.isDirty());

    // Once any file exists at that path, even one holding only "x", saveCurrentPreset overwrites
    // it with the current state of drive 60.
    file.replaceWithText ("x");
    EXPECT_TRUE (manager.saveCurrentPreset());
    EXPECT_FALSE (manager.isDirty());
    EXPECT_FLOAT_EQ ((float) juce::parseXML (file)->getChildByName ("PARAMS")->getChildByAttribute ("id", "drive")
                         ->getDoubleAttribute ("value"), 60.0f);
}

// Linux only: the save is interrupted in a child process made by fork(), which Windows does not have.
#if ! JUCE_WINDOWS
TEST_F (PresetsManagerTest, AnInterruptedSaveLeavesNoFileThatReadsAsAPreset)
{
    const auto bank = folders.user().getChildFile ("Bank");
    ASSERT_TRUE (bank.createDirectory());
    const auto target = bank.getChildFile ("Lead.vmpreset");

    // A child process saves, and is ended by the system the moment it writes a byte (a file-size limit
    // of zero), as a crash or power cut in the middle of a save would end the host.
    const auto child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        // A core limit of 0 stops the killed child from leaving a core file. A file-size limit of
        // 0 raises SIGXFSZ on the first byte written.
        const rlimit none { 0, 0 };
        ::setrlimit (RLIMIT_CORE, &none);
        ::setrlimit (RLIMIT_FSIZE, &none);
        // The default action of SIGXFSZ ends the process, so an ignored or caught signal inherited
        // from the runner cannot let the save continue.
        std::signal (SIGXFSZ, SIG_DFL);
        // _exit leaves without running destructors or exit handlers in the child, so the fixture's
        // teardown runs only in the parent.
        manager.savePreset (target, false);
        ::_exit (0);
    }

    int status = 0;
    // The parent must see the child killed by SIGXFSZ, otherwise the save was never cut short and
    // the checks below would prove nothing.
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGXFSZ) << "the save was not interrupted";

    const auto left = bank.findChildFiles (juce::File::findFiles, false, "*");
    // The only file left is the cut-short temporary file. It is hidden and lacks the preset
    // extension, so the validity rules reject it and the folder does not count as holding presets.
    ASSERT_EQ (left.size(), 1); // the temporary file, cut short
    EXPECT_FALSE (target.exists());
    EXPECT_TRUE (left[0].isHidden()) << left[0].getFileName();
    EXPECT_FALSE (left[0].hasFileExtension (".vmpreset")) << left[0].getFileName();
    EXPECT_FALSE (manager.isValidPresetFile (left[0]));
    EXPECT_FALSE (manager.folderContainsPresets (bank));

    // The next save goes through a temporary file of its own and leaves only the preset.
    EXPECT_TRUE (manager.savePreset (target, false));
    // The earlier leftover may still exist, so only files with the preset extension are counted.
    EXPECT_TRUE (manager.folderContainsPresets (bank));
    EXPECT_EQ (bank.findChildFiles (juce::File::findFiles, false, "*.vmpreset").size(), 1);
}
#endif

TEST_F (PresetsManagerTest, AnyXmlCanBeWrittenThroughATemporaryFile)
{
    juce::XmlElement element ("Converted");
    element.setAttribute ("from", "first edition");
    // The Imported folder does not exist yet.
    const auto target = folders.user().getChildFile ("Imported/Old.vmpreset");
    juce::String error;

    // writeXmlFile does not create a missing parent folder: the write fails and error explains
    // why.
    EXPECT_FALSE (vm::pluginCore::PresetsManager::writeXmlFile (element, target, true, error));
    EXPECT_TRUE (error.isNotEmpty());

    ASSERT_TRUE (target.getParentDirectory().createDirectory());
    ASSERT_TRUE (target.replaceWithText ("old"));
    error.clear();
    // With the third argument true, an existing file, here holding "old", is replaced.
    EXPECT_TRUE (vm::pluginCore::PresetsManager::writeXmlFile (element, target, true, error)) << error;

    auto back = juce::parseXML (target);
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (&element, false));
    // The folder holds only the written file, with no temporary file beside it.
    EXPECT_EQ (target.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

//==============================================================================
TEST_F (PresetsManagerTest, SaveAsReloadsAsAnUndoStepAndRemembersUserFolders)
{
    const auto sub = folders.user().getChildFile ("Mine");
    sub.createDirectory();
    // With no save made yet, the dialog opens in the user root.
    EXPECT_EQ (manager.getSaveDialogStartFolder(), folders.user());

    processor.set ("drive", 25.0f);
    RecordingListener listener;
    manager.addListener (&listener);

    const auto saved = sub.getChildFile ("First.vmpreset");
    // saveChosenFile writes the file, makes it current, announces it as loaded, and records its
    // folder as the last save folder and as the next dialog start.
    manager.saveChosenFile (saved);
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (manager.getCurrentPresetFile(), saved);
    EXPECT_FALSE (manager.isDirty());
    EXPECT_EQ (listener.loaded.getLast(), saved);
    EXPECT_EQ (manager.getLastSaveFolder(), sub);
    EXPECT_EQ (manager.getSaveDialogStartFolder(), sub);

    // Outside the user root: saved there, but the last folder stays.
    const auto elsewhere = folders.root.getChildFile ("elsewhere");
    elsewhere.createDirectory();
    processor.set ("drive", 35.0f);
    // A save outside the user root still writes the file, but the remembered folder stays at the
    // user subfolder.
    manager.saveChosenFile (elsewhere.getChildFile ("Out.vmpreset"));
    EXPECT_TRUE (elsewhere.getChildFile ("Out.vmpreset").existsAsFile());
    EXPECT_EQ (manager.getLastSaveFolder(), sub);

    // Undoing the reload keeps the saved file current and its state.
    processor.set ("drive", 50.0f);
    // Undo lands on the saved state of drive 35, with the saved file still current.
    processor.undoManager.undo();
    EXPECT_EQ (manager.getCurrentPresetFile(), elsewhere.getChildFile ("Out.vmpreset"));
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 35.0f);

    // A cancelled dialog does nothing.
    manager.saveChosenFile ({});
    EXPECT_EQ (manager.getCurrentPresetFile(), elsewhere.getChildFile ("Out.vmpreset"));
    manager.removeListener (&listener);
}

TEST_F (PresetsManagerTest, SaveDialogStartsInTheCurrentUserPresetFolderWhenNoFolderWasUsed)
{
    const auto sub = folders.user().getChildFile ("Bank");
    // The preset lives in a user subfolder, and no save has been made yet in this test.
    const auto file = writePreset (sub.getChildFile ("p.vmpreset"), 10.0f);
    manager.loadPresetFile (file, nullptr);
    EXPECT_EQ (manager.getSaveDialogStartFolder(), sub);

    // A factory preset is not in a user folder, so the start falls back to the user root.
    manager.loadPresetFile (writePreset (folders.factory().getChildFile ("f.vmpreset"), 10.0f), nullptr);
    EXPECT_EQ (manager.getSaveDialogStartFolder(), folders.user());
}

#if ! JUCE_MAC
TEST_F (PresetsManagerTest, NamesWithoutExtensionGetItAndAskBeforeReplacing)
{
    int asked = 0;
    bool answer = false;
    // The stub counts each question and answers synchronously with the current value of answer.
    manager.confirmOverwrite = [&] (const juce::File&, std::function<void (bool)> reply) { ++asked; reply (answer); };

    processor.set ("drive", 20.0f);
    // A name without an extension is given ".vmpreset"; nothing exists under that name yet, so no
    // question is asked.
    manager.saveChosenFile (folders.user().getChildFile ("Plain"));
    const auto withExtension = folders.user().getChildFile ("Plain.vmpreset");
    EXPECT_TRUE (withExtension.existsAsFile());
    EXPECT_FALSE (folders.user().getChildFile ("Plain").exists());
    EXPECT_EQ (asked, 0);

    processor.set ("drive", 30.0f);
    // The name now exists, so the manager asks. Answering no keeps the file's earlier drive of 20
    // and leaves the state dirty.
    manager.saveChosenFile (folders.user().getChildFile ("Plain"));
    EXPECT_EQ (asked, 1);
    EXPECT_FLOAT_EQ ((float) juce::parseXML (withExtension)->getChildByName ("PARAMS")
                         ->getChildByAttribute ("id", "drive")->getDoubleAttribute ("value"), 20.0f);
    EXPECT_TRUE (manager.isDirty());

    answer = true;
    // Answering yes replaces the file with drive 30 and clears the flag.
    manager.saveChosenFile (folders.user().getChildFile ("Plain"));
    EXPECT_EQ (asked, 2);
    EXPECT_FLOAT_EQ ((float) juce::parseXML (withExtension)->getChildByName ("PARAMS")
                         ->getChildByAttribute ("id", "drive")->getDoubleAttribute ("value"), 30.0f);
    EXPECT_FALSE (manager.isDirty());
}

TEST_F (PresetsManagerTest, NamesWithDotsGetTheExtensionUnlessTheyEndWithIt)
{
    // The extension is added unless the name already ends with it. The check ignores case, as
    // "Loud.VMPRESET" shows, and other dots, including a different extension such as ".txt", do
    // not count.
    const std::pair<const char*, const char*> names[] = { { "Lead 2.0", "Lead 2.0.vmpreset" },
                                                          { "My.Preset", "My.Preset.vmpreset" },
                                                          { "v1.2.3 bass", "v1.2.3 bass.vmpreset" },
                                                          { "Bass.txt", "Bass.txt.vmpreset" },
                                                          { "Done.vmpreset", "Done.vmpreset" },
                                                          { "Loud.VMPRESET", "Loud.VMPRESET" } };

    for (const auto& [typed, expected] : names)
    {
        const auto saved = folders.user().getChildFile (expected);
        manager.saveChosenFile (folders.user().getChildFile (typed));

        EXPECT_TRUE (saved.existsAsFile()) << typed;
        EXPECT_EQ (manager.getCurrentPresetFile(), saved) << typed;
        EXPECT_TRUE (manager.isValidPresetFile (saved)) << typed;
        // Each saved name is also accepted as a default preset, so the same case-insensitive
        // extension rule applies there.
        EXPECT_TRUE (manager.setAsDefaultPreset (saved)) << typed;
    }

    // All six names map to distinct files, so no save replaced another and no confirmation was
    // needed.
    EXPECT_EQ (folders.user().findChildFiles (juce::File::findFiles, false, "*").size(), 6);
}
#endif

//==============================================================================
TEST_F (PresetsManagerTest, DefaultPresetIsStoredByReferenceAndLoadedAtTheNextStart)
{
    const auto file = writePreset (folders.designer().getChildFile ("Sig/Default.vmpreset"), 66.0f);
    // The default is stored as a small XML reference made of the root's name and a path relative
    // to that root, using forward slashes.
    EXPECT_TRUE (manager.setAsDefaultPreset (file));

    auto stored = juce::parseXML (processor.globalSettings.getTree().getProperty ("defaultPreset").toString());
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getTagName(), "defaultPreset");
    EXPECT_EQ (stored->getStringAttribute ("root"), "DESIGNER");
    EXPECT_EQ (stored->getStringAttribute ("path"), "Sig/Default.vmpreset");

    // A fresh processor reads the reference from the global settings during initialise: it loads
    // the file, makes it current, keeps the flag clean and records no undo step.
    StateTestProcessor next (folders.locations());
    next.initialise();
    EXPECT_FLOAT_EQ (next.valueOf ("drive"), 66.0f);
    EXPECT_EQ (next.presetsManager.getCurrentPresetFile(), file);
    EXPECT_FALSE (next.presetsManager.isDirty());
    EXPECT_FALSE (next.undoManager.canUndo());

    // The settings outlive a single processor, as next shows, so the reference is removed to keep
    // it from reaching later processors.
    processor.globalSettings.getTree().removeProperty ("defaultPreset", nullptr);
}

TEST_F (PresetsManagerTest, DefaultPresetRefusesFilesOutsideTheRootsAndTraversingReferences)
{
    auto& settings = processor.globalSettings.getTree();
    const auto outside = writePreset (folders.root.getChildFile ("outside.vmpreset"), 66.0f);
    const auto notPreset = folders.user().getChildFile ("notes.txt");
    notPreset.replaceWithText ("<Brolt2/>");

    // A valid reference is stored first so the test can show that each refused file leaves it byte
    // for byte unchanged.
    settings.setProperty ("defaultPreset", "<defaultPreset root=\"USER\" path=\"ok.vmpreset\"/>", nullptr);
    // The three refusals cover a file outside every root, a file without the preset extension, and
    // a file that does not exist.
    EXPECT_FALSE (manager.setAsDefaultPreset (outside));
    EXPECT_FALSE (manager.setAsDefaultPreset (notPreset));
    EXPECT_FALSE (manager.setAsDefaultPreset (folders.user().getChildFile ("missing.vmpreset")));
    EXPECT_EQ (settings.getProperty ("defaultPreset").toString(), "<defaultPreset root=\"USER\" path=\"ok.vmpreset\"/>");

    // The stored references that must be ignored at startup are a ".." escape, an absolute path, a
    // missing root, a non-preset file and text that is not XML. In each case drive stays at its
    // starting 0 and no file becomes current.
    for (const auto& text : { juce::String ("<defaultPreset root=\"USER\" path=\"../outside.vmpreset\"/>"),
                              "<defaultPreset root=\"USER\" path=\"" + outside.getFullPathName() + "\"/>",
                              juce::String ("<defaultPreset path=\"outside.vmpreset\"/>"),
                              juce::String ("<defaultPreset root=\"USER\" path=\"notes.txt\"/>"),
                              juce::String ("not xml at all") })
    {
        settings.setProperty ("defaultPreset", text, nullptr);
        StateTestProcessor next (folders.locations());
        next.initialise();
        EXPECT_FLOAT_EQ (next.valueOf ("drive"), 0.0f) << text;
        EXPECT_EQ (next.presetsManager.getCurrentPresetFile(), juce::File()) << text;
    }

    settings.removeProperty ("defaultPreset", nullptr);
}

TEST_F (PresetsManagerTest, InitPresetLoadsAsAnUndoStep)
{
    // The init preset is written at the location the folders provide.
    writePreset (juce::File (folders.locations().initPresetFile), 12.0f);
    processor.set ("drive", 50.0f);
    // With the history cleared, the one undo below can only reverse the init load, back to 50.
    processor.undoManager.clearUndoHistory();

    manager.loadInitPreset();
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 12.0f);
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File (folders.locations().initPresetFile));
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 50.0f);
}

TEST_F (PresetsManagerTest, PresetFileValidity)
{
    const auto good = writePreset (folders.user().getChildFile ("good.vmpreset"), 1.0f);
    const auto hidden = writePreset (folders.user().getChildFile (".hidden.vmpreset"), 1.0f);
    const auto other = writePreset (folders.user().getChildFile ("good.xml"), 1.0f);

    EXPECT_TRUE (manager.isValidPresetFile (good));
    // A leading dot makes the file hidden, and hidden files are rejected even with the right
    // extension.
    EXPECT_FALSE (manager.isValidPresetFile (hidden));
    EXPECT_FALSE (manager.isValidPresetFile (other));
    EXPECT_FALSE (manager.isValidPresetFile (folders.user()));
    EXPECT_FALSE (manager.isValidPresetFile ({}));

    manager.loadPresetFile (good, nullptr);
    EXPECT_TRUE (manager.isCurrentPresetInUserFolder());
    // A file under the user root counts as in the user folder and as writable.
    EXPECT_TRUE (manager.isCurrentPresetWritable());
    manager.loadPresetFile (writePreset (folders.factory().getChildFile ("f.vmpreset"), 1.0f), nullptr);
    EXPECT_FALSE (manager.isCurrentPresetInUserFolder());

    const auto bank = folders.designer().getChildFile ("Bank");
    // An empty subfolder alone does not make a folder hold presets.
    bank.getChildFile ("Empty").createDirectory();
    EXPECT_FALSE (manager.folderContainsPresets (bank));
    writePreset (bank.getChildFile ("Deep/Deeper/p.vmpreset"), 1.0f);
    // The search is recursive, so one preset two levels down is enough.
    EXPECT_TRUE (manager.folderContainsPresets (bank));
    EXPECT_FALSE (manager.folderContainsPresets (bank.getChildFile ("Empty")));
}

//==============================================================================
TEST_F (PresetsManagerTest, ClipboardCarriesThePlainStateAsDefaultFormatText)
{
    processor.set ("drive", 44.0f);
    // The clipboard gets the same text format as a saved file: a CRLF header, CRLF line breaks
    // only, and the plain state.
    manager.copyStateToClipboard();

    const auto text = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->isEquivalentTo (processor.createStateXml (false).get(), false));

    // Paste into another instance: applied, A/B refilled, marked modified, no undo step of its own.
    StateTestProcessor other (folders.locations());
    other.initialise();
    // The other instance is switched to B and its history cleared before the paste, so the checks
    // show the paste moved it back to A and refilled both slots.
    other.switchABState (false);
    other.undoManager.clearUndoHistory();
    other.presetsManager.pasteStateFromClipboard();
    EXPECT_FLOAT_EQ (other.valueOf ("drive"), 44.0f);
    EXPECT_TRUE (other.isABStateA);
    EXPECT_EQ (other.slotA(), other.slotB());
    EXPECT_TRUE (other.presetsManager.isDirty());
    EXPECT_EQ (other.presetsManager.getCurrentPresetFile(), juce::File());
}

TEST_F (PresetsManagerTest, PastingNonXmlChangesNothingAndForeignXmlOnlyRefillsAndMarks)
{
    processor.set ("drive", 44.0f);
    // Slot B is filled from a state with drive 44. Then drive moves to 45 with a clean flag, so a
    // refused paste can be seen to touch neither the flag, nor slot B, nor drive.
    processor.copyABState();
    manager.setDirty (false);
    const auto slotB = processor.slotB();
    processor.set ("drive", 45.0f);
    manager.setDirty (false);

    // The texts are empty, plain words, and XML left open, none of which parses to a root element.
    for (const auto* text : { "", "just some words", "<Brolt2><PARAMS>" })
    {
        juce::SystemClipboard::copyTextToClipboard (text);
        manager.pasteStateFromClipboard();
        EXPECT_FALSE (manager.isDirty()) << text;
        EXPECT_EQ (processor.slotB(), slotB) << text;
        EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 45.0f) << text;
    }

    juce::SystemClipboard::copyTextToClipboard ("<Other><PARAMS><PARAM id=\"drive\" value=\"90\"/></PARAMS></Other>");
    // A well-formed foreign root sets no values, yet the paste marks the preset dirty and refills
    // both slots from the current state with drive 45, so slot B no longer matches the copy made
    // at 44.
    manager.pasteStateFromClipboard();
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 45.0f);
    EXPECT_TRUE (manager.isDirty());
    EXPECT_EQ (processor.slotA(), processor.slotB());
    EXPECT_NE (processor.slotB(), slotB);

    // Nor does text nested deeper than outside XML may be.
    const auto levels = vm::pluginCore::SafeXml::maxNestingDepth;
    // The whole text is refused and applyPastedText returns false, even though a valid drive PARAM
    // comes before the deep nesting.
    EXPECT_FALSE (manager.applyPastedText ("<Brolt2><PARAMS><PARAM id=\"drive\" value=\"90\"/></PARAMS>"
                                           + juce::String::repeatedString ("<e>", levels)
                                           + juce::String::repeatedString ("</e>", levels) + "</Brolt2>"));
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 45.0f);

    // A pasted "nan" sets nothing either.
    manager.applyPastedText ("<Brolt2><PARAMS><PARAM id=\"drive\" value=\"nan\"/></PARAMS></Brolt2>");
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 45.0f);
}

//==============================================================================
TEST_F (PresetsManagerTest, ModifiedFlagListenersHearEachChangeOnceOnTheMessageThread)
{
    RecordingListener listener;
    manager.addListener (&listener);

    // Setting the same value twice notifies once: only changes are announced.
    manager.setDirty (true);
    manager.setDirty (true);
    EXPECT_EQ (listener.dirtyChanges, juce::Array<bool> ({ true }));
    manager.setDirty (false);

    // A change from another thread (as from the audio thread) only raises a flag there.
    std::thread other ([this] { processor.set ("drive", 10.0f); });
    other.join();
    EXPECT_TRUE (manager.isDirty());
    EXPECT_EQ (listener.dirtyChanges.size(), 2);

    // The loop waits up to 50 × 10 ms, which is about 500 ms, and stops as soon as the third
    // notification arrives.
    for (int i = 0; i < 50 && listener.dirtyChanges.size() < 3; ++i)
        pumpMessages (10);

    // The notification posted from the other thread arrives afterwards, on the message thread.
    EXPECT_EQ (listener.dirtyChanges, juce::Array<bool> ({ true, false, true }));
    EXPECT_FALSE (listener.calledOffMessageThread);
    manager.removeListener (&listener);
}

TEST_F (PresetsManagerTest, ParameterChangesDuringLoadsDoNotMarkThePreset)
{
    processor.set ("drive", 10.0f);
    manager.setDirty (false);

    // Parameter changes made by the load itself leave the flag clean.
    manager.loadPresetFile (writePreset (folders.user().getChildFile ("x.vmpreset"), 70.0f), nullptr);
    EXPECT_FALSE (manager.isDirty());

    // An edit after the load marks the preset modified as usual.
    processor.set ("drive", 20.0f);
    EXPECT_TRUE (manager.isDirty());
}

} // namespace
