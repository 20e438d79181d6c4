/*
 * Tests the first LFO's control set inside a canvas-sized host: waveform stepping with
 * wrap-around, one undo step per click, the sync switch swapping rate knobs, control placement,
 * and recolouring on a theme change. Each test drives a control and then pumps the message loop,
 * so asynchronous updates land before the checks. Parameters are read and written as plain values
 * through the vm::test helpers.
 */
#include "product/editor/OneLfoControlsComponent.h"
#include "product/editor/WaveformItemComponent.h"
#include "tests/product/editor/LfoPanelTestSupport.h"
#include "tests/support/HostEventRecorder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using vm::Brolt2::OneLfoControlsComponent;
using vm::Brolt2::PluginAudioProcessor;

class LfoControlSet : public ::testing::Test
{
protected:
    OneLfoControlsComponent& controls() { return host.panel.lfoAControls; }
    // Truncates the plain parameter value to an int, so it can be compared with the step indices
    // in the cases.
    int waveform() { return (int) vm::test::getPlain (processor, "lfo0Waveform"); }

    // Reports a parameter that does not settle as a non-fatal failure, so the test goes on to its
    // later checks.
    void settle (const juce::String& id, float plain) { EXPECT_TRUE (vm::test::settleParameter (processor, id, plain)); }

    // Declared before host: members are built in declaration order, so the host receives a
    // processor that is already constructed.
    PluginAudioProcessor processor;
    vm::test::LfoPanelHost host { processor, 3114, 1226 };
};

TEST_F (LfoControlSet, StepsThroughTheSixWaveformsWrappingAndLeavingTheReservedOnes)
{
    struct Case { int from; int delta; int expected; };
    // Each case sets a start value and clicks once. Five up wraps to 0, and 0 down wraps to 5. The
    // reserved values 6 and 7 also land inside 0 to 5: 6 goes up to 1 or down to 5, and 7 goes up
    // to 2 or down to 0.
    const Case cases[] { { 5, 1, 0 }, { 0, -1, 5 }, { 2, 1, 3 }, { 3, -1, 2 },
                         { 6, 1, 1 }, { 6, -1, 5 }, { 7, 1, 2 }, { 7, -1, 0 } };

    vm::test::HostEventRecorder recorder (processor);
    const auto index = processor.parameters.getParameter ("lfo0Waveform")->getParameterIndex();

    for (const auto& c : cases)
    {
        vm::test::setPlain (processor, "lfo0Waveform", (float) c.from);
        // Takes the events recorded so far, so the check below sees only the click's events.
        recorder.take();

        auto& button = c.delta > 0 ? controls().nextWaveformButton : controls().previousWaveformButton;
        button.triggerClick();
        vm::test::pumpMessages (5);

        EXPECT_EQ (waveform(), c.expected) << "from " << c.from << " by " << c.delta;
        // Every case, wrap or not, must record exactly the sequence "bse" for this parameter.
        EXPECT_EQ (recorder.sequenceFor (index), "bse") << "from " << c.from << " by " << c.delta;
    }
}

TEST_F (LfoControlSet, EachWaveformStepIsOneUndoStep)
{
    vm::test::setPlain (processor, "lfo0Waveform", 5.0f);
    settle ("lfo0Waveform", 5.0f);
    // Clearing the history after setting up leaves only the two clicks on the undo stack.
    processor.undoManager.clearUndoHistory();

    controls().nextWaveformButton.triggerClick();
    vm::test::pumpMessages (5);
    // Waits for the first click's value, 5 wrapping to 0, before the second click, so the two
    // steps stay separate.
    settle ("lfo0Waveform", 0.0f);
    controls().nextWaveformButton.triggerClick();
    vm::test::pumpMessages (5);
    settle ("lfo0Waveform", 1.0f);

    // Undoing walks back 1 to 0, then 0 to 5, and nothing older remains.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (waveform(), 0);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (waveform(), 5);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (LfoControlSet, TheSyncSwitchShowsTheRateKnobInTheFreeKnobsPlaceWhateverTurnsItOn)
{
    auto& free = controls().freeRateKnob;
    auto& synced = controls().syncedRateKnob;
    auto expectSynced = [&] (bool on)
    {
        EXPECT_EQ (synced.isVisible(), on);
        EXPECT_EQ (free.isVisible(), ! on);
    };

    EXPECT_EQ (free.label.getText(), "freq");
    EXPECT_EQ (synced.label.getText(), "rate");
    // The two knobs share one rectangle, so whichever is visible takes the same place.
    EXPECT_EQ (free.getBounds(), synced.getBounds());
    expectSynced (false);
    processor.undoManager.clearUndoHistory();

    // The switch.
    controls().syncToggle->button->triggerClick();
    vm::test::pumpMessages (5);
    expectSynced (true);
    // Confirms the switch reached 1 before undoing it.
    settle ("lfo0SyncOrFree", 1.0f);

    // Undo.
    ASSERT_TRUE (processor.undoManager.undo());
    vm::test::pumpMessages (5);
    expectSynced (false);

    // Host automation on another thread.
    std::thread automation ([this] { vm::test::setPlain (processor, "lfo0SyncOrFree", 1.0f); });
    // Joining first means the value was set off the message thread; the visibility change can only
    // arrive through the message loop, which the next line pumps until the synced knob shows.
    automation.join();
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return synced.isVisible(); }));
    expectSynced (true);
}

