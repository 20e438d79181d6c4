// The first edition's presets brought over: each converted file as the presets manager loads it, the
// thread's handling of foreign, malformed and existing files, stops and failed writes, and folder links.

#include "product/import/BroltPresetConverter.h"
#include "tests/product/import/PresetImportTestSupport.h"
#include "product/processor/PluginAudioProcessor.h"

#include "tests/support/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#if ! JUCE_WINDOWS
 #include "tests/support/ScopedFileSizeLimit.h"
#endif

namespace
{
using vm::Brolt2::BroltPresetConverter;
using vm::test::Attributes;
using vm::test::PresetImportFolders;
using vm::test::writeFirstEditionPreset;

/** The "PARAM" children of a converted file by id, or an empty map when it does not parse. */
std::map<juce::String, juce::String> readConverted (const juce::File& file, juce::XmlElement* rootOut = nullptr)
{
    // Maps each PARAM's id to its value. The whole root is copied to rootOut when one is given. A
    // file that does not parse yields an empty map and leaves rootOut untouched.
    std::map<juce::String, juce::String> result;
    auto xml = juce::parseXML (file);
    if (xml == nullptr)
        return result;

    if (rootOut != nullptr)
        *rootOut = *xml;

    if (auto* params = xml->getChildByName ("PARAMS"))
        for (auto* param : params->getChildIterator())
            result[param->getStringAttribute ("id")] = param->getStringAttribute ("value");

    return result;
}

struct PresetImportTest : public ::testing::Test
{
    vm::Brolt2::PluginAudioProcessor processor;
    PresetImportFolders folders;

    std::unique_ptr<BroltPresetConverter> makeConverter()
    {
        // Converts every ".vmpreset" file below the old folder into the same relative path below
        // the new one.
        return std::make_unique<BroltPresetConverter> (processor, folders.oldFolder, folders.newFolder, ".vmpreset");
    }

    // Calls run() on the calling thread, so the conversion is finished when this returns.
    void convertAll() { makeConverter()->run(); }

    juce::File target (const juce::String& relativePath) const { return folders.newFolder.getChildFile (relativePath); }

