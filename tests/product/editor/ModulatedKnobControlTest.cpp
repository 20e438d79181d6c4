#include "product/editor/Brolt2LookAndFeel.h"
#include "product/editor/ModulatedKnobControl.h"
#include "support/CanvasEditor.h"
#include "support/ProcessorRig.h"
#include "support/TestPlayHead.h"
#include "tests/product/editor/ProductEditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
using namespace brolt2::test;
using vm::Brolt2::ModulatedKnobControl;

/** The real processor rendering audio one display frame (800 samples at 48 kHz) per block, with the drive
    and crush knobs of the main panel on an editor of the canvas's size or another. */
struct KnobRig
{
    static constexpr int frameSamples = 800;

    explicit KnobRig (int editorWidth = 3114, int editorHeight = 1226) : editor (rig.processor, editorWidth, editorHeight)
    {
        rig.set ("lfo0FreeRate", 2.0f);
        rig.set ("lfo0PhaseDiff", 25.0f); // left and right apart
        rig.set ("lfo1FreeRate", 5.0f);
        rig.set ("lfo1Waveform", 2.0f);   // triangle
        rig.set ("driveModDepth", 100.0f);
        rig.set ("crushModDepth", 100.0f);
        rig.set ("crushModSource", 1.0f);
        rig.processor.setPlayHead (&playHead);
        rig.prepare (48000.0, frameSamples);

        editor.place (drive, { 85, 251, 400, 400 });
        editor.place (crush, { 515, 251, 400, 400 });
    }

    ~KnobRig() { rig.processor.setPlayHead (nullptr); }

    /** One block of audio, then one display frame on each knob. */
    void frame()
    {
        rig.run (silence);
        playHead.advance (frameSamples);
        drive.updateModulationDisplay();
        crush.updateModulationDisplay();
    }

    void frames (int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }

    vm::Brolt2::ThemeColours theme() const { return rig.processor.themeStore.getCurrentTheme().colours; }

    ProcessorRig rig;
    TestPlayHead playHead;
    std::vector<float> silence = std::vector<float> ((size_t) frameSamples, 0.0f);
    CanvasEditor editor;
    ModulatedKnobControl drive { rig.processor, rig.processor.lfoA, rig.processor.lfoB,
                                 "drive", "driveModDepth", "driveModSource", "drive", true };
    ModulatedKnobControl crush { rig.processor, rig.processor.lfoA, rig.processor.lfoB,
                                 "crush", "crushModDepth", "crushModSource", "crush", true };
};

bool showsTrail (const ModulatedKnobControl& knob)
{
    return knob.hasPreviousModValues && knob.smoothModTrail.load() && knob.snapFrames.load() == 0
        && (knob.previousModValues[0] != knob.currentModValues[0] || knob.previousModValues[1] != knob.currentModValues[1]);
}

TEST (ModulatedKnob, DisplayFollowsThePublishedValuesOfTheSelectedLfo)
{
    KnobRig k;
    float lowest = 1.0f, highest = 0.0f;

    for (int i = 0; i < 40; ++i)
    {
        k.frame();

        for (int ch = 0; ch < 2; ++ch)
        {
            ASSERT_EQ (k.drive.currentModValues[ch], k.rig.processor.lfoA.getCurrentValue (ch)) << i;
            ASSERT_EQ (k.crush.currentModValues[ch], k.rig.processor.lfoB.getCurrentValue (ch)) << i;
        }

        lowest = std::min (lowest, k.drive.currentModValues[0]);
        highest = std::max (highest, k.drive.currentModValues[0]);
    }

    // 40 frames at 60 frames per second cover more than one period of the 2 Hz LFO A.
    EXPECT_LT (lowest, 0.1f);
    EXPECT_GT (highest, 0.9f);
    EXPECT_NE (k.drive.currentModValues[0], k.drive.currentModValues[1]) << "left and right shown apart";
    EXPECT_EQ (k.drive.modWaveform, 0);
    EXPECT_EQ (k.crush.modWaveform, vm::Brolt2::StereoComplexLFO::waveformForChoice (2));

    // Switched to LFO B, the drive knob follows it from the next frame on.
    k.rig.set ("driveModSource", 1.0f);
    k.frames (3);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (k.drive.currentModValues[ch], k.rig.processor.lfoB.getCurrentValue (ch));
    EXPECT_EQ (k.drive.modWaveform, k.crush.modWaveform);
}

