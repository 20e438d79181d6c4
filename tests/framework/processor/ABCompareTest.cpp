// A/B compare: two slots of the plain state, switched, copied and refilled.

#include "StateTestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using vm::testing::StateTestProcessor;
using vm::testing::TemporaryPresetFolders;

// Each test builds its processor over its own TemporaryPresetFolders.
struct ABCompareTest : public ::testing::Test
{
    TemporaryPresetFolders folders;
    StateTestProcessor processor { folders.locations() };

    static std::unique_ptr<juce::XmlElement> slotXml (const juce::MemoryBlock& slot)
    {
        // The slots hold the processor's state in JUCE binary form; getXmlFromBinary turns it back
        // into XML.
        return juce::AudioProcessor::getXmlFromBinary (slot.getData(), (int) slot.getSize());
    }

    static float slotValue (const juce::MemoryBlock& slot, const juce::String& id)
    {
        auto xml = slotXml (slot);
        // Finds the PARAMS child whose id attribute matches and reads its value attribute.
        return (float) xml->getChildByName ("PARAMS")->getChildByAttribute ("id", id)->getDoubleAttribute ("value");
    }
};

TEST_F (ABCompareTest, ConstructionFillsBothSlotsWithThePlainState)
{
    EXPECT_TRUE (processor.isABStateA);
    // More than 8 bytes, so the slot holds more than the binary header that copyXmlToBinary
    // writes.
    ASSERT_GT (processor.slotA().getSize(), 8u);
    EXPECT_EQ (processor.slotA(), processor.slotB());
    auto xml = slotXml (processor.slotA());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->isEquivalentTo (processor.createStateXml (false).get(), false));
    // The slots hold the plain state, without the Settings child.
    EXPECT_EQ (xml->getChildByName ("Settings"), nullptr);
}

TEST_F (ABCompareTest, SwitchingToTheCurrentSlotDoesNothing)
{
    const auto before = processor.slotA();
    // Switching to the slot that is already current stores nothing and keeps the live value.
    processor.set ("drive", 40.0f);
    processor.switchABState (true);
    EXPECT_EQ (processor.slotA(), before);
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 40.0f);
}

TEST_F (ABCompareTest, EachSlotKeepsItsOwnSound)
{
    processor.set ("drive", 40.0f);
    processor.switchABState (false);
    EXPECT_FALSE (processor.isABStateA);
    // B still holds the state from construction, where drive is 0.
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 0.0f);

    processor.set ("drive", 70.0f);
    processor.switchABState (true);
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 40.0f);

    processor.switchABState (false);
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 70.0f);
}

TEST_F (ABCompareTest, CopyPutsTheCurrentSoundIntoTheOtherSlot)
{
    processor.set ("drive", 40.0f);
    // Copying leaves A current.
    processor.copyABState();
    EXPECT_TRUE (processor.isABStateA);
    EXPECT_FLOAT_EQ (slotValue (processor.slotB(), "drive"), 40.0f);

    processor.set ("drive", 55.0f);
    processor.switchABState (false);
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 40.0f);
    // Switching away from A stores the live value, 55, into A.
    EXPECT_FLOAT_EQ (slotValue (processor.slotA(), "drive"), 55.0f);
}

TEST_F (ABCompareTest, HostRestoreWhileBIsCurrentMakesACurrentWithTheRestoredState)
{
    StateTestProcessor source (folders.locations());
    source.set ("crush", 12.0f);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    processor.switchABState (false);
    processor.set ("drive", 70.0f);
    // A host restore while B is current fills both slots with the restored state and makes A
    // current.
    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_TRUE (processor.isABStateA);
    EXPECT_EQ (processor.slotA(), processor.slotB());
    EXPECT_FLOAT_EQ (slotValue (processor.slotA(), "crush"), 12.0f);
}

TEST_F (ABCompareTest, LockedParametersKeepTheirValuesAcrossSwitches)
{
    processor.set ("dry", -20.0f);
    processor.switchABState (false);
    // dry is locked only after the switch to B, so B's value of 5 survives the switch back, while
    // the unlocked drive returns to A's 0.
    processor.lockedParameterIds = { "dry" };
    processor.set ("dry", 5.0f);
    processor.set ("drive", 20.0f);
    processor.switchABState (true);
    EXPECT_FLOAT_EQ (processor.valueOf ("dry"), 5.0f);
    EXPECT_FLOAT_EQ (processor.valueOf ("drive"), 0.0f);
}

TEST_F (ABCompareTest, SwitchingLeavesTheViewStateAndMarksThePresetModified)
{
    processor.initialise();
    processor.presetsManager.setDirty (false);
    processor.set ("drive", 40.0f);
    processor.presetsManager.setDirty (false);
    // The UI view lives in the settings tree, outside the slots, so the selected tab survives the
    // switch.
    processor.settingsTree.getChildWithName ("UIVIEW").setProperty ("SELECTED_LFO_TAB", 1, nullptr);

    processor.switchABState (false);
    EXPECT_TRUE (processor.presetsManager.isDirty());
    EXPECT_EQ ((int) processor.settingsTree.getChildWithName ("UIVIEW").getProperty ("SELECTED_LFO_TAB"), 1);
}

} // namespace
