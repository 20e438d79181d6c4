/*
 * Tests the dry/wet panel in a real window against a live processor, driving it with simulated
 * mouse input. It covers linked and unlinked level drags and how a level changed by automation, a
 * preset load, a host state restore or undo interacts with the link. It also covers the lock that
 * keeps the four dry/wet parameters through preset loads and host restores, the lock button
 * following the processor's locked list, and slider enabling by each signal's toggle. The fixture
 * builds presets and host states from the processor's own state XML, overwriting only the chosen
 * PARAMS values, so every other parameter keeps its current value. A final test saves editor and
 * panel screenshots with the link and lock on.
 */
#include "product/editor/DryWetComponent.h"
#include "tests/product/editor/PanelTestSupport.h"
#include "tests/product/editor/ProductEditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
using vm::Brolt2::DryWetComponent;
using vm::test::valueOf;
using Values = std::map<juce::String, float>;

/** The dry/wet panel in a real window (half the canvas size), its processor and a temporary folder. */
class DryWetPanel : public vm::test::PanelInWindowTest<DryWetComponent>
{
protected:
    // The folder only exists once presetWith has created it, so a test that wrote no preset leaves
    // nothing here to delete.
    void TearDown() override
    {
        PanelInWindowTest::TearDown();
        folder.deleteRecursively();
    }

    // These read back the same values the tests pass to set, so -6.0f here is the -6 that set
    // gave; the linked-drag test compares them as dB offsets.
    float dry() { return valueOf (processor, "dry"); }
    float wet() { return valueOf (processor, "wet"); }
    void set (const juce::String& id, float value) { vm::test::setValue (processor, id, value); }

    /** The processor's state (full: the host's form; else a preset's) with some parameter values replaced. */
    std::unique_ptr<juce::XmlElement> stateWith (const Values& values, bool full)
    {
        // The PARAMS child is dereferenced without a check, so both forms of the state must
        // contain it.
        auto xml = processor.createStateXml (full);
        // Only entries whose id appears in values are rewritten, and ids the state lacks are
        // ignored; e.g. stateWith ({ { "dry", -30.0f } }, false) changes only the dry entry.
        for (auto* param : xml->getChildByName ("PARAMS")->getChildIterator())
            if (const auto it = values.find (param->getStringAttribute ("id")); it != values.end())
                param->setAttribute ("value", it->second);
        return xml;
    }

    juce::File presetWith (const Values& values)
    {
        folder.createDirectory();
        // Every call writes to this same path inside the temporary folder.
        const auto file = folder.getChildFile ("test.vmpreset");
        // A preset file holds the non-full form of the state, the one a preset save would write.
        stateWith (values, false)->writeTo (file);
        return file;
    }

