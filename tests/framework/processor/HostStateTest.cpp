// Host state: the exact format a fresh instance writes, round trips into new instances, locked
// parameters, the merge of the free-form trees, and what bad host data may and may not change.

#include "StateTestProcessor.h"

#include "framework/processor/PresetFileReference.h"
#include "framework/processor/SafeXml.h"
#include "product/processor/PluginAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using vm::testing::StateTestProcessor;
using vm::testing::TemporaryPresetFolders;

/** The full state of a fresh instance, exactly as the host stores it (one line, declaration first). */
const char* const freshFullState =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Brolt2 version=\"1.0.0\" lockedParams=\"\">"
    "<PARAMS>"
    "<PARAM id=\"compAmount\" value=\"0.0\"/>"
    "<PARAM id=\"compEnabled\" value=\"0.0\"/>"
    "<PARAM id=\"compPhat\" value=\"1.0\"/>"
    "<PARAM id=\"crush\" value=\"0.0\"/>"
    "<PARAM id=\"crushDitherAmount\" value=\"0.0\"/>"
    "<PARAM id=\"crushDitherDualMode\" value=\"1.0\"/>"
    "<PARAM id=\"crushModDepth\" value=\"0.0\"/>"
    "<PARAM id=\"crushModSource\" value=\"0.0\"/>"
    "<PARAM id=\"downsamp\" value=\"0.0\"/>"
    "<PARAM id=\"downsampJitter\" value=\"0.0\"/>"
    "<PARAM id=\"downsampJitterDualMode\" value=\"0.0\"/>"
    "<PARAM id=\"downsampModDepth\" value=\"0.0\"/>"
    "<PARAM id=\"downsampModSource\" value=\"0.0\"/>"
    "<PARAM id=\"drive\" value=\"0.0\"/>"
    "<PARAM id=\"driveCharacter\" value=\"0.0\"/>"
    "<PARAM id=\"driveModDepth\" value=\"0.0\"/>"
    "<PARAM id=\"driveModSource\" value=\"0.0\"/>"
    "<PARAM id=\"dry\" value=\"-6.0\"/>"
    "<PARAM id=\"dryEnabled\" value=\"1.0\"/>"
    "<PARAM id=\"dryWetLink\" value=\"0.0\"/>"
    "<PARAM id=\"filterEnabled\" value=\"1.0\"/>"
    "<PARAM id=\"filterFreq\" value=\"7999.99951171875\"/>"
    "<PARAM id=\"filterFreqModDepth\" value=\"0.0\"/>"
    "<PARAM id=\"filterFreqModSource\" value=\"0.0\"/>"
    "<PARAM id=\"filterPosition\" value=\"1.0\"/>"
    "<PARAM id=\"filterRes\" value=\"15.00000095367432\"/>"
    "<PARAM id=\"filterResModDepth\" value=\"0.0\"/>"
    "<PARAM id=\"filterResModSource\" value=\"0.0\"/>"
    "<PARAM id=\"filterType\" value=\"0.0\"/>"
    "<PARAM id=\"lfo0Depth\" value=\"100.0\"/>"
    "<PARAM id=\"lfo0FreeRate\" value=\"0.0\"/>"
    "<PARAM id=\"lfo0PhaseDiff\" value=\"0.0\"/>"
    "<PARAM id=\"lfo0SyncOrFree\" value=\"0.0\"/>"
    "<PARAM id=\"lfo0SyncedPeriod\" value=\"19.0\"/>"
    "<PARAM id=\"lfo0Waveform\" value=\"0.0\"/>"
    "<PARAM id=\"lfo1Depth\" value=\"100.0\"/>"
    "<PARAM id=\"lfo1FreeRate\" value=\"0.0\"/>"
    "<PARAM id=\"lfo1PhaseDiff\" value=\"0.0\"/>"
    "<PARAM id=\"lfo1SyncOrFree\" value=\"0.0\"/>"
    "<PARAM id=\"lfo1SyncedPeriod\" value=\"19.0\"/>"
    "<PARAM id=\"lfo1Waveform\" value=\"0.0\"/>"
    "<PARAM id=\"oversampling\" value=\"0.0\"/>"
    "<PARAM id=\"wet\" value=\"-6.0\"/>"
    "<PARAM id=\"wetEnabled\" value=\"1.0\"/>"
    "</PARAMS>"
    "<Settings>"
    "<UIVIEW SELECTED_LFO_TAB=\"0\"/>"
    "</Settings>"
    "</Brolt2>";