    float plainValue (const juce::String& id)
    {
        // Maps the parameter's normalised value back to its plain range, which is the form
        // expectedLoaded uses.
        auto* p = processor.parameters.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    /** Every file in the new folder, by relative path. */
    juce::StringArray filesInNewFolder() const
    {
        juce::StringArray names;
        // Visible files are listed first. The second search catches names starting with '.',
        // tagged "hidden:", so leftover temporary files show up in comparisons.
        for (const auto& f : folders.newFolder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*"))
            names.add (f.getRelativePathFrom (folders.newFolder).replaceCharacter ('\\', '/'));
        for (const auto& f : folders.newFolder.findChildFiles (juce::File::findFiles, true, ".*"))
            names.add ("hidden:" + f.getRelativePathFrom (folders.newFolder).replaceCharacter ('\\', '/'));
        names.sort (false);
        return names;
    }
};

//==============================================================================
/** One first-edition preset: its parameters, what the converted file must say (a missing attribute as
    "absent", numbers compared with a tolerance), and the parameter values a user then finds loaded. */
struct ConversionCase
{
    // The name also serves as the generated test name.
    const char* name;
    Attributes params;
    // "absent" means the id must not appear. Other values are compared as numbers within 1e-4, so
    // "50" matches "50.0".
    std::map<juce::String, juce::String> expectedXml;
    // Plain parameter values after the presets manager loads the converted file, compared within
    // 1e-3.
    std::map<juce::String, float> expectedLoaded;
};

// Evaluates to about -9.54 dB. It is the wet level the first case expects for a high-pass with
// resonance 0.5 and wet 0.
const double wetCorrectionAtHalfResonance = 20.0 * std::log10 (1.0 / 2.99999499);

// Some cases pin both stages separately. The file can hold -100 for wet while the loaded parameter
// reads -48, and filterFreq 0 in the file loads as 20.
const ConversionCase conversionCases[] = {
    { "HighPassLowersWetByItsResonance",
      { { "bypassFilter", "0" }, { "filterType", "1" }, { "hipassFreq", "1200" }, { "hipassRes", "0.5" }, { "wet", "0" },
        { "lowpassFreq", "5000" }, { "lowpassRes", "0.9" } },
      { { "filterType", "2" }, { "filterFreq", "1200" }, { "filterRes", "50" }, { "filterEnabled", "1" },
        { "wet", juce::String (wetCorrectionAtHalfResonance, 6) }, { "hipassFreq", "absent" }, { "lowpassRes", "absent" },
        { "bypassFilter", "absent" } },
      { { "filterType", 2.0f }, { "filterFreq", 1200.0f }, { "filterRes", 50.0f }, { "filterEnabled", 1.0f },
        { "wet", (float) wetCorrectionAtHalfResonance } } },

    { "FilterOffKeepsWetAndStillTakesTheHighPassSettings",
      { { "bypassFilter", "1" }, { "filterType", "1" }, { "hipassFreq", "1200" }, { "hipassRes", "0.5" }, { "wet", "-3" } },
      { { "filterType", "2" }, { "filterFreq", "1200" }, { "filterRes", "50" }, { "filterEnabled", "0" }, { "wet", "-3" } },
      { { "filterType", 2.0f }, { "filterFreq", 1200.0f }, { "filterRes", 50.0f }, { "filterEnabled", 0.0f }, { "wet", -3.0f } } },

    { "LowPassWithoutResonanceKeepsTheWetLevel",
      { { "bypassFilter", "0" }, { "filterType", "0" }, { "lowpassFreq", "800" }, { "wet", "-6" } },
      { { "filterType", "0" }, { "filterFreq", "800" }, { "filterRes", "0" }, { "wet", "-6" }, { "filterEnabled", "1" } },
      { { "filterType", 0.0f }, { "filterFreq", 800.0f }, { "filterRes", 0.0f }, { "wet", -6.0f } } },

    { "WetBelowTheFloorBecomesTheFloor",
      { { "filterType", "0" }, { "wet", "-120" } },
      { { "wet", "-100" } },
      { { "wet", -48.0f } } },

    { "AbsentWetAndAbsentFilterTypeAreAdded",
      { { "drive", "42" } },
      { { "wet", "0" }, { "filterType", "0" }, { "drive", "42" }, { "filterFreq", "0" } },
      { { "wet", 0.0f }, { "drive", 42.0f }, { "filterFreq", 20.0f } } },

    { "BypassSwitchesBecomeOnOffSwitches",
      { { "bypassDrySignal", "1" }, { "filterType", "0" } },
      { { "dryEnabled", "0" }, { "wetEnabled", "1" }, { "bypassDrySignal", "absent" }, { "bypassWetSignal", "absent" } },
      { { "dryEnabled", 0.0f }, { "wetEnabled", 1.0f } } },

    { "TheSingleLfoBecomesLfoA",
      { { "lfoSyncOrFree", "1" }, { "lfoSyncedPeriod", "12" }, { "lfoWaveform", "3" }, { "lfoFreeRate", "4.5" } },
      { { "lfo0SyncOrFree", "1" }, { "lfo0SyncedPeriod", "12" }, { "lfo0Waveform", "3" }, { "lfo0FreeRate", "4.5" },
        { "lfoWaveform", "absent" }, { "lfo1SyncOrFree", "0" }, { "lfo1Depth", "100" }, { "lfo0Depth", "100" } },
      { { "lfo0SyncOrFree", 1.0f }, { "lfo0SyncedPeriod", 12.0f }, { "lfo0Waveform", 3.0f }, { "lfo0FreeRate", 4.5f },
        { "lfo1SyncOrFree", 0.0f }, { "lfo0Depth", 100.0f } } },

    { "ParametersTheFirstEditionLackedGetNeutralValues",
      {},
      { { "driveCharacter", "0" }, { "oversampling", "0" }, { "filterPosition", "1" }, { "compEnabled", "0" },
        { "crushDitherDualMode", "1" }, { "downsampJitterDualMode", "1" }, { "filterEnabled", "1" } },
      { { "driveCharacter", 0.0f }, { "oversampling", 0.0f }, { "filterPosition", 1.0f }, { "compEnabled", 0.0f },
        { "compPhat", 0.0f }, { "crushDitherDualMode", 1.0f }, { "downsampJitterDualMode", 1.0f } } },
};

struct ConversionTable : public PresetImportTest,
                         public ::testing::WithParamInterface<ConversionCase>
{
};

TEST_P (ConversionTable, ConvertedPresetSaysAndLoadsWhatTheFirstEditionMeant)
{
    const auto& c = GetParam();
    // The preset sits two folders deep so the test also checks that the relative path is kept.
    writeFirstEditionPreset (folders.oldFolder, "Sub/Deeper/Preset.vmpreset", c.params);
    convertAll();

    const auto file = target ("Sub/Deeper/Preset.vmpreset");
    ASSERT_TRUE (file.existsAsFile()) << "the preset lands under the same relative path";

    juce::XmlElement root ("none");
    const auto converted = readConverted (file, &root);
    EXPECT_EQ (root.getTagName(), "Brolt2");
    // The root records the new version together with the plugin and version the preset came from.
    EXPECT_EQ (root.getStringAttribute ("version"), processor.getVersionString (true));
    EXPECT_EQ (root.getStringAttribute ("fromPlugin"), "Brolt");
    EXPECT_EQ (root.getStringAttribute ("fromVersion"), "1.4.2");
    // There is exactly one child, PARAMS, and everything under it is PARAM.
    ASSERT_EQ (root.getNumChildElements(), 1);
    for (auto* child : root.getChildElement (0)->getChildIterator())
        EXPECT_EQ (child->getTagName(), "PARAM");

    for (const auto& [id, expected] : c.expectedXml)
    {
        const auto found = converted.find (id);
        if (expected == "absent")
            EXPECT_EQ (found, converted.end()) << id;
        else if (found == converted.end())
            ADD_FAILURE() << id << " is missing";
        else
            EXPECT_NEAR (found->second.getDoubleValue(), expected.getDoubleValue(), 1.0e-4) << id << " = " << found->second;
    }

    // Loading goes through the presets manager, the same way a user's load does.
    ASSERT_TRUE (processor.presetsManager.loadPresetFile (file, nullptr));
    for (const auto& [id, expected] : c.expectedLoaded)
        EXPECT_NEAR (plainValue (id), expected, 1.0e-3) << id;
}

INSTANTIATE_TEST_SUITE_P (FirstEditionPresets, ConversionTable, ::testing::ValuesIn (conversionCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (PresetImportTest, RootAttributesAreReplacedAndAPresetWithoutParametersKeepsOnlyThem)
{
    juce::XmlElement root ("Brolt");
    root.setAttribute ("company", "Velmor");
    root.createNewChildElement ("Other")->setAttribute ("x", 1);
    // convertPresetXml works on XML in memory. Unknown root attributes such as company stay, and
    // an unrelated child stays untouched, with its attribute still "1".
    makeConverter()->convertPresetXml (root);

    EXPECT_EQ (root.getTagName(), "Brolt2");
    // "unset" would mean fromVersion was never written. An empty string shows it is written even
    // when the source has no version.
    EXPECT_EQ (root.getStringAttribute ("fromVersion", "unset"), "") << "no first-edition version: empty";
    EXPECT_EQ (root.getStringAttribute ("company"), "Velmor");
    EXPECT_EQ (root.getNumChildElements(), 1);
    EXPECT_EQ (root.getChildElement (0)->getAttributeValue (0), "1");

    // Kept attributes stay in place, added ones follow in the order they were set.
    auto params = std::make_unique<juce::XmlElement> ("PARAMS");
    params->setAttribute ("drive", "10");
    params->setAttribute ("wet", "-2");
    params->setAttribute ("crush", "5");
    juce::XmlElement withParams ("Brolt");
    withParams.addChildElement (params.release());
    // The PARAMS attributes come back as PARAM children.
    makeConverter()->convertPresetXml (withParams);

    juce::StringArray order;
    for (auto* param : withParams.getChildByName ("PARAMS")->getChildIterator())
        order.add (param->getStringAttribute ("id"));
    // 36 ids in all: drive, wet and crush kept in place, then 33 added in a fixed order.
    EXPECT_EQ (order.joinIntoString (" "),
               "drive wet crush driveCharacter oversampling filterPosition lfo0Depth lfo1Depth lfo0PhaseDiff lfo1PhaseDiff "
               "lfo1SyncOrFree lfo1SyncedPeriod lfo1Waveform lfo1FreeRate driveModSource crushModSource downsampModSource "
               "filterFreqModSource filterResModSource compEnabled compAmount compPhat crushDitherAmount crushDitherDualMode "
               "downsampJitter downsampJitterDualMode dryEnabled wetEnabled filterEnabled filterType lfo0SyncOrFree "
               "lfo0SyncedPeriod lfo0Waveform lfo0FreeRate filterFreq filterRes");
}

//==============================================================================
TEST_F (PresetImportTest, MalformedAndForeignSourcesGetAnEmptyMarkerAndNothingElse)
{
    // The sources are truncated XML, a foreign root tag, a lowercase root tag, a DOCTYPE declaring
    // an external entity, an empty file, and raw non-text bytes.
    const std::pair<const char*, const char*> sources[] = {
        { "Truncated.vmpreset", "<Brolt version=\"1\"><PARAMS drive=\"1\"" },
        { "Foreign.vmpreset", "<Other><PARAMS drive=\"1\"/></Other>" },
        { "WrongCase.vmpreset", "<brolt><PARAMS drive=\"1\"/></brolt>" },
        { "Entity.vmpreset", "<!DOCTYPE Brolt [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Brolt><PARAMS drive=\"&x;\"/></Brolt>" },
        { "Empty.vmpreset", "" },
        { "NotUtf8.vmpreset", "<Other a=\"\xff\xfe\xc0\"/>" },
    };
    for (const auto& [name, text] : sources)
    {
        const auto file = folders.oldFolder.getChildFile (name);
        // Empty text is created as a zero-byte file. The others are written byte for byte without
        // a terminator.
        ASSERT_TRUE (*text == 0 ? file.create().wasOk() : file.replaceWithData (text, std::strlen (text)));
    }
    writeFirstEditionPreset (folders.oldFolder, "Good.vmpreset", { { "drive", "7" } });
    folders.oldFolder.getChildFile ("notes.txt").replaceWithText ("not a preset");

    convertAll();

    // Each bad source gets a zero-size file of the same name, notes.txt is not carried over, and
    // Good converts normally.
    EXPECT_EQ (filesInNewFolder().joinIntoString (" "),
               "Empty.vmpreset Entity.vmpreset Foreign.vmpreset Good.vmpreset NotUtf8.vmpreset Truncated.vmpreset WrongCase.vmpreset");
    for (const auto& [name, text] : sources)
        EXPECT_EQ (target (name).getSize(), 0) << name;
    EXPECT_EQ (readConverted (target ("Good.vmpreset"))["drive"], "7");

    // A second run finds everything done and changes nothing.
    const auto goodTime = target ("Good.vmpreset").getLastModificationTime();
    convertAll();
    EXPECT_EQ (target ("Good.vmpreset").getLastModificationTime(), goodTime);
    EXPECT_EQ (target ("Foreign.vmpreset").getSize(), 0);
}

TEST_F (PresetImportTest, AnExistingPresetIsNeverReplaced)
{
    writeFirstEditionPreset (folders.oldFolder, "Bass/Mine.vmpreset", { { "drive", "7" } });
    writeFirstEditionPreset (folders.oldFolder, "Bass/Other.vmpreset", { { "drive", "8" } });
    ASSERT_TRUE (target ("Bass").createDirectory());
    // The user's file is not a valid preset, yet its mere presence must stop the import from
    // writing there.
    ASSERT_TRUE (target ("Bass/Mine.vmpreset").replaceWithText ("the user's own preset"));

    convertAll();

    EXPECT_EQ (target ("Bass/Mine.vmpreset").loadFileAsString(), "the user's own preset");
    EXPECT_EQ (readConverted (target ("Bass/Other.vmpreset"))["drive"], "8");
}

// Linux only: Windows has no limit on the size of a process's files to cut a write short with.
#if ! JUCE_WINDOWS
TEST_F (PresetImportTest, AFailedWriteLeavesNoTargetAndTheNextImportConvertsIt)
{
    writeFirstEditionPreset (folders.oldFolder, "Big.vmpreset", { { "drive", "7" } });

    // Files larger than a few bytes cannot be written for a while: the write fails part-way.
    {
        const vm::test::ScopedFileSizeLimit limit;
        // The test fails if the limit could not be set, since the write would then succeed.
        ASSERT_TRUE (limit.isActive());
        convertAll();
    }

    // This covers hidden names too, so a temporary file left behind would also fail the check.
    EXPECT_TRUE (filesInNewFolder().isEmpty()) << filesInNewFolder().joinIntoString (" ")
                                               << ": neither an empty, a partial nor a temporary file";

    // Without the limit, and with no marker in the way, the next run converts the preset.
    convertAll();
    EXPECT_EQ (readConverted (target ("Big.vmpreset"))["drive"], "7");
}
#endif

TEST_F (PresetImportTest, AStopBetweenFilesLeavesOnlyWholePresetsAndTheNextImportConvertsTheRest)
{
    constexpr int count = 200;
    // Drive runs over i % 100, values 0 to 99, so each file's content can be checked afterwards.
    for (int i = 0; i < count; ++i)
        writeFirstEditionPreset (folders.oldFolder, "P" + juce::String (i) + ".vmpreset", { { "drive", juce::String (i % 100) } });

    {
        auto converter = makeConverter();
        converter->startThread();
        // The loop waits until the thread has written at least one file or has ended, then asks it
        // to stop. It waits up to 10 s.
        while (converter->isThreadRunning() && filesInNewFolder().isEmpty())
            juce::Thread::yield();
        converter->signalThreadShouldExit();
        ASSERT_TRUE (converter->waitForThreadToExit (10000));
    }

    for (const auto& name : filesInNewFolder())
    {
        ASSERT_FALSE (name.startsWith ("hidden:")) << name;
        const auto values = readConverted (target (name));
        // The one parameter written, 23 added, 3 switches, the filter's type, frequency and resonance, 4 of
        // LFO A and the corrected wet level.
        EXPECT_EQ (values.size(), 35u) << name << " is whole";
    }

    // The second run must fill in only what is missing, giving all 200 files with their own drive
    // values.
    convertAll();
    EXPECT_EQ (filesInNewFolder().size(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ (readConverted (target ("P" + juce::String (i) + ".vmpreset"))["drive"], juce::String (i % 100));
}

TEST_F (PresetImportTest, FolderLinksAreFollowedUnderTheirOwnNamesAndLoopsEnd)
{
    writeFirstEditionPreset (folders.oldFolder, "Leads/Scream.vmpreset", { { "drive", "9" } });
    const auto elsewhere = folders.oldFolder.getSiblingFile ("elsewhere");
    // Deleting first clears any leftovers, so the outside folder holds only Far.vmpreset.
    elsewhere.deleteRecursively();
    writeFirstEditionPreset (elsewhere, "Far.vmpreset", { { "drive", "3" } });

    // EXPECT reports a link that could not be made without ending the test.
    const auto link = [] (const juce::File& at, const juce::File& to)
    {
        EXPECT_NE (vm::test::makeShortcut (at, to), juce::File()) << at.getFullPathName();
    };
    // Leads/Up points back at the old folder, which makes a loop that has to end.
    link (folders.oldFolder.getChildFile ("Leads/Up"), folders.oldFolder);
    // Shared points outside the old folder, and Far.vmpreset must arrive as Shared/Far.vmpreset,
    // under the link's own name.
    link (folders.oldFolder.getChildFile ("Shared"), elsewhere);

    convertAll();
    // The outside folder is removed once the conversion has run, so nothing is left behind.
    elsewhere.deleteRecursively();

    // A Windows shell shortcut is a file like any other here, and no preset.
    EXPECT_EQ (filesInNewFolder().joinIntoString (" "),
               vm::test::onPlatform<juce::String> ("Leads/Scream.vmpreset Shared/Far.vmpreset", "Leads/Scream.vmpreset"));
    if (! vm::test::onWindows)
    {
        // The converted content is checked only where the link is followed.
        EXPECT_EQ (readConverted (target ("Shared/Far.vmpreset"))["drive"], "3");
    }
}
} // namespace