    void restoreHostStateWith (const Values& values, const juce::String& lockedParams)
    {
        auto xml = stateWith (values, true);
        // The locked list travels as a semicolon-separated attribute on the root; an empty string
        // restores with nothing locked, as the lock-button test relies on.
        xml->setAttribute ("lockedParams", lockedParams);
        juce::MemoryBlock block;
        // Packing the XML with JUCE's own binary helper lets the restore go through
        // setStateInformation exactly as a host call would.
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // createTempFile only picks an unused path in the temp directory; it creates nothing on disk.
    juce::File folder { juce::File::createTempFile ("brolt2-drywet") };
};

TEST_F (DryWetPanel, LinkedDragKeepsTheOffsetThroughEitherRangeEndAndBack)
{
    // Wet starts 6 dB above dry before the link goes on, so the link takes that 6 dB difference as
    // its offset.
    set ("dry", -6.0f);
    set ("wet", 0.0f);
    set ("dryWetLink", 1.0f);

    // Dry follows wet 6 dB below it, stops at -48 while wet goes on down, and takes up the offset again on
    // the way back.
    mouse.press (*panel->wetSlider.slider);
    bool reachedEnd = false;
    // Each 12-pixel step down lowers wet, until wet passes -46 or 60 steps have run. The check is
    // dry = max (-48, wet - 6): wet -30 gives dry -36, and wet -44 gives -48 instead of -50.
    for (int step = 0; step < 60 && wet() > -46.0f; ++step)
    {
        mouse.dragBy (0, 12);
        ASSERT_NEAR (dry(), std::max (-48.0f, wet() - 6.0f), 1.0e-3f) << "wet " << wet();
        // This records that dry really sat on its -48 floor while wet kept moving; without it the
        // clamp would go untested.
        reachedEnd = reachedEnd || dry() <= -48.0f;
    }
    EXPECT_TRUE (reachedEnd);
    // On the way back up the offset is not lost, so once wet rises above -42, dry is wet - 6
    // again; e.g. wet -40 gives dry -46.
    for (int step = 0; step < 60 && wet() < -20.0f; ++step)
    {
        mouse.dragBy (0, -12);
        ASSERT_NEAR (dry(), std::max (-48.0f, wet() - 6.0f), 1.0e-3f) << "wet " << wet();
    }
    mouse.release();
    // After release the difference is exactly the starting 6 dB, so time spent on the floor did
    // not shrink the offset.
    EXPECT_NEAR (wet() - dry(), 6.0f, 1.0e-3f);

    // Moving dry moves wet the same way, up to wet's end at 18 dB and back.
    mouse.press (*panel->drySlider.slider);
    reachedEnd = false;
    // Dragging dry up moves wet to min (18, dry + 6): dry 10 gives wet 16, and dry 14 gives 18
    // rather than 20.
    for (int step = 0; step < 80 && dry() < 16.0f; ++step)
    {
        mouse.dragBy (0, -12);
        ASSERT_NEAR (wet(), std::min (18.0f, dry() + 6.0f), 1.0e-3f) << "dry " << dry();
        reachedEnd = reachedEnd || wet() >= 18.0f;
    }
    EXPECT_TRUE (reachedEnd);
    // The way back down is not checked step by step; only the final offset below is asserted.
    for (int step = 0; step < 80 && dry() > -12.0f; ++step)
        mouse.dragBy (0, 12);
    mouse.release();
    EXPECT_NEAR (wet() - dry(), 6.0f, 1.0e-3f);
}

TEST_F (DryWetPanel, UnlinkedDragMovesOnlyItsOwnLevel)
{
    set ("dry", -6.0f);
    set ("wet", 0.0f);

    mouse.press (*panel->wetSlider.slider);
    // A 60-pixel drag down with the link off; dry must stay exactly at its set value.
    mouse.dragBy (0, 60);
    mouse.release();

    // The -1 bound only proves that wet moved, without depending on the slider's pixel-to-dB
    // scale.
    EXPECT_LT (wet(), -1.0f);
    EXPECT_FLOAT_EQ (dry(), -6.0f);
}

TEST_F (DryWetPanel, ALevelSetFromElsewhereBecomesTheOffsetTheLinkKeeps)
{
    set ("dry", -6.0f);
    set ("wet", 0.0f);
    set ("dryWetLink", 1.0f);
    set ("dry", -10.0f);  // automation: wet stays
    EXPECT_FLOAT_EQ (wet(), 0.0f);

    // The next move by the user moves dry by as much as wet, from where it is, without a jump.
    mouse.press (*panel->wetSlider.slider);
    // The drag on wet moves dry by the same amount from -10, so the difference stays the 10 dB the
    // automation left, not the 6 dB the link began with.
    mouse.dragBy (0, 30);
    mouse.release();

    // This guards that wet really moved; otherwise the 10 dB check would pass with no drag at all.
    ASSERT_LT (wet(), -0.5f);
    EXPECT_NEAR (wet() - dry(), 10.0f, 1.0e-3f);
}

//==============================================================================
/** A change that does not come from the user ("automation", "preset", "hostState", "undo"), after a
    mouse-wheel step on the linked wet slider. */
class DryWetAfterWheelStep : public DryWetPanel,
                             public ::testing::WithParamInterface<const char*>
{
};

TEST_P (DryWetAfterWheelStep, MovesTheOtherLevelByTheSameAmountAndLeavesLaterChangesAlone)
{
    const juce::String source (GetParam());
    // The preset has the link on and is used only by the undo case, so undoing it returns to the
    // dry -10 and wet 0 set just before the load.
    const Values preset { { "dry", -20.0f }, { "wet", -3.0f }, { "dryWetLink", 1.0f } };

    // An undo reverts a preset load that switched the link on; the others meet the link on from the start.
    if (source == "undo")
    {
        set ("dry", -10.0f);
        set ("wet", 0.0f);
        ASSERT_TRUE (processor.presetsManager.loadPresetFile (presetWith (preset), &processor.undoManager));
    }
    else
    {
        set ("dry", -6.0f);
        set ("wet", 0.0f);
        set ("dryWetLink", 1.0f);
    }

    // A wheel step is a user move, so with the link on dry must move by the same step. Requiring
    // more than 0.1 keeps the comparison from being swamped by the 1.0e-3 tolerance.
    const auto dryBefore = dry(), wetBefore = wet();
    mouse.wheel (*panel->wetSlider.slider, 0.1f);
    const auto step = wet() - wetBefore;
    ASSERT_GT (step, 0.1f);
    EXPECT_NEAR (dry() - dryBefore, step, 1.0e-3f);
    const auto dryAfterStep = dry();

    Values expected;

    // Automation moves wet alone, and dry stays at its post-step value; the wheel step left no
    // link move that could apply to a later change.
    if (source == "automation")
    {
        set ("wet", -12.0f);
        expected = { { "dry", dryAfterStep }, { "wet", -12.0f } };
    }
    else if (source == "preset")
    {
        // The new preset comes from the current state, link included, yet both levels must land
        // exactly as stored: a 34 dB difference, with no offset kept from before.
        ASSERT_TRUE (processor.presetsManager.loadPresetFile (presetWith ({ { "dry", -30.0f }, { "wet", 4.0f } }),
                                                              &processor.undoManager));
        expected = { { "dry", -30.0f }, { "wet", 4.0f } };
    }
    else if (source == "hostState")
    {
        // The same values come through a host restore with an empty locked list, so nothing holds
        // the levels back.
        restoreHostStateWith ({ { "dry", -30.0f }, { "wet", 4.0f } }, {});
        expected = { { "dry", -30.0f }, { "wet", 4.0f } };
    }
    else
    {
        // One undo must land on the levels from before the preset load, and the link must not
        // shift dry to follow the change of wet.
        ASSERT_TRUE (processor.undoManager.undo());
        expected = { { "dry", -10.0f }, { "wet", 0.0f } };
    }

    // expected always holds both keys here, so operator[] only reads them.
    EXPECT_NEAR (dry(), expected["dry"], 1.0e-3f);
    EXPECT_NEAR (wet(), expected["wet"], 1.0e-3f);
}

// Each source string becomes the instance's name suffix, such as preset, so a failure names its
// source.
INSTANTIATE_TEST_SUITE_P (Sources, DryWetAfterWheelStep,
                          ::testing::Values ("automation", "preset", "hostState", "undo"),
                          [] (const auto& testInfo) { return std::string (testInfo.param); });

//==============================================================================
TEST_F (DryWetPanel, LockKeepsTheDryWetSettingsThroughPresetLoadsAndHostStateRestores)
{
    // EXPECT_EQ compares StringArrays element by element, so the lock must add the ids in exactly
    // this order.
    const juce::StringArray dryWetIds { "wet", "dry", "wetEnabled", "dryEnabled" };
    auto& lock = *panel->lockButton;

    mouse.click (lock);
    EXPECT_TRUE (lock.getToggleState());
    EXPECT_EQ (processor.lockedParameterIds, dryWetIds);

    set ("dry", -3.0f);
    set ("wet", -9.0f);
    set ("dryEnabled", 0.0f);

    const Values other { { "dry", -20.0f }, { "wet", 5.0f }, { "dryEnabled", 1.0f }, { "wetEnabled", 0.0f } };

    // drive is not locked, so its change proves the preset was applied while the four locked
    // values were kept; wetEnabled stays 1 although the preset has 0.
    auto otherWithDrive = other;
    otherWithDrive["drive"] = 70.0f;
    ASSERT_TRUE (processor.presetsManager.loadPresetFile (presetWith (otherWithDrive), &processor.undoManager));
    EXPECT_FLOAT_EQ (valueOf (processor, "drive"), 70.0f);  // the preset was applied
    EXPECT_FLOAT_EQ (dry(), -3.0f);
    EXPECT_FLOAT_EQ (wet(), -9.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "dryEnabled"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "wetEnabled"), 1.0f);