// Fixture giving each test temporary preset folders and a StateTestProcessor built on them.
// folders is declared first so it is constructed before the processor that takes its locations.
struct HostStateTest : public ::testing::Test
{
    TemporaryPresetFolders folders;
    StateTestProcessor processor { folders.locations() };

    // Returns what a host would store for p, through the same getStateInformation call a host
    // makes.
    juce::MemoryBlock hostState (vm::pluginCore::PluginProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // Builds a host block around arbitrary text, so tests can feed edited or broken XML past the
    // normal writer. The block holds a four-byte magic, the UTF-8 byte count written little-endian
    // by writeInt, the text and a trailing zero byte. It is static so the captureless lambdas of
    // the parameterised cases can call it.
    static juce::MemoryBlock frame (const juce::String& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        // The length counts UTF-8 bytes rather than characters, so text with non-ASCII characters
        // still gets a matching header.
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        // The zero byte matches the terminator that real host state carries after its text.
        out.writeByte (0);
        return block;
    }

    // Writes a stub preset under the user root, creating any subfolders named in relativePath, so
    // the presets manager can point at a file that exists.
    juce::File userPreset (const juce::String& relativePath)
    {
        auto file = folders.user().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<Brolt2/>");
        return file;
    }
};

//==============================================================================
TEST_F (HostStateTest, FreshInstanceWritesTheGoldenFullState)
{
    // Single-line formatting gives the exact form the host stores. A change to the parameter set,
    // a default, an attribute or the tag order therefore breaks this comparison.
    const auto text = processor.createStateXml (true)->toString (juce::XmlElement::TextFormat().singleLine());
    EXPECT_EQ (text, juce::String (freshFullState));

    auto xml = processor.createStateXml (true);
    // A fresh instance has no current preset and an empty data tree, so the full state carries
    // neither lastPreset nor Data.
    EXPECT_EQ (xml->getChildByName ("PARAMS")->getNumChildElements(), 44);
    EXPECT_EQ (xml->getChildByName ("lastPreset"), nullptr);
    EXPECT_EQ (xml->getChildByName ("Data"), nullptr);
}

TEST_F (HostStateTest, FreshProductInstanceWritesTheSameGoldenState)
{
    // The shipped processor, not the test subclass, must produce identical text after initialise.
    vm::Brolt2::PluginAudioProcessor product;
    product.initialise();
    EXPECT_EQ (product.createStateXml (true)->toString (juce::XmlElement::TextFormat().singleLine()),
               juce::String (freshFullState));
}

// The restored instance must end with exactly one settings child, so the load replaces the view
// node rather than adding a second one.
TEST_F (HostStateTest, ProductViewStateFollowsARestoredProject)
{
    vm::Brolt2::PluginAudioProcessor saved;
    saved.uiView.selectedLfoTab = 1;
    const auto block = hostState (saved);

    vm::Brolt2::PluginAudioProcessor restored;
    restored.initialise();
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (restored.uiView.selectedLfoTab.get(), 1);
    EXPECT_EQ (restored.settingsTree.getNumChildren(), 1);
}

// Reads the header byte by byte, so the check does not depend on the machine's own byte order.
TEST_F (HostStateTest, HostStateIsTheBinaryFramedOneLineXml)
{
    vm::Brolt2::PluginAudioProcessor product;
    const auto block = hostState (product);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    const std::string expectedText (freshFullState);

    // Eight header bytes (four of magic, four of length), then the text, then one terminating
    // zero.
    ASSERT_EQ (block.getSize(), 8 + expectedText.size() + 1);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // Bytes 4 to 7 hold the length lowest byte first, so they are assembled little-endian.
    const auto length = (juce::uint32) bytes[4] | ((juce::uint32) bytes[5] << 8) | ((juce::uint32) bytes[6] << 16)
                      | ((juce::uint32) bytes[7] << 24);
    EXPECT_EQ (length, expectedText.size());
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes + 8), length), expectedText);
    EXPECT_EQ (bytes[8 + length], 0);
}

