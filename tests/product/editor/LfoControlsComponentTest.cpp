/*
 * Tests the LFO controls panel in LfoPanelHost. A press on the other LFO's letter, knob or LED
 * shows that LFO, sets the processor's view state and notifies the host with no undo step. The
 * panel follows the LFO tab of a restored host state, and its layout is checked on the canvas and
 * scaled down. The label LEDs are set by the panel's timer from the LFOs' latest output while the
 * processor runs audio in the same process; the tests call timerCallback directly after each
 * processBlock. Further tests check that the LED timer runs only while the panel shows and that a
 * theme change recolours letters, knobs and LEDs.
 */
#include "tests/framework/editor/EditorTestSupport.h"
#include "tests/product/editor/LfoPanelTestSupport.h"
#include "tests/support/HostEventRecorder.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
using vm::Brolt2::LfoControlsComponent;
using vm::Brolt2::PluginAudioProcessor;
using vm::test::LfoPanelHost;

// Each LED segment blends from this colour toward its LFO's colour by the segment level.
const juce::Colour background { 0xff171616 };

// The selected tab is view state held by the processor: 0 for A, 1 for B.
int selectedTab (PluginAudioProcessor& p) { return p.uiView.selectedLfoTab.get(); }

/** A with its letter lit and its controls shown, or B likewise; nothing else. */
void expectShowing (LfoControlsComponent& panel, bool showingA)
{
    EXPECT_EQ (panel.lfoAControls.isVisible(), showingA);
    EXPECT_EQ (panel.lfoBControls.isVisible(), ! showingA);
    EXPECT_EQ (panel.lfoALabelLed.letterButton.getToggleState(), showingA);
    EXPECT_EQ (panel.lfoBLabelLed.letterButton.getToggleState(), ! showingA);
    // shownLfo is checked too, so the panel's own index cannot disagree with what is visible.
    EXPECT_EQ (panel.shownLfo == 0, showingA);
}

//==============================================================================
TEST (LfoPanel, APressOnTheOtherLfoShowsItAndTellsTheHostWhileThePressOnTheShownOneDoesNothing)
{
    SKIP_WITHOUT_DISPLAY();

    PluginAudioProcessor processor;
    LfoPanelHost host (processor);
    ASSERT_TRUE (vm::test::showOnDesktop (host));
    auto& panel = host.panel;
    // The history is cleared so that the canUndo check at the end sees only what the presses did.
    processor.undoManager.clearUndoHistory();
    vm::test::HostDisplayRecorder recorder (processor);

    expectShowing (panel, true);

    // The shown letter: no change, no notification.
    vm::test::clickThroughPeer (panel.lfoALabelLed.letterButton);
    // Messages are pumped so that a late notification would still be caught.
    vm::test::pumpMessages (20);
    expectShowing (panel, true);
    EXPECT_TRUE (recorder.changes.empty());

    // B's depth knob: the press reaches the label-LED component and shows B.
    vm::test::clickThroughPeer (*panel.lfoBLabelLed.depthKnob.slider);
    // The switch may happen after queued messages, so the loop waits for shownLfo to become 1.
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return panel.shownLfo == 1; }));
    expectShowing (panel, false);
    EXPECT_EQ (selectedTab (processor), 1);
    ASSERT_EQ (recorder.changes.size(), 1u);
    // There is exactly one notification, and it flags only non-parameter state, since the tab is
    // not a parameter.
    EXPECT_TRUE (recorder.changes[0].nonParameterStateChanged);
    EXPECT_FALSE (recorder.changes[0].parameterInfoChanged);
    EXPECT_FALSE (recorder.changes[0].programChanged);
    EXPECT_FALSE (recorder.changes[0].latencyChanged);

    // B again (its letter): nothing; then A's LED: back to A, one more notification.
    vm::test::clickThroughPeer (panel.lfoBLabelLed.letterButton);
    vm::test::pumpMessages (20);
    EXPECT_EQ (recorder.changes.size(), 1u);
    vm::test::clickThroughPeer (panel.lfoALabelLed.led);
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return panel.shownLfo == 0; }));
    expectShowing (panel, true);
    EXPECT_EQ (selectedTab (processor), 0);
    EXPECT_EQ (recorder.changes.size(), 2u);

    // The choice of LFO is view state, never an undo step; pressing the depth knob changed no depth.
    processor.undoManager.beginNewTransaction();
    EXPECT_FALSE (processor.undoManager.canUndo());
    // lfo1Depth belongs to B; the press on its knob only switched LFOs and left the depth at 100.
    EXPECT_FLOAT_EQ (vm::test::getPlain (processor, "lfo1Depth"), 100.0f);
}