TEST_F (LfoControlSet, PlacesItsControlsOnTheCanvas)
{
    // The editor is canvas-sized and the panel starts at (54, 727): children sit at their canvas place less that.
    const auto at = [] (int x, int y, int w, int h) { return juce::Rectangle<int> (x - 54, y - 727, w, h); };
    auto& c = controls();

    EXPECT_EQ (c.syncToggle->getBounds(), at (69, 902, 45, 75));
    EXPECT_EQ (c.waveformButton.getBounds(), at (680, 865, 120, 120));
    EXPECT_EQ (c.previousWaveformButton.getBounds(), at (680, 985, 50, 50));
    EXPECT_EQ (c.nextWaveformButton.getBounds(), at (750, 985, 50, 50));
    EXPECT_EQ (c.phaseKnob.getBounds(), at (403, 816, 250, 250));
    EXPECT_EQ (c.freeRateKnob.getBounds(), at (145, 816, 250, 250));
    EXPECT_EQ (c.syncedRateKnob.getBounds(), at (145, 816, 250, 250));
    EXPECT_EQ (c.phaseKnob.label.getText(), juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x86\xcf\x86")));
}

//==============================================================================
/** The colour of a DrawableButton's image (its first filled path) and that path. */
struct Icon
{
    explicit Icon (const juce::Drawable* drawable)
    {
        // A drawable that is not a DrawablePath leaves an empty shape and a default colour.
        if (auto* path = dynamic_cast<const juce::DrawablePath*> (drawable))
        {
            shape = path->getPath();
            colour = path->getFill().colour;
        }
    }

    juce::Path shape;
    juce::Colour colour;
};

/** True when the chevron's tip, the point it reaches on its middle row, is at its right (or left) side. */
bool pointsRight (const juce::Path& chevron)
{
    const auto b = chevron.getBounds();
    const auto y = b.getCentreY();
    // Samples the middle row 5% inside each side; exactly one of the two samples must fall inside
    // the chevron.
    const auto nearLeft = chevron.contains (b.getX() + 0.05f * b.getWidth(), y);
    const auto nearRight = chevron.contains (b.getRight() - 0.05f * b.getWidth(), y);
    EXPECT_NE (nearLeft, nearRight);
    return nearRight;
}

TEST_F (LfoControlSet, AThemeChangeRecoloursKnobsSyncIconWaveformAndChevrons)
{
    // Runs the colour update once before the theme changes, as happens when the editor is created.
    host.panel.colourChanged();  // what the editor's look-and-feel change does at creation

    const juce::Colour newColour { 0xff30d0a0 };
    auto theme = processor.themeStore.getCurrentTheme();
    theme.colours.lfoA = newColour;
    processor.themeStore.applyTheme (theme);
    host.sendLookAndFeelChange();

    auto& c = controls();
    // Reads the track colour after the change and uses it as the reference for resting icons.
    const auto track = c.freeRateKnob.findColour (juce::Slider::trackColourId);

    for (auto* knob : { &c.freeRateKnob, static_cast<vm::pluginCore::PluginSliderControl*> (&c.syncedRateKnob), &c.phaseKnob })
        EXPECT_EQ (knob->findColour (juce::Slider::thumbColourId), newColour);

    // The sync note: track colour while off, the LFO colour while on.
    auto* sync = dynamic_cast<juce::DrawableButton*> (c.syncToggle->button.get());
    ASSERT_NE (sync, nullptr);
    EXPECT_EQ (Icon (sync->getNormalImage()).colour, track);
    // While off, the hover image is the track colour brightened by 0.2; while on, it is the LFO
    // colour darkened by 0.08.
    EXPECT_EQ (Icon (sync->getOverImage()).colour, track.brighter (0.2f));
    sync->setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (Icon (sync->getNormalImage()).colour, newColour);
    EXPECT_EQ (Icon (sync->getOverImage()).colour, newColour.darker (0.08f));
    // Turns the toggle back off without notification, so the checks below see the resting state.
    sync->setToggleState (false, juce::dontSendNotification);

    // The waveform icon and its menu's toggled-on item.
    using Ids = vm::pluginCore::FilledPathButton::ColourIds;
    for (auto id : { Ids::pathOnColourId, Ids::pathColourId, Ids::pathOverColourId })
        EXPECT_EQ (c.waveformButton.button->findColour (id), newColour);
    // Only the menu's first item is checked for the toggled-on colour.
    juce::PopupMenu::MenuItemIterator it (c.waveformButton.menu);
    ASSERT_TRUE (it.next());
    auto* item = dynamic_cast<vm::Brolt2::WaveformItemComponent*> (it.getItem().customComponent.get());
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->button->findColour (Ids::pathOnColourId), newColour);

    // The chevrons: the track colour at rest, the LFO colour while held; previous points left, next right.
    for (auto* chevron : { &c.previousWaveformButton, &c.nextWaveformButton })
    {
        EXPECT_EQ (Icon (chevron->getNormalImage()).colour, track);
        EXPECT_EQ (Icon (chevron->getDownImage()).colour, newColour);
    }
    EXPECT_FALSE (pointsRight (Icon (c.previousWaveformButton.getNormalImage()).shape));
    EXPECT_TRUE (pointsRight (Icon (c.nextWaveformButton.getNormalImage()).shape));
}

} // namespace