// Editor size, a locked list and a current preset belong only to the full state. The plain form
// keeps just the version attribute and PARAMS, and gains Data once the data tree holds something.
TEST_F (HostStateTest, PlainFormHasNoFullStateParts)
{
    processor.editorWidth = 800;
    processor.editorHeight = 300;
    processor.lockedParameterIds = { "dry" };
    processor.presetsManager.setCurrentPresetFile (userPreset ("a.vmpreset"));

    auto plain = processor.createStateXml (false);
    EXPECT_EQ (plain->getNumAttributes(), 1);
    EXPECT_EQ (plain->getStringAttribute ("version"), "1.0.0");
    EXPECT_EQ (plain->getNumChildElements(), 1);
    EXPECT_NE (plain->getChildByName ("PARAMS"), nullptr);

    // One property is enough to make the data tree non-empty and bring Data into the plain form.
    processor.dataTree.setProperty ("x", 1, nullptr);
    EXPECT_NE (processor.createStateXml (false)->getChildByName ("Data"), nullptr);
}

// Every parameter, the editor size, the locked list, the view tab, the preset reference and the
// dirty flag must survive a host round trip into a separate instance.
TEST_F (HostStateTest, FullStateRoundTripsIntoANewInstance)
{
    processor.initialise();
    // A fixed seed keeps the random parameter values the same on every run.
    juce::Random random (1234);
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        // Mapping through the real range and back snaps the random value onto one the parameter
        // can hold. The restored value then compares equal instead of landing on a different step.
        ranged->setValueNotifyingHost (ranged->convertTo0to1 (ranged->convertFrom0to1 (random.nextFloat())));
    }

    processor.editorWidth = 1234;
    processor.editorHeight = 486;
    processor.lockedParameterIds = { "wet", "dry" };
    processor.settingsTree.getChildWithName ("UIVIEW").setProperty ("SELECTED_LFO_TAB", 1, nullptr);
    const auto preset = userPreset ("Sub Folder/My preset.vmpreset");
    processor.presetsManager.setCurrentPresetFile (preset);
    processor.presetsManager.setDirty (true);

    const auto block = hostState (processor);
    // The preset is stored as its root name plus a path relative to that root, with forward
    // slashes and spaces kept. The locked list is joined with semicolons.
    auto xml = processor.createStateXml (true);
    auto* lastPreset = xml->getChildByName ("lastPreset");
    ASSERT_NE (lastPreset, nullptr);
    EXPECT_EQ (lastPreset->getStringAttribute ("root"), "USER");
    EXPECT_EQ (lastPreset->getStringAttribute ("path"), "Sub Folder/My preset.vmpreset");
    EXPECT_EQ (lastPreset->getStringAttribute ("dirty"), "1");
    EXPECT_EQ (xml->getStringAttribute ("lockedParams"), "wet;dry");

    StateTestProcessor restored (folders.locations());
    restored.initialise();
    restored.setStateInformation (block.getData(), (int) block.getSize());

    for (int i = 0; i < processor.getParameters().size(); ++i)
        EXPECT_FLOAT_EQ (restored.getParameters()[i]->getValue(), processor.getParameters()[i]->getValue())
            << processor.getParameters()[i]->getName (100);

    EXPECT_EQ (restored.editorWidth, 1234);
    EXPECT_EQ (restored.editorHeight, 486);
    EXPECT_EQ (restored.lockedParameterIds, juce::StringArray ({ "wet", "dry" }));
    EXPECT_EQ ((int) restored.settingsTree.getChildWithName ("UIVIEW").getProperty ("SELECTED_LFO_TAB"), 1);
    EXPECT_EQ (restored.presetsManager.getCurrentPresetFile(), preset);
    EXPECT_TRUE (restored.presetsManager.isDirty());
    // The restore raises a one-shot loaded flag, which consumeStateLoaded reports and resets.
    EXPECT_TRUE (restored.consumeStateLoaded());

    // The restored "dirty" decides the flag, not the parameter changes of the restore itself.
    processor.presetsManager.setDirty (false);
    const auto clean = hostState (processor);
    StateTestProcessor other (folders.locations());
    other.initialise();
    other.setStateInformation (clean.getData(), (int) clean.getSize());
    EXPECT_FALSE (other.presetsManager.isDirty());
}

