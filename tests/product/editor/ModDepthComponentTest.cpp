/*
 * Checks the modulation panel, placed at its canvas rectangle on a canvas-sized editor. It tests
 * where the depth knobs, title and source buttons land, and that clicking a source button sets the
 * source parameter as one host gesture and recolours the buttons, the depth knob and the modulated
 * knob. It also checks that host changes and theme changes come back to the panel, that the filter
 * targets follow filterEnabled, and that tooltips are translated as whole sentences with the LFO
 * name put in afterwards. PanelRig builds the processor first, since the editor and the panel both
 * take it.
 */
#include "product/editor/ModDepthComponent.h"
#include "product/editor/ModulatedKnobControl.h"
#include "product/processor/PluginAudioProcessor.h"
#include "support/CanvasEditor.h"
#include "support/HostEventRecorder.h"

#include <gtest/gtest.h>

namespace
{
using vm::Brolt2::ModDepthComponent;

/** The modulation panel at its place on an editor of the canvas's size. */
struct PanelRig
{
    PanelRig() { editor.place (panel, { 844, 727, 1330, 354 }); }

    // Converts a child's bounds from its parent's coordinates into the editor's, so every check
    // reads in canvas pixels however deeply the child is nested.
    juce::Rectangle<int> inEditor (juce::Component& c) { return editor.getLocalArea (c.getParentComponent(), c.getBounds()); }

