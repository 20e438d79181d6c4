/*
 * Checks where the main panel puts its three distortion knobs, the stage controls under them and
 * the modulation panel, both at the canvas size of 3114 x 1226 and at 1000 x 394. It also checks
 * the knobs' captions and tooltips, and the gap used when no editor holds the panel. Each layout
 * test shows a ProductEditorRig in a window of its size first, and skips when the display cannot
 * hold that window.
 */
#include "tests/product/editor/ProductEditorTestSupport.h"

namespace
{
using vm::test::ProductEditorRig;

TEST (MainPanel, AtTheCanvasSizeEveryKnobSitsAtItsCanvasRectangleBelowTheHeader)
{
    SKIP_UNLESS_DISPLAY_HOLDS (3114, 1226);
    ProductEditorRig rig;
    rig.showInWindow (3114, 1226);
    auto& main = rig.editor->getMainComponent();
    // Knob rectangles below are in main-panel coordinates, so canvas y values lose these 183
    // pixels; the modulation panel's check does the same with 727 - 183.
    ASSERT_EQ (main.getY(), 183);

    EXPECT_EQ (main.getKnobGap(), 30);
    // The knobs are 400 wide with a gap of 30: 85 + 400 + 30 = 515, and 515 + 400 + 30 = 945.
    EXPECT_EQ (main.driveKnob.getBounds(), juce::Rectangle<int> (85, 68, 400, 400));
    EXPECT_EQ (main.crushKnob.getBounds(), juce::Rectangle<int> (515, 68, 400, 400));
    EXPECT_EQ (main.downsampKnob.getBounds(), juce::Rectangle<int> (945, 68, 400, 400));
    vm::test::saveSnapshot (*rig.editor, "main-panel-3114x1226");
}

TEST (MainPanel, KnobsStandTheTruncatedGapApartAtEqualRoundedSizes)
{
    SKIP_UNLESS_DISPLAY_HOLDS (1000, 394);
    ProductEditorRig rig;
    rig.showInWindow (1000, 394);
    auto& main = rig.editor->getMainComponent();

    EXPECT_EQ (main.getKnobGap(), 9);   // 9.63 truncated
    const auto drive = main.driveKnob.getBounds();
    EXPECT_EQ (drive.getWidth(), 128);  // 128.45 rounded
    // Both figures come from the scale 1000 / 3114: the gap of 30 becomes 9, and a knob of 400
    // becomes 128.
    EXPECT_EQ (main.crushKnob.getBounds(), drive.withX (drive.getRight() + 9));
    EXPECT_EQ (main.downsampKnob.getBounds(), drive.withX (drive.getRight() + 9 + 128 + 9));
}

TEST (MainPanel, KnobsCarryTheirCaptionsAndTranslatedTooltips)
{
    SKIP_WITHOUT_DISPLAY();
    ProductEditorRig rig;
    auto& main = rig.editor->getMainComponent();

    struct Expected { vm::Brolt2::ModulatedKnobControl& knob; const char* id; const char* caption; const char* tooltip; };
    for (const auto& e : { Expected { main.driveKnob, "drive", "drive", "Adjusts the amount of drive/distortion applied to the signal" },
                           Expected { main.crushKnob, "crush", "crush", "Crush : bit depth reduction" },
                           Expected { main.downsampKnob, "downsamp", "dwsp", "Downsample : sample rate reduction" } })
    {
        EXPECT_EQ (e.knob.parameterIds[0], e.id);
        EXPECT_EQ (e.knob.label.getText(), e.caption);
        // The expected tooltip goes through juce::translate as well, so the check holds under
        // whatever translation mappings are current.
        EXPECT_EQ (e.knob.slider->getTooltip(), juce::translate (e.tooltip));
        EXPECT_EQ (e.knob.getParentComponent(), &main);
    }
}

TEST (MainPanel, PanelWithoutAnEditorUsesTheCanvasGap)
{
    vm::test::EditorSettings settings;
    vm::Brolt2::PluginAudioProcessor processor;
    vm::Brolt2::MainComponent main (processor);
    main.setSize (800, 300);

    EXPECT_EQ (main.getKnobGap(), 30);
    // Without an editor the knobs are not laid out, even after setSize, and their bounds stay
    // empty.
    EXPECT_TRUE (main.driveKnob.getBounds().isEmpty());
}

TEST (MainPanel, StageControlsSitCentredUnderTheirKnobsAndTheModulationPanelAtItsCanvasPlace)
{
    SKIP_UNLESS_DISPLAY_HOLDS (3114, 1226);
    ProductEditorRig rig;
    rig.showInWindow (3114, 1226);
    auto& main = rig.editor->getMainComponent();

    // Each control is 150 wide and centred under its 400-wide knob: 85 + (400 - 150) / 2 = 210,
    // and 515 + 125 = 640.
    EXPECT_EQ (main.driveCharacterControl.getBounds(), juce::Rectangle<int> (210, 463, 150, 30));
    EXPECT_EQ (main.crushDitherControl.getBounds(), juce::Rectangle<int> (640, 463, 150, 30));
    EXPECT_EQ (main.downsampJitterControl.getBounds(), juce::Rectangle<int> (1070, 463, 150, 30));
    EXPECT_EQ (main.modDepthComponent.getBounds(), juce::Rectangle<int> (844, 727 - 183, 1330, 354));

    // The drive target's source buttons, in the editor's coordinates.
    auto& buttons = main.modDepthComponent.sourceButtons;
    // getLocalArea turns the buttons' panel-relative bounds into editor pixels; these match the
    // drive target's buttons in the modulation panel's own test.
    EXPECT_EQ (rig.editor->getLocalArea (&main.modDepthComponent, buttons[0].getBounds()), juce::Rectangle<int> (951, 1054, 25, 25));
    EXPECT_EQ (rig.editor->getLocalArea (&main.modDepthComponent, buttons[1].getBounds()), juce::Rectangle<int> (987, 1054, 25, 25));
}

} // namespace