// The list held by the receiving instance decides which parameters the load skips: dry keeps 3
// although the block holds -20, while wet takes -30. Only afterwards does the loaded list, unknown
// ids included, replace the old one.
TEST_F (HostStateTest, TheLockedListInForceGovernsTheLoadAndTheLoadedListReplacesIt)
{
    StateTestProcessor source (folders.locations());
    source.set ("dry", -20.0f);
    source.set ("wet", -30.0f);
    source.lockedParameterIds = { "wet", "noSuchParameter" };
    const auto block = hostState (source);

    processor.lockedParameterIds = { "dry", "noSuchParameter" };
    processor.set ("dry", 3.0f);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (processor.valueOf ("dry"), 3.0f);
    EXPECT_FLOAT_EQ (processor.valueOf ("wet"), -30.0f);
    EXPECT_EQ (processor.lockedParameterIds, juce::StringArray ({ "wet", "noSuchParameter" }));

    // Presets honour the list too.
    auto preset = source.createStateXml (false);
    processor.lockedParameterIds = { "wet" };
    processor.set ("wet", 0.0f);
    // With wet now locked, the plain preset sets dry to -20 and leaves wet at 0.
    processor.loadStateFromXml (*preset, false);
    EXPECT_FLOAT_EQ (processor.valueOf ("wet"), 0.0f);
    EXPECT_FLOAT_EQ (processor.valueOf ("dry"), -20.0f);
}