TEST (LfoPanel, OpensOnTheLfoOfARestoredHostStateAndFollowsARestoreWhileOpen)
{
    PluginAudioProcessor saved;
    // The two saved states differ only in the selected tab.
    saved.uiView.selectedLfoTab = 1;
    juce::MemoryBlock stateWithB;
    saved.getStateInformation (stateWithB);
    saved.uiView.selectedLfoTab = 0;
    juce::MemoryBlock stateWithA;
    saved.getStateInformation (stateWithA);

    PluginAudioProcessor processor;
    // The state is restored before any panel exists, so the panel must open on B.
    processor.setStateInformation (stateWithB.getData(), (int) stateWithB.getSize());
    processor.undoManager.clearUndoHistory();

    {
        LfoPanelHost host (processor);
        expectShowing (host.panel, false);

        // A restore while the panel is open moves it to A once messages have run.
        processor.setStateInformation (stateWithA.getData(), (int) stateWithA.getSize());
        ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return host.panel.shownLfo == 0; }));
        expectShowing (host.panel, true);
    }

    // Neither restore left an undo step.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST (LfoPanel, PlacesTitleLettersKnobsAndLedsOnTheCanvas)
{
    // At the canvas size one pixel is one canvas unit; the panel sits at (54, 727).
    PluginAudioProcessor processor;
    LfoPanelHost host (processor, 3114, 1226);
    auto& panel = host.panel;

    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (54, 727, 786, 784));
    EXPECT_EQ (panel.titleLabel.getBounds(), juce::Rectangle<int> (76, 13, 200, 60));

    // A strip 1.8 titles wide right of the title, two halves with 5 % between them.
    EXPECT_EQ (panel.lfoALabelLed.getBounds(), juce::Rectangle<int> (276, 13, 171, 60));
    EXPECT_EQ (panel.lfoBLabelLed.getBounds(), juce::Rectangle<int> (465, 13, 171, 60));

    // Letter 45 %, knob 70 % of the rest inset by 15 % of the LED's width, LED square and centred.
    const auto& a = panel.lfoALabelLed;
    // The letter takes 0.45 × 171 = 76.95, giving 76. The LED is 29 wide at x 142, so it ends at
    // 171, and y 15 centres it in the height of 60.
    EXPECT_EQ (a.letterButton.getBounds(), juce::Rectangle<int> (0, 0, 76, 60));
    EXPECT_EQ (a.depthKnob.getBounds(), juce::Rectangle<int> (80, 6, 58, 48));
    EXPECT_EQ (a.led.getBounds(), juce::Rectangle<int> (142, 15, 29, 29));

    EXPECT_EQ (panel.lfoAControls.getBounds(), panel.getLocalBounds());
    EXPECT_EQ (panel.lfoBControls.getBounds(), panel.getLocalBounds());

    // Inside an editor 1050 wide everything scales with it.
    host.setSize (1050, 413);
    // With the width scaled by 1050 / 3114, x 54 becomes 18.2, giving 18, and width 786 becomes
    // 265.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (18, 244, 265, 264));
}