TEST (ModulatedKnob, SourceSwitchRecoloursAtOnceAndShowsTheNextFrameWithoutATrail)
{
    KnobRig k;
    k.frames (5);
    ASSERT_TRUE (showsTrail (k.drive));
    EXPECT_EQ (k.drive.findColour (juce::Slider::rotarySliderFillColourId), k.theme().lfoA);

    k.rig.set ("driveModSource", 1.0f);
    EXPECT_EQ (k.drive.findColour (juce::Slider::rotarySliderFillColourId), k.theme().lfoB);
    EXPECT_EQ (k.drive.snapFrames.load(), 1);

    k.frame();
    EXPECT_FALSE (showsTrail (k.drive));
    EXPECT_EQ (k.drive.previousModValues[0], k.drive.currentModValues[0]);
    EXPECT_EQ (k.drive.snapFrames.load(), 0);

    const auto shown = k.drive.currentModValues[0];
    k.frame();
    EXPECT_TRUE (showsTrail (k.drive)) << "the trail comes back with the following frame";
    EXPECT_EQ (k.drive.previousModValues[0], shown);
}

TEST (ModulatedKnob, HostJumpSnapsOnlyAKnobWhoseLfoIsSynced)
{
    KnobRig k;
    k.rig.set ("lfo1SyncOrFree", 1.0f); // LFO B (crush) synced, LFO A (drive) free
    k.frames (5);
    ASSERT_TRUE (showsTrail (k.drive));
    ASSERT_TRUE (showsTrail (k.crush));
    const auto resyncs = k.rig.processor.getLfoResyncCount();

    k.playHead.samplePosition += 10 * 48000; // the host jumps ten seconds ahead
    k.frame();

    EXPECT_EQ (k.rig.processor.getLfoResyncCount(), resyncs + 1);
    EXPECT_FALSE (showsTrail (k.crush));
    EXPECT_EQ (k.crush.previousModValues[0], k.crush.currentModValues[0]);
    EXPECT_TRUE (showsTrail (k.drive)) << "a free LFO keeps its trail";

    k.frame();
    EXPECT_TRUE (showsTrail (k.crush));
}

TEST (ModulatedKnob, ModAmountIsTheSelectedLfosDepthTimesTheKnobsDepth)
{
    KnobRig k;
    const auto mod = [&k] { return (double) k.drive.slider->getProperties()["mod"]; };

    struct Case { float lfoADepth, lfoBDepth, knobDepth, source; double expected; };
    for (const auto& c : { Case { 50.0f, 100.0f, 40.0f, 0.0f, 0.2 },
                           Case { 50.0f, 100.0f, 40.0f, 1.0f, 0.4 },
                           Case { 100.0f, 30.0f, 40.0f, 0.0f, 0.4 }, // LFO B's depth counts only when B is chosen
                           Case { 100.0f, 30.0f, 0.0f, 1.0f, 0.0 } })
    {
        k.rig.set ("lfo0Depth", c.lfoADepth);
        k.rig.set ("lfo1Depth", c.lfoBDepth);
        k.rig.set ("driveModDepth", c.knobDepth);
        k.rig.set ("driveModSource", c.source);
        EXPECT_NEAR (mod(), c.expected, 1.0e-6) << c.lfoADepth << " " << c.lfoBDepth << " " << c.knobDepth << " " << c.source;
    }
}

TEST (ModulatedKnob, TrailOnlyForARunningLfoWithAContinuousWaveform)
{
    KnobRig k;

    struct Case { float rate; float waveformChoice; bool trail; const char* name; };
    for (const auto& c : { Case { 2.0f, 0.0f, true, "sine" },
                           Case { 2.0f, 2.0f, true, "triangle" },
                           Case { 2.0f, 4.0f, true, "ramp" },
                           Case { 2.0f, 1.0f, false, "square" },
                           Case { 2.0f, 3.0f, false, "random" },
                           Case { 0.0f, 0.0f, false, "stopped sine" } })
    {
        k.rig.set ("lfo0FreeRate", c.rate);
        k.rig.set ("lfo0Waveform", c.waveformChoice);
        k.frames (3);
        EXPECT_EQ (k.drive.smoothModTrail.load(), c.trail) << c.name;
    }
}

/** Paints the knob into an image, the whole of it or only an area (knob coordinates). */
void paintKnob (juce::Image& image, ModulatedKnobControl& knob, const juce::RectangleList<int>& area)
{
    juce::Graphics g (image);
    g.reduceClipRegion (area);
    knob.paintEntireComponent (g, false);
}

/** The largest difference of the two colours in any of their four channels. */
int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