// Splitting the attribute keeps empty tokens, so "wet;;dry" becomes three entries with an empty
// middle one.
TEST_F (HostStateTest, EmptyPiecesOfTheLockedListAreKept)
{
    StateTestProcessor source (folders.locations());
    auto xml = source.createStateXml (true);
    xml->setAttribute ("lockedParams", "wet;;dry");
    // The XML is framed by hand because the normal writer would only emit the list as it is held.
    const auto block = frame (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (processor.lockedParameterIds, juce::StringArray ({ "wet", "", "dry" }));
}

//==============================================================================
TEST_F (HostStateTest, MergeKeepsMatchingChildrenRemovesSurplusAndAppendsNewOnes)
{
    juce::ValueTree destination ("Data");
    destination.setProperty ("gone", 1, nullptr);
    destination.setProperty ("kept", 1, nullptr);
    juce::ValueTree firstA ("A");
    firstA.setProperty ("old", 1, nullptr);
    destination.appendChild (firstA, nullptr);
    destination.appendChild (juce::ValueTree ("A"), nullptr);
    destination.appendChild (juce::ValueTree ("B"), nullptr);

    juce::ValueTree loaded ("Data");
    loaded.setProperty ("kept", 2, nullptr);
    loaded.appendChild (juce::ValueTree ("C").setProperty ("n", 1, nullptr), nullptr);
    loaded.appendChild (juce::ValueTree ("A").setProperty ("new", 5, nullptr), nullptr);
    loaded.appendChild (juce::ValueTree ("C").setProperty ("n", 2, nullptr), nullptr);

    // Here the first A matches the loaded A and keeps its slot, while the second A and B are
    // surplus. Both C children are appended, giving A, C with n 1, C with n 2.
    vm::pluginCore::PluginProcessor::mergeValueTree (destination, loaded, nullptr);

    EXPECT_FALSE (destination.hasProperty ("gone"));
    EXPECT_EQ ((int) destination.getProperty ("kept"), 2);
    ASSERT_EQ (destination.getNumChildren(), 3);
    EXPECT_EQ (destination.getChild (0), firstA);  // the same object, so its listeners stay attached
    // The reused child's properties are replaced, not merged: old goes and new arrives.
    EXPECT_FALSE (firstA.hasProperty ("old"));
    EXPECT_EQ ((int) firstA.getProperty ("new"), 5);
    EXPECT_EQ (destination.getChild (1).getType().toString(), "C");
    EXPECT_EQ ((int) destination.getChild (1).getProperty ("n"), 1);
    EXPECT_EQ ((int) destination.getChild (2).getProperty ("n"), 2);
}

// The host's Settings overwrite the live UIVIEW node. A changed attribute is set, a removed one is
// removed, and an empty Settings removes every child. The plain form leaves the settings tree
// untouched.
TEST_F (HostStateTest, SettingsFromTheHostReplaceTheViewStateInPlace)
{
    auto uiView = processor.settingsTree.getChildWithName ("UIVIEW");

    auto xml = processor.createStateXml (true);
    xml->getChildByName ("Settings")->getChildByName ("UIVIEW")->setAttribute ("SELECTED_LFO_TAB", 1);
    processor.loadStateFromXml (*xml, true);
    // The same node, not a copy, so anything already holding uiView sees the restored tab.
    EXPECT_EQ (processor.settingsTree.getChildWithName ("UIVIEW"), uiView);
    EXPECT_EQ ((int) uiView.getProperty ("SELECTED_LFO_TAB"), 1);

    xml->getChildByName ("Settings")->getChildByName ("UIVIEW")->removeAttribute ("SELECTED_LFO_TAB");
    processor.loadStateFromXml (*xml, true);
    EXPECT_FALSE (uiView.hasProperty ("SELECTED_LFO_TAB"));

    xml->getChildByName ("Settings")->deleteAllChildElements();
    processor.loadStateFromXml (*xml, true);
    EXPECT_EQ (processor.settingsTree.getNumChildren(), 0);

    // The plain form never touches the view state.
    processor.settingsTree.appendChild (juce::ValueTree ("UIVIEW"), nullptr);
    processor.loadStateFromXml (*xml, false);
    EXPECT_EQ (processor.settingsTree.getNumChildren(), 1);
}

//==============================================================================
TEST_F (HostStateTest, EqualValuesAreNotSetSoTheHostHearsNothing)
{
    // Counts per-parameter notifications; the processor-level change callback is ignored.
    struct Counter : juce::AudioProcessorListener
    {
        int changes = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } counter;

    auto xml = processor.createStateXml (false);
    processor.addListener (&counter);
    processor.loadStateFromXml (*xml, false);
    EXPECT_EQ (counter.changes, 0);

    xml->getChildByName ("PARAMS")->getChildByAttribute ("id", "drive")->setAttribute ("value", 50.0);
    processor.loadStateFromXml (*xml, false);
    EXPECT_EQ (counter.changes, 1);
    processor.removeListener (&counter);
}

// Text that reads as NaN or infinity, including exponents too long for the usual parse, leaves the
// parameter as it was. Finite values past the range are clamped. A missing value attribute leaves
// its parameter alone, and an unknown id is ignored.
TEST_F (HostStateTest, NonFiniteValuesSetNothingAndOutOfRangeValuesAreClamped)
{
    processor.set ("drive", 25.0f);
    processor.set ("wet", -10.0f);
    processor.set ("dry", -10.0f);

    // The last entry reads as negative infinity through its long exponent, so it must be refused
    // like the others.
    for (const auto* text : { "nan", "NaN", "inf", "-inf", "1e999", "1e4444444444", "-2.5E+00000099999999999" })
    {
        // A fresh state each time makes the current string the only bad value in the load.
        auto xml = processor.createStateXml (false);
        xml->getChildByName ("PARAMS")->getChildByAttribute ("id", "drive")->setAttribute ("value", text);
        processor.loadStateFromXml (*xml, false);
        EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 25.0f) << text;
    }

    auto xml = processor.createStateXml (false);
    auto* params = xml->getChildByName ("PARAMS");
    params->getChildByAttribute ("id", "wet")->setAttribute ("value", 1000.0);
    params->getChildByAttribute ("id", "dry")->removeAttribute ("value");
    params->createNewChildElement ("PARAM")->setAttribute ("id", "unknown");
    processor.loadStateFromXml (*xml, false);
    // 1000 lies past the top of wet's range and is clamped to it, 18 by this expectation.
    EXPECT_FLOAT_EQ (processor.valueOf ("wet"), 18.0f);
    EXPECT_FLOAT_EQ (processor.valueOf ("dry"), -10.0f);
}

// Only the exact root tag is accepted: a renamed root carrying a changed drive value applies
// nothing and raises no loaded flag.
TEST_F (HostStateTest, AnotherRootTagAppliesNothingAndRaisesNoLoadedFlag)
{
    auto xml = processor.createStateXml (true);
    xml->setTagName ("Brolt");
    xml->getChildByName ("PARAMS")->getChildByAttribute ("id", "drive")->setAttribute ("value", 50.0);
    // Resets any flag left by earlier loads, so the final check sees only this load.
    processor.consumeStateLoaded();
    processor.loadStateFromXml (*xml, true);
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 0.0f);
    EXPECT_FALSE (processor.consumeStateLoaded());
}