//==============================================================================
/** The real processor running audio in this process while the panel's timer callback reads its LFOs. */
class LfoPanelLeds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The processor is prepared at 48 kHz in blocks of 512, the buffer's own size.
        processor.prepareToPlay (48000.0, 512);
        buffer.clear();
    }

    void TearDown() override { processor.releaseResources(); }

    void runBlock()
    {
        juce::MidiBuffer midi;
        // Silent input is enough, since only the LFO state that processBlock advances is read.
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    /** Each segment shows the level its LFO's latest output gives, within the LED's 0.01 step. */
    void expectLedsFollow (const vm::Brolt2::LfoLabelLedComponent& labelLed, const vm::Brolt2::StereoComplexLFO& lfo,
                           float depth)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            // At 20 Hz or more the segment is fully lit. Below that, the level is 1 minus the LFO
            // value floored at 0.001, times depth: value 0.3 at depth 0.4 gives 0.7 × 0.4 = 0.28,
            // and any value of 0 or less gives 0.999 × depth.
            const auto expected = (lfo.getFrequency() >= 20.0f ? 1.0f
                                                               : 1.0f - juce::jmax (lfo.getCurrentValue (channel), 0.001f))
                                * depth;
            // The 0.0101 tolerance allows for the LED's 0.01 band, inside which a new level is not
            // applied.
            EXPECT_NEAR (labelLed.ledLevels[channel], expected, 0.0101f) << "channel " << channel;
            // The colour must be exactly the blend of background and LFO colour at the stored
            // level.
            EXPECT_EQ (labelLed.led.segmentColours[channel],
                       background.interpolatedWith (labelLed.lfoColour, labelLed.ledLevels[channel]));
        }
    }

    PluginAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, 512 };
};

TEST_F (LfoPanelLeds, FollowThePublishedOutputScaledByTheDepth)
{
    vm::test::setPlain (processor, "lfo0FreeRate", 1.5f);
    vm::test::setPlain (processor, "lfo0PhaseDiff", 50.0f);
    vm::test::setPlain (processor, "lfo1FreeRate", 3.0f);
    vm::test::setPlain (processor, "lfo1Depth", 40.0f);

    LfoPanelHost host (processor);
    auto& panel = host.panel;

    juce::Colour firstA;
    bool movedA = false, movedB = false;
    // B's right segment is taken before any block runs, so any later change shows that B moved.
    const auto firstB = panel.lfoBLabelLed.led.segmentColours[1];

    for (int block = 0; block < 60; ++block)
    {
        runBlock();
        // The timer callback is called directly after each block, so the LEDs read that block's
        // output.
        panel.timerCallback();

        expectLedsFollow (panel.lfoALabelLed, processor.lfoA, 1.0f);
        expectLedsFollow (panel.lfoBLabelLed, processor.lfoB, 0.4f);

        const auto colourA = panel.lfoALabelLed.led.segmentColours[0];
        if (block == 0)
            firstA = colourA;
        movedA = movedA || colourA != firstA;
        movedB = movedB || panel.lfoBLabelLed.led.segmentColours[1] != firstB;

        // Stopping at the first failing block keeps one fault from being reported for up to 60
        // blocks.
        if (HasFailure())
            return;
    }

    EXPECT_TRUE (movedA);
    EXPECT_TRUE (movedB);
    // Half a cycle apart, the two channels of LFO A disagree.
    EXPECT_NE (panel.lfoALabelLed.ledLevels[0], panel.lfoALabelLed.ledLevels[1]);
}

TEST_F (LfoPanelLeds, StayDarkAtDepthZeroAndFullyLitFromTwentyHertz)
{
    vm::test::setPlain (processor, "lfo0FreeRate", 3.0f);
    // Depth 0 gives level 0, exactly the background; B at 20 Hz and full depth is lit with exactly
    // its LFO colour.
    vm::test::setPlain (processor, "lfo0Depth", 0.0f);
    vm::test::setPlain (processor, "lfo1FreeRate", 20.0f);
    vm::test::setPlain (processor, "lfo1Depth", 100.0f);

    LfoPanelHost host (processor);
    auto& panel = host.panel;
    panel.colourChanged();  // the editor's look-and-feel change does this at creation

    for (int block = 0; block < 20; ++block)
    {
        runBlock();
        panel.timerCallback();

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (panel.lfoALabelLed.led.segmentColours[channel], background);
            EXPECT_EQ (panel.lfoBLabelLed.led.segmentColours[channel], panel.lfoBLabelLed.lfoColour);
        }
    }
}

