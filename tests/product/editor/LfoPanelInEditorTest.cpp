#include "tests/product/editor/LfoPanelTestSupport.h"
#include "tests/product/editor/ProductEditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using vm::Brolt2::LfoControlsComponent;
using vm::test::ProductEditorRig;

LfoControlsComponent& lfoPanelOf (ProductEditorRig& rig) { return rig.editor->getMainComponent().lfoControlsComponent; }

/** The value box that the product look-and-feel gives the knob's slider. */
juce::Label* valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

/** The whole editor, and a close-up of its left part, where the LFO panel and its menus lie. */
void saveShots (juce::Component& editor, const juce::String& name)
{
    vm::test::saveSnapshot (editor, name + "-3114x1226");

    const juce::Rectangle<int> area (0, 200, 1400, 1026);
    const auto image = editor.createComponentSnapshot (area, true, 1.0f);
    const auto file = juce::File (BROLT2_TEST_ARTEFACTS_DIR).getChildFile (name + "-detail.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}

/** A menu opened inside the editor. Menus close themselves soon when no window of the process has the
    keyboard focus, which these test windows leave to others, so it is looked at at once. */
bool aMenuShows (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (child->getName() == "menu" && child->isShowing())
            return true;
    return false;
}

//==============================================================================
TEST (LfoPanelInEditor, AnEditorOpensOnTheLfoOfTheRestoredHostState)
{
    SKIP_WITHOUT_DISPLAY();

    ProductEditorRig rig;
    rig.close();

    vm::Brolt2::PluginAudioProcessor saved;
    saved.uiView.selectedLfoTab = 1;
    juce::MemoryBlock state;
    saved.getStateInformation (state);
    rig.processor.setStateInformation (state.getData(), (int) state.getSize());
    rig.processor.undoManager.clearUndoHistory();

    rig.open();
    auto& panel = lfoPanelOf (rig);
    EXPECT_EQ (panel.shownLfo, 1);
    EXPECT_FALSE (panel.lfoAControls.isVisible());
    EXPECT_TRUE (panel.lfoBControls.isVisible());
    EXPECT_TRUE (panel.lfoBLabelLed.letterButton.getToggleState());
    EXPECT_FALSE (rig.processor.undoManager.canUndo());
}

TEST (LfoPanelInEditor, ScreenshotsAtTheCanvasSize)
{
    SKIP_UNLESS_DISPLAY_HOLDS (3114, 1226);

    ProductEditorRig rig;
    auto& p = rig.processor;
    vm::test::setPlain (p, "lfo0FreeRate", 2.5f);
    vm::test::setPlain (p, "lfo0PhaseDiff", 25.0f);
    vm::test::setPlain (p, "lfo0Waveform", 2.0f);
    vm::test::setPlain (p, "lfo1SyncOrFree", 1.0f);
    vm::test::setPlain (p, "lfo1SyncedPeriod", 23.0f);
    vm::test::setPlain (p, "lfo1Waveform", 4.0f);
    vm::test::setPlain (p, "lfo1Depth", 60.0f);

    // Some audio, so that the LEDs show the LFOs somewhere along their way.
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 7; ++block)
        p.processBlock (buffer, midi);

    rig.showInWindow (3114, 1226);
    auto& editor = *rig.editor;
    auto& panel = lfoPanelOf (rig);
    ASSERT_EQ (editor.getWidth(), 3114);
    panel.timerCallback();

    EXPECT_TRUE (panel.lfoAControls.isVisible());
    EXPECT_TRUE (panel.lfoAControls.freeRateKnob.isVisible());
    saveShots (editor, "lfo-panel-a-free");

    p.uiView.selectedLfoTab = 1;
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return panel.lfoBControls.isVisible(); }));
    auto& controls = panel.lfoBControls;
    EXPECT_TRUE (controls.syncedRateKnob.isVisible());

    // A click on the knob's value box opens the division menu; one on the waveform icon the waveform menu.
    auto* valueBox = valueBoxOf (*controls.syncedRateKnob.slider);
    ASSERT_NE (valueBox, nullptr);
    vm::test::clickThroughPeer (*valueBox);
    ASSERT_TRUE (aMenuShows (editor));
    saveShots (editor, "lfo-panel-b-synced-division-menu");
    juce::PopupMenu::dismissAllActiveMenus();
    vm::test::pumpMessages (50);

    vm::test::clickThroughPeer (*controls.waveformButton.button);
    ASSERT_TRUE (aMenuShows (editor));
    saveShots (editor, "lfo-panel-b-waveform-menu");
    juce::PopupMenu::dismissAllActiveMenus();
    vm::test::pumpMessages (50);

    p.releaseResources();
}

} // namespace