//==============================================================================
/** The state text with a "Data" child holding elements nested `levels` deep. */
juce::String withDeepData (const juce::String& stateText, int levels)
{
    // For levels 2 this turns the closing root tag into "<Data><e><e></e></e></Data></Brolt2>".
    // The root and Data add two levels above the first e.
    return stateText.replace ("</Brolt2>", "<Data>" + juce::String::repeatedString ("<e>", levels)
                                               + juce::String::repeatedString ("</e>", levels) + "</Data></Brolt2>");
}

// One way to spoil host data. name labels the test case, and make turns valid single-line state
// text into the block handed to setStateInformation.
struct BadHostData
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::String& validText)> make;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo (const BadHostData& data, std::ostream* os) { *os << data.name; }

class BadHostDataTest : public HostStateTest, public ::testing::WithParamInterface<BadHostData> {};

// Before the bad load the processor has a current preset, a locked list and a clean dirty flag,
// with drive 40 before switchABState and 30 after. Afterwards all of these stay, the processor is
// on A, and both slots are equal and hold its current plain state.
TEST_P (BadHostDataTest, ChangesNothingButTheABSlots)
{
    processor.initialise();
    const auto preset = userPreset ("current.vmpreset");
    processor.presetsManager.setCurrentPresetFile (preset);
    processor.lockedParameterIds = { "dry" };
    processor.set ("drive", 40.0f);
    processor.switchABState (false);
    processor.set ("drive", 30.0f);
    processor.presetsManager.setDirty (false);

    StateTestProcessor source (folders.locations());
    source.set ("drive", 70.0f);
    // The source's drive of 70 would reveal any part of the bad block that slips through.
    const auto block = GetParam().make (source.createStateXml (true)->toString (juce::XmlElement::TextFormat().singleLine()));

    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 30.0f);
    EXPECT_EQ (processor.presetsManager.getCurrentPresetFile(), preset);
    EXPECT_FALSE (processor.presetsManager.isDirty());
    EXPECT_EQ (processor.lockedParameterIds, juce::StringArray ({ "dry" }));
    EXPECT_TRUE (processor.isABStateA);
    // Even a refused load leaves both A/B slots equal, holding the state the processor has now.
    EXPECT_EQ (processor.slotA(), processor.slotB());
    const auto expected = processor.createStateXml (false);
    // Slots hold the binary form, so one is decoded before it is compared with the plain XML.
    auto slot = juce::AudioProcessor::getXmlFromBinary (processor.slotA().getData(), (int) processor.slotA().getSize());
    ASSERT_NE (slot, nullptr);
    EXPECT_TRUE (slot->isEquivalentTo (expected.get(), false));
}

INSTANTIATE_TEST_SUITE_P (
    Cases, BadHostDataTest,
    ::testing::Values (
        BadHostData { "WrongMagic", [] (const juce::String& text)
                      {
                          auto block = HostStateTest::frame (text);
                          // Only the first magic byte changes; the length and text stay valid.
                          static_cast<char*> (block.getData())[0] = 'X';
                          return block;
                      } },
        BadHostData { "ZeroLength", [] (const juce::String& text)
                      {
                          auto block = HostStateTest::frame (text);
                          // Zeroes the length field, so the header promises no text although the
                          // text still follows.
                          std::memset (static_cast<char*> (block.getData()) + 4, 0, 4);
                          return block;
                      } },
        BadHostData { "EightBytes", [] (const juce::String& text)
                      {
                          auto block = HostStateTest::frame (text);
                          // Keeps only the header, whose length now points past the end of the
                          // block.
                          block.setSize (8);
                          return block;
                      } },
        BadHostData { "Empty", [] (const juce::String&) { return juce::MemoryBlock(); } },
        BadHostData { "NotXml", [] (const juce::String&) { return HostStateTest::frame ("this is not <xml"); } },
        // A "Data" tree one level deeper than outside XML may nest, and one deep enough to end the host.
        BadHostData { "NestedTooDeep", [] (const juce::String& text)
                      { return HostStateTest::frame (withDeepData (text, vm::pluginCore::SafeXml::maxNestingDepth - 1)); } },
        BadHostData { "NestedSixtyThousandDeep", [] (const juce::String& text)
                      { return HostStateTest::frame (withDeepData (text, 60000)); } },
        BadHostData { "LengthBeyondTheData", [] (const juce::String& text)
                      {
                          auto block = HostStateTest::frame (text.substring (0, 40));
                          block.getData();
                          // Forty ASCII characters give a length of 40. Raising byte 6 to 0x7f
                          // adds 127 shifted left by 16 bits, so the header claims 8323112 bytes
                          // while only 40 follow.
                          static_cast<unsigned char*> (block.getData())[6] = 0x7f;
                          return block;
                      } }),
    [] (const ::testing::TestParamInfo<BadHostData>& testCase) { return std::string (testCase.param.name); });