TEST_F (LfoPanelLeds, MovesOfAHundredthOrLessLeaveASegmentAlone)
{
    vm::test::setPlain (processor, "lfo0FreeRate", 1.0f);
    LfoPanelHost host (processor);
    auto& labelLed = host.panel.lfoALabelLed;

    runBlock();
    // This is the level the timer computes for channel 0, with A's depth left at its default of
    // 100, a factor of 1.
    const auto level = 1.0f - juce::jmax (processor.lfoA.getCurrentValue (0), 0.001f);
    const juce::Colour marker { 0xff0000ff };

    // Being 0.009 off the computed level is inside the band, so neither the level nor the marker
    // colour may change.
    labelLed.ledLevels[0] = level + 0.009f;
    labelLed.led.segmentColours[0] = marker;
    host.panel.timerCallback();
    EXPECT_FLOAT_EQ (labelLed.ledLevels[0], level + 0.009f);
    EXPECT_EQ (labelLed.led.segmentColours[0], marker);

    // Being 0.02 off is outside the band, so the level snaps to the computed value and the colour
    // is recomputed from it.
    labelLed.ledLevels[0] = level + 0.02f;
    host.panel.timerCallback();
    EXPECT_FLOAT_EQ (labelLed.ledLevels[0], level);
    EXPECT_EQ (labelLed.led.segmentColours[0], background.interpolatedWith (labelLed.lfoColour, level));
}

//==============================================================================
TEST (LfoPanel, TheLedTimerRunsOnlyWhileThePanelShows)
{
    SKIP_WITHOUT_DISPLAY();

    PluginAudioProcessor processor;
    LfoPanelHost host (processor);
    auto& panel = host.panel;
    // The timer is not running before the host is on screen.
    EXPECT_FALSE (panel.ledTimer.isTimerRunning());

    ASSERT_TRUE (vm::test::showOnDesktop (host));
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return panel.ledTimer.isTimerRunning(); }));
    // The LEDs refresh every 33 ms, about 30 times a second.
    EXPECT_EQ (panel.ledTimer.getTimerInterval(), 33);

    // The editor's window hidden: the timer stops.
    host.setVisible (false);
    // This is checked without pumping messages, so hiding must stop the timer at once.
    EXPECT_FALSE (panel.ledTimer.isTimerRunning());

    // Shown again: the LEDs are refreshed at once, before the first tick.
    panel.lfoALabelLed.ledLevels[0] = 0.5f;
    host.setVisible (true);
    EXPECT_TRUE (panel.ledTimer.isTimerRunning());
    EXPECT_NE (panel.lfoALabelLed.ledLevels[0], 0.5f);
}

TEST (LfoPanel, AThemeChangeRecoloursLettersKnobsAndLeds)
{
    PluginAudioProcessor processor;
    LfoPanelHost host (processor);
    auto& panel = host.panel;

    // The test starts from the current theme so that only the two LFO colours change.
    auto theme = processor.themeStore.getCurrentTheme();
    theme.colours.lfoA = juce::Colour (0xff20c040);
    theme.colours.lfoB = juce::Colour (0xffc020a0);
    processor.themeStore.applyTheme (theme);
    // The look-and-feel change makes the panel and its children read the new colours.
    host.sendLookAndFeelChange();

    for (auto [labelLed, controls, colour] : { std::tuple { &panel.lfoALabelLed, &panel.lfoAControls, theme.colours.lfoA },
                                               std::tuple { &panel.lfoBLabelLed, &panel.lfoBControls, theme.colours.lfoB } })
    {
        EXPECT_EQ (labelLed->lfoColour, colour);
        EXPECT_EQ (labelLed->letterButton.findColour (juce::TextButton::buttonOnColourId), colour);
        EXPECT_EQ (labelLed->letterButton.findColour (juce::TextButton::textColourOffId), colour);
        EXPECT_EQ (labelLed->depthKnob.findColour (juce::Slider::thumbColourId), colour);
        EXPECT_EQ (controls->lfoColour, colour);
        EXPECT_EQ (controls->phaseKnob.findColour (juce::Slider::thumbColourId), colour);
    }
}

} // namespace