TEST (ModulatedKnob, AFrameRepaintsASmallAreaThatHoldsEverythingItChanges)
{
    vm::Brolt2::Brolt2LookAndFeel lookAndFeel;
    KnobRig k (1050, 413); // the editor's default size
    k.rig.set ("lfo0FreeRate", 1.0f);
    k.rig.set ("drive", 60.0f);
    k.editor.setLookAndFeel (&lookAndFeel);
    k.frames (2);

    auto& knob = k.drive;
    const auto sliderArea = knob.slider->getBounds();
    juce::Image shown (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    paintKnob (shown, knob, { knob.getLocalBounds() });

    double repaintedShare = 0.0;
    constexpr int numFrames = 40;

    for (int i = 0; i < numFrames; ++i)
    {
        k.frame();
        juce::RectangleList<int> areas;
        for (const auto& area : knob.lastModulationRepaintAreas)
            areas.addWithoutMerging (area + sliderArea.getPosition());
        ASSERT_FALSE (areas.isEmpty()) << i;
        EXPECT_TRUE (sliderArea.contains (areas.getBounds())) << i;
        for (const auto& area : areas)
            repaintedShare += (double) (area.getWidth() * area.getHeight()) / (sliderArea.getWidth() * sliderArea.getHeight());

        // What the window shows after repainting only those areas is what a full repaint shows.
        paintKnob (shown, knob, areas);
        juce::Image full (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        paintKnob (full, knob, { knob.getLocalBounds() });

        // (Anti-aliased edges cut by a repaint area may differ by a level or two.)
        const juce::Image::BitmapData a (shown, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (full, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                ASSERT_LE (colourDistance (a.getPixelColour (x, y), b.getPixelColour (x, y)), 3)
                    << "frame " << i << " leaves a stale pixel at " << x << ", " << y;
    }

    // A 1 Hz LFO moves its marks a short way each frame.
    EXPECT_LT (repaintedShare / numFrames, 0.1);

    // Marks that stand still repaint nothing; so does a knob without modulation.
    k.rig.set ("lfo0FreeRate", 0.0f);
    k.frames (30);
    EXPECT_TRUE (knob.lastModulationRepaintAreas[0].isEmpty() && knob.lastModulationRepaintAreas[1].isEmpty());
    k.rig.set ("lfo0FreeRate", 1.0f);
    k.rig.set ("driveModDepth", 0.0f);
    k.frames (3);
    EXPECT_TRUE (knob.lastModulationRepaintAreas[0].isEmpty() && knob.lastModulationRepaintAreas[1].isEmpty());
    EXPECT_NE (knob.previousModValues[0], knob.currentModValues[0]) << "the values are still followed";

    k.editor.setLookAndFeel (nullptr);
}

TEST (ModulatedKnobInEditor, DistortionKnobsShowBothLfosModulatingThem)
{
    SKIP_UNLESS_DISPLAY_HOLDS (3114, 1226);
    vm::test::ProductEditorRig rig;
    auto& p = rig.processor;
    const auto set = [&p] (const char* id, float plainValue)
    {
        auto* parameter = p.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    };

    // LFO A (1 Hz sine, left and right a quarter apart) on drive and crush, LFO B (0.7 Hz triangle) on
    // downsample.
    for (const auto& [id, value] : { std::pair { "drive", 60.0f }, { "crush", 50.0f }, { "downsamp", 40.0f },
                                     { "driveModDepth", 60.0f }, { "crushModDepth", 80.0f }, { "downsampModDepth", 100.0f },
                                     { "downsampModSource", 1.0f }, { "lfo0FreeRate", 1.0f }, { "lfo0PhaseDiff", 25.0f },
                                     { "lfo1FreeRate", 0.7f }, { "lfo1Waveform", 2.0f }, { "lfo1PhaseDiff", 25.0f } })
        set (id, value);

    constexpr int frameSamples = 800;
    p.prepareToPlay (48000.0, frameSamples);
    auto& main = rig.editor->getMainComponent();
    const auto showFrames = [&] (int count)
    {
        juce::AudioBuffer<float> buffer (2, frameSamples);
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            for (auto* knob : { &main.driveKnob, &main.crushKnob, &main.downsampKnob })
                knob->updateModulationDisplay();
        }
    };

    for (const auto& [width, height] : { std::pair { 3114, 1226 }, { 1050, 413 } })
    {
        rig.showInWindow (width, height);
        showFrames (20);

        EXPECT_NEAR ((double) main.driveKnob.slider->getProperties()["mod"], 0.6, 1.0e-6);
        EXPECT_NEAR ((double) main.downsampKnob.slider->getProperties()["mod"], 1.0, 1.0e-6);
        EXPECT_EQ (main.crushKnob.currentModValues[1], p.lfoA.getCurrentValue (1));
        EXPECT_EQ (main.downsampKnob.currentModValues[0], p.lfoB.getCurrentValue (0));
        EXPECT_NE (main.downsampKnob.findColour (juce::Slider::rotarySliderFillColourId),
                   main.driveKnob.findColour (juce::Slider::rotarySliderFillColourId));
        const auto size = juce::String (width) + "x" + juce::String (height);
        vm::test::saveSnapshot (*rig.editor, "modulation-" + size);
        vm::test::saveSnapshot (main.driveKnob, "modulation-drive-knob-" + size);
    }

    p.releaseResources();
}

} // namespace