// Tag names are compared case-sensitively. A renamed root drops parameters, settings and data but
// still yields the preset reference; a renamed part drops only that part.
TEST_F (HostStateTest, RootAndPartTagsMatchOnlyInTheirOwnCase)
{
    const auto preset = userPreset ("tagged.vmpreset");
    StateTestProcessor source (folders.locations());
    source.set ("drive", 70.0f);
    source.settingsTree.getChildWithName ("UIVIEW").setProperty ("SELECTED_LFO_TAB", 1, nullptr);
    source.dataTree.setProperty ("x", 1, nullptr);
    source.presetsManager.setCurrentPresetFile (preset);

    // Each case renames one tag of an otherwise whole state (the root when the part is empty).
    const std::pair<const char*, const char*> renamed[] = { { "", "BROLT2" }, { "", "brolt2" }, { "PARAMS", "params" },
                                                            { "Settings", "SETTINGS" }, { "Data", "data" },
                                                            { "lastPreset", "LastPreset" } };

    for (const auto& [part, tag] : renamed)
    {
        auto xml = source.createStateXml (true);
        // An empty part means the rename applies to the root element.
        auto* element = juce::String (part).isEmpty() ? xml.get() : xml->getChildByName (part);
        ASSERT_NE (element, nullptr) << part;
        element->setTagName (tag);
        const auto block = frame (xml->toString (juce::XmlElement::TextFormat().singleLine()));

        StateTestProcessor target (folders.locations());
        target.setStateInformation (block.getData(), (int) block.getSize());

        // rootOk is false only for the two root renames; it stays true whenever a part is renamed
        // instead.
        const auto rootOk = juce::String (part).isNotEmpty();
        // For example, with part "Settings" drive still reads 70 but the view tab falls back to 0.
        EXPECT_FLOAT_EQ (target.valueOf ("drive"), rootOk && juce::String (part) != "PARAMS" ? 70.0f : 0.0f) << tag;
        EXPECT_EQ ((int) target.settingsTree.getChildWithName ("UIVIEW").getProperty ("SELECTED_LFO_TAB"),
                   rootOk && juce::String (part) != "Settings" ? 1 : 0) << tag;
        EXPECT_EQ (target.dataTree.hasProperty ("x"), rootOk && juce::String (part) != "Data") << tag;
        EXPECT_EQ (target.presetsManager.getCurrentPresetFile(), juce::String (part) != "lastPreset" ? preset : juce::File())
            << tag;

        // Presets and the clipboard hold the plain form, read by the same rules.
        StateTestProcessor plain (folders.locations());
        plain.loadStateFromXml (*xml, false);
        EXPECT_FLOAT_EQ (plain.valueOf ("drive"), rootOk && juce::String (part) != "PARAMS" ? 70.0f : 0.0f) << tag;
    }
}