    // A host state is loaded under the list in force, then brings its own.
    otherWithDrive["drive"] = 30.0f;
    restoreHostStateWith (otherWithDrive, dryWetIds.joinIntoString (";"));
    // drive follows the restored state while the locked levels stay. The restored list holds the
    // same four ids, so the lock is still on for the clicks below.
    EXPECT_FLOAT_EQ (valueOf (processor, "drive"), 30.0f);
    EXPECT_FLOAT_EQ (dry(), -3.0f);
    EXPECT_FLOAT_EQ (wet(), -9.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "dryEnabled"), 0.0f);

    // Clicking again unlocks all four; a second lock adds each only once.
    mouse.click (lock);
    EXPECT_FALSE (lock.getToggleState());
    EXPECT_TRUE (processor.lockedParameterIds.isEmpty());
    processor.setDryWetLocked (true);
    processor.setDryWetLocked (true);
    EXPECT_EQ (processor.lockedParameterIds, dryWetIds);
}

TEST_F (DryWetPanel, LockButtonFollowsTheLockedListWhoeverChangesIt)
{
    auto& lock = *panel->lockButton;
    ASSERT_FALSE (lock.getToggleState());
    // The button may change only once queued messages run, so each check pumps the loop until the
    // state matches or pumpMessagesUntil gives up.
    auto shows = [&] (bool on) { return vm::test::pumpMessagesUntil ([&] { return lock.getToggleState() == on; }); };

    // A list holding drive plus the four dry/wet ids still shows as locked.
    restoreHostStateWith ({}, "drive;wet;dry;wetEnabled;dryEnabled");
    EXPECT_TRUE (shows (true));

    // The panel of another editor on the same processor.
    {
        // A new panel reads the lock state from the processor when it is built. Its click handler
        // is called directly after the toggle is set to off, as a user click would do.
        DryWetComponent otherPanel (processor);
        EXPECT_TRUE (otherPanel.lockButton->getToggleState());
        otherPanel.lockButton->setToggleState (false, juce::dontSendNotification);
        otherPanel.lockButton->onClick();
    }
    EXPECT_TRUE (shows (false));
    // Unlocking removes only the four dry/wet ids; drive, locked by the host state, stays.
    EXPECT_EQ (processor.lockedParameterIds, juce::StringArray ("drive"));

    processor.setDryWetLocked (true);
    EXPECT_TRUE (shows (true));

    // A host state with an empty list turns the button off through the same path.
    restoreHostStateWith ({}, {});
    EXPECT_TRUE (shows (false));
}