    void setPlain (const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    vm::Brolt2::ThemeColours theme() const { return processor.themeStore.getCurrentTheme().colours; }

    // Declaration order matters here: the processor is built before the editor and the panel that
    // refer to it, and it is destroyed after them.
    vm::Brolt2::PluginAudioProcessor processor;
    brolt2::test::CanvasEditor editor { processor };
    ModDepthComponent panel { processor };
};

TEST (ModDepthPanel, KnobsAndSourceButtonsSitAtTheirCanvasPlaces)
{
    PanelRig rig;

    EXPECT_EQ (rig.inEditor (rig.panel.titleLabel), juce::Rectangle<int> (816, 740, 526, 60));

    // Target i owns depth knob i and the source buttons 2i (LFO A) and 2i + 1 (LFO B).
    for (int i = 0; i < ModDepthComponent::numTargets; ++i)
    {
        SCOPED_TRACE (i);
        // The knobs are 250 wide and stand 258 apart, which leaves 8 pixels between them.
        EXPECT_EQ (rig.inEditor (rig.panel.depthControls[(size_t) i]), juce::Rectangle<int> (856 + 258 * i, 816, 250, 250));

        // 25 pixels square, 11 apart, centred under the knob; their tops 12 pixels (12.5 rounded to even)
        // above its bottom edge.
        EXPECT_EQ (rig.inEditor (rig.panel.sourceButtons[(size_t) (2 * i)]), juce::Rectangle<int> (951 + 258 * i, 1054, 25, 25));
        EXPECT_EQ (rig.inEditor (rig.panel.sourceButtons[(size_t) (2 * i + 1)]), juce::Rectangle<int> (987 + 258 * i, 1054, 25, 25));
    }
}

TEST (ModDepthPanel, ClickingTheLfoBButtonChoosesLfoBAsOneGestureAndRecolours)
{
    PanelRig rig;
    // This knob listens to crushModSource, so the click must also recolour it, not only the
    // panel's own controls.
    vm::Brolt2::ModulatedKnobControl crushKnob (rig.processor, rig.processor.lfoA, rig.processor.lfoB, "crush",
                                                "crushModDepth", "crushModSource", "crush", true);
    vm::test::HostEventRecorder host (rig.processor);
    // Buttons 2 and 3 and depth knob 1 all belong to target 1, the crush target.
    auto& buttonA = rig.panel.sourceButtons[2];
    auto& buttonB = rig.panel.sourceButtons[3];
    auto& depthKnob = rig.panel.depthControls[1];
    const auto index = rig.processor.crushModSource->getParameterIndex();

    // The source starts on LFO A, so button A is toggled on and the depth knob wears LFO A's
    // colour.
    ASSERT_TRUE (buttonA.getToggleState());
    EXPECT_EQ (buttonA.findColour (juce::Slider::thumbColourId), rig.theme().lfoA);
    EXPECT_EQ (buttonB.findColour (juce::Slider::thumbColourId), rig.theme().lfoB);
    EXPECT_EQ (depthKnob.slider->findColour (juce::Slider::thumbColourId), rig.theme().lfoA);

    buttonB.triggerClick();
    // Waits up to 1000 ms for button B's toggle, in case the change comes through the message
    // loop.
    vm::test::pumpMessagesUntil ([&] { return buttonB.getToggleState(); }, 1000);

    EXPECT_TRUE (rig.processor.crushModSource->get());
    // The host sees a single gesture with one value change for the source parameter, with nothing
    // else around it.
    EXPECT_EQ (host.sequenceFor (index), "bse");
    EXPECT_FALSE (buttonA.getToggleState());
    EXPECT_EQ (depthKnob.slider->findColour (juce::Slider::thumbColourId), rig.theme().lfoB);
    EXPECT_EQ (crushKnob.findColour (juce::Slider::rotarySliderFillColourId), rig.theme().lfoB);

    // The host's change comes back to the buttons and the knob's colour.
    rig.setPlain ("crushModSource", 0.0f);
    // No messages are pumped after the host-side change, so the buttons are expected to follow it
    // at once.
    EXPECT_TRUE (buttonA.getToggleState());
    EXPECT_FALSE (buttonB.getToggleState());
    EXPECT_EQ (depthKnob.slider->findColour (juce::Slider::thumbColourId), rig.theme().lfoA);

    // A theme change re-reads the colours.
    vm::Brolt2::Theme theme;
    theme.colours = { juce::Colour (0xff112233), juce::Colour (0xff445566), juce::Colour (0xff778899) };
    rig.processor.themeStore.applyTheme (theme);
    rig.setPlain ("crushModSource", 1.0f);
    rig.panel.sendLookAndFeelChange();
    // After the look-and-feel change, button A takes the theme's second colour; the depth knob
    // takes the third, because the source is back on LFO B.
    EXPECT_EQ (buttonA.findColour (juce::Slider::thumbColourId), juce::Colour (0xff445566));
    EXPECT_EQ (depthKnob.slider->findColour (juce::Slider::thumbColourId), juce::Colour (0xff778899));
}

TEST (ModDepthPanel, FilterTargetsAreDisabledWithTheFilter)
{
    PanelRig rig;

    // Off, on, then off again checks both directions, including disabling controls that were
    // enabled.
    for (const auto filterOn : { 0.0f, 1.0f, 0.0f })
    {
        rig.setPlain ("filterEnabled", filterOn);

        for (int i = 0; i < ModDepthComponent::numTargets; ++i)
        {
            // The first three targets stay enabled whatever the filter does; the rest follow
            // filterEnabled, read as on above 0.5.
            const auto expected = i < 3 || filterOn > 0.5f;
            EXPECT_EQ (rig.panel.depthControls[(size_t) i].isEnabled(), expected) << i << " " << filterOn;
            EXPECT_EQ (rig.panel.sourceButtons[(size_t) (2 * i)].isEnabled(), expected) << i << " " << filterOn;
            EXPECT_EQ (rig.panel.sourceButtons[(size_t) (2 * i + 1)].isEnabled(), expected) << i << " " << filterOn;
        }
    }
}

TEST (ModDepthPanel, SourceTooltipsAreTranslatedWholeWithTheLfoNamedAfterwards)
{
    {
        vm::Brolt2::PluginAudioProcessor processor;
        // With no mappings set, tooltips come out in their English source text.
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        ModDepthComponent english (processor);
        EXPECT_EQ (english.sourceButtons[9].getTooltip(), "Use LFO B to modulate the filter's resonance");
        EXPECT_EQ (english.sourceButtons[0].getTooltip(), "Use LFO A to modulate the drive");
        EXPECT_EQ (english.depthControls[2].slider->getTooltip(), "Adjust the modulation depth of the downsample control");

        // The keys hold the %source% placeholder, so whole sentences are looked up before the LFO
        // name goes in; false makes key matching case-sensitive.
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (juce::String (juce::CharPointer_UTF8 (
            "language: French\n"
            "\"Use %source% to modulate the filter's resonance\" = \"Utiliser %source% pour moduler la r\xc3\xa9sonance du filtre\"\n"
            "\"Adjust the modulation depth of the downsample control\" = \"Profondeur de modulation du downsample\"\n")),
            false));
        ModDepthComponent french (processor);
        EXPECT_EQ (french.sourceButtons[9].getTooltip(), juce::String (juce::CharPointer_UTF8 ("Utiliser LFO B pour moduler la r\xc3\xa9sonance du filtre")));
        // Button 8 has no entry of its own: it shares the resonance template, with LFO A put in.
        EXPECT_EQ (french.sourceButtons[8].getTooltip(), juce::String (juce::CharPointer_UTF8 ("Utiliser LFO A pour moduler la r\xc3\xa9sonance du filtre")));
        EXPECT_EQ (french.depthControls[2].slider->getTooltip(), "Profondeur de modulation du downsample");
        EXPECT_EQ (french.depthControls[2].label.getText(), "dwnsp") << "captions are not translated";
    }
    // Clearing the mappings after the scope has destroyed the panels keeps the French strings from
    // reaching later tests.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

} // namespace