// A root with another name still supplies the preset reference, its dirty flag and the locked
// list, but no parameter values. Drive keeps 30 and the processor ends on slot A.
TEST_F (HostStateTest, ForeignRootStillSuppliesPresetFlagAndLockedList)
{
    const auto preset = userPreset ("foreign.vmpreset");

    StateTestProcessor source (folders.locations());
    source.set ("drive", 70.0f);
    source.presetsManager.setCurrentPresetFile (preset);
    source.presetsManager.setDirty (true);
    source.lockedParameterIds = { "wet" };
    auto xml = source.createStateXml (true);
    xml->setTagName ("OtherPlugin");
    const auto block = frame (xml->toString (juce::XmlElement::TextFormat().singleLine()));

    processor.switchABState (false);
    processor.set ("drive", 30.0f);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 30.0f);
    EXPECT_EQ (processor.presetsManager.getCurrentPresetFile(), preset);
    EXPECT_TRUE (processor.presetsManager.isDirty());
    EXPECT_EQ (processor.lockedParameterIds, juce::StringArray ({ "wet" }));
    EXPECT_TRUE (processor.isABStateA);
}

//==============================================================================
TEST_F (HostStateTest, LastPresetReferencesThatLeaveTheirRootNameNoFile)
{
    const auto inside = userPreset ("ok.vmpreset");
    const auto outside = folders.root.getChildFile ("victim.vmpreset");
    outside.replaceWithText ("precious");

    struct Case { const char* root; juce::String path; bool resolves; };
    const Case cases[] = {
        { "USER", "ok.vmpreset", true },
        { "USER", "../victim.vmpreset", false },
        { "USER", "sub/../../victim.vmpreset", false },
        { "USER", "..\\victim.vmpreset", false },
        { "USER", outside.getFullPathName(), false },
        { "USER", "~/victim.vmpreset", false },
        { "USER", "C:/victim.vmpreset", false },
        { "USER", "", false },
        { "user", "ok.vmpreset", false },
        { "", "ok.vmpreset", false },
        { "ELSEWHERE", "ok.vmpreset", false },
    };

    for (const auto& c : cases)
    {
        // Resetting to a good file each time means an empty result comes from this case's load,
        // not from a leftover.
        processor.presetsManager.setCurrentPresetFile (inside);

        auto xml = processor.createStateXml (true);
        auto* lastPreset = xml->getChildByName ("lastPreset");
        ASSERT_NE (lastPreset, nullptr);
        lastPreset->setAttribute ("root", c.root);
        lastPreset->setAttribute ("path", c.path);
        const auto block = frame (xml->toString (juce::XmlElement::TextFormat().singleLine()));
        processor.setStateInformation (block.getData(), (int) block.getSize());

        if (c.resolves)
            EXPECT_EQ (processor.presetsManager.getCurrentPresetFile(), inside) << c.root << " " << c.path;
        else
            EXPECT_EQ (processor.presetsManager.getCurrentPresetFile(), juce::File()) << c.root << " " << c.path;

        // Nothing can then be saved over a file outside the roots.
        EXPECT_FALSE (processor.presetsManager.getCurrentPresetFile() == outside);
        // Saving after every case shows that, whatever the reference became, the file outside the
        // roots keeps its text.
        processor.presetsManager.saveCurrentPreset();
        EXPECT_EQ (outside.loadFileAsString(), "precious");
    }
}

// References store the root's name and a path relative to it, and read back to the same file. A
// file in no root writes no root and an empty path, and resolves to no file.
TEST_F (HostStateTest, FileReferencesNameTheirRootAndRelativePath)
{
    const auto& manager = processor.presetsManager;
    const auto designer = folders.designer().getChildFile ("Bass/Heavy.vmpreset");

    const vm::pluginCore::PresetFileReference reference (manager, designer);
    juce::XmlElement element ("defaultPreset");
    reference.writeToXml (element);
    EXPECT_EQ (element.getStringAttribute ("root"), "DESIGNER");
    EXPECT_EQ (element.getStringAttribute ("path"), "Bass/Heavy.vmpreset");

    vm::pluginCore::PresetFileReference read (manager);
    read.readFromXml (element);
    EXPECT_EQ (read.getFile(), designer);

    const vm::pluginCore::PresetFileReference outside (manager, folders.root.getChildFile ("loose.vmpreset"));
    juce::XmlElement none ("lastPreset");
    outside.writeToXml (none);
    EXPECT_FALSE (none.hasAttribute ("root"));
    // The default "missing" shows that the path attribute is present but empty.
    EXPECT_EQ (none.getStringAttribute ("path", "missing"), "");
    EXPECT_EQ (outside.getFile(), juce::File());
}

} // namespace