TEST_F (DryWetPanel, EachLevelSliderIsDisabledWhileItsSignalIsOffButItsToggleStaysClickable)
{
    // The same checks run for dry and wet, and SCOPED_TRACE names the pair that failed.
    for (auto [slider, toggle, id] : { std::tuple (&panel->drySlider, &panel->dryToggle, "dryEnabled"),
                                       std::tuple (&panel->wetSlider, &panel->wetToggle, "wetEnabled") })
    {
        SCOPED_TRACE (id);
        ASSERT_TRUE (slider->isEnabled());

        mouse.click (*toggle->button);
        EXPECT_FLOAT_EQ (valueOf (processor, id), 0.0f);
        EXPECT_FALSE (slider->isEnabled());
        // The toggle must stay enabled while its slider is disabled, or the signal could not be
        // turned back on.
        EXPECT_TRUE (toggle->isEnabled());

        mouse.click (*toggle->button);
        EXPECT_FLOAT_EQ (valueOf (processor, id), 1.0f);
        EXPECT_TRUE (slider->isEnabled());
    }
}
//==============================================================================
TEST (DryWetPanelInEditor, ScreenshotWithTheLinkAndTheLockOn)
{
    // The test is skipped unless the display can hold a window at the full canvas size.
    SKIP_UNLESS_DISPLAY_HOLDS (3114, 1226);
    vm::test::ProductEditorRig rig;
    rig.showInWindow (3114, 1226);
    auto& dryWet = rig.editor->getMainComponent().dryWetComponent;

    vm::test::saveSnapshot (*rig.editor, "editor-drywet-default");

    vm::test::setValue (rig.processor, "dry", -12.0f);
    vm::test::setValue (rig.processor, "wet", 3.0f);
    vm::test::setValue (rig.processor, "dryWetLink", 1.0f);
    // The compressor is switched on with an amount, so its panel's snapshot below shows the on
    // state.
    vm::test::setValue (rig.processor, "compEnabled", 1.0f);
    vm::test::setValue (rig.processor, "compAmount", 40.0f);
    rig.processor.setDryWetLocked (true);
    // The snapshot waits until the panel's lock button shows the lock, so the image is not taken
    // before the panel updates.
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return dryWet.lockButton->getToggleState(); }));
    EXPECT_TRUE (dryWet.linkControl->button->getToggleState());
    vm::test::saveSnapshot (*rig.editor, "editor-drywet-link-lock-on");
    vm::test::saveSnapshot (dryWet, "panel-drywet-link-lock-on");
    vm::test::saveSnapshot (rig.editor->getMainComponent().compressorComponent, "panel-compressor-on");
}
} // namespace
