#include "product/editor/Brolt2LookAndFeel.h"
#include "product/editor/ModulatedKnobControl.h"
#include "support/CanvasEditor.h"
#include "support/HostAudioThread.h"
#include "support/ProcessorRig.h"
#include "support/TestPlayHead.h"
#include "tests/product/editor/ProductEditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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

/** The host runs audio on its own thread and automates the knob's source, the LFO depths and the transport
    (jumps with LFO A synced) from there, while the message thread shows frames: every value crosses as
    an atomic or through the attachments, and once the host stops, the knob shows where it left things. */
TEST (ModulatedKnobConcurrency, HostAutomationFromTheAudioThreadReachesTheKnobOnTheMessageThread)
{
    ProcessorRig rig;
    TestPlayHead playHead;
    rig.set ("lfo0SyncOrFree", 1.0f);
    rig.set ("lfo1FreeRate", 3.0f);
    rig.set ("lfo0PhaseDiff", 25.0f);
    rig.set ("driveModDepth", 80.0f);
    rig.processor.setPlayHead (&playHead);
    rig.prepare (48000.0, 256);

    ModulatedKnobControl knob { rig.processor, rig.processor.lfoA, rig.processor.lfoB,
                                "drive", "driveModDepth", "driveModSource", "drive", true };

    HostAudioThread audio (rig.processor, 256, [&rig, &playHead] (int i)
    {
        if (i % 8 == 0)
        {
            rig.set ("driveModSource", (float) ((i / 8) % 2));
            rig.set ("lfo0Depth", (float) (i % 100));
            rig.set ("lfo1Depth", (float) ((i * 3) % 100));
        }

        playHead.advance (i % 16 == 0 ? 48000 : 256);
    });

    for (int frame = 0; frame < 60; ++frame)
    {
        audio.pumpMessagesForBlocks (3);
        knob.updateModulationDisplay();
        const auto snaps = knob.snapFrames.load();
        ASSERT_TRUE (snaps == 0 || snaps == 1) << snaps;
        for (const auto value : knob.currentModValues)
            ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << value;
    }

    audio.stop();
    vm::test::pumpMessages (20);

    const auto lfoB = rig.processor.parameters.getParameter ("driveModSource")->getValue() > 0.5f;
    auto* depth = rig.processor.parameters.getParameter (lfoB ? "lfo1Depth" : "lfo0Depth");
    const auto lfoDepth = depth->convertFrom0to1 (depth->getValue()) * 0.01f;
    const auto theme = rig.processor.themeStore.getCurrentTheme().colours;
    EXPECT_EQ (knob.findColour (juce::Slider::rotarySliderFillColourId), lfoB ? theme.lfoB : theme.lfoA);
    EXPECT_NEAR ((double) knob.slider->getProperties()["mod"], lfoDepth * 0.8, 1.0e-6);

    // The audio stopped between the last frame and this one: the next frame takes the selected LFO's last
    // values.
    knob.updateModulationDisplay();
    const auto& lfo = lfoB ? rig.processor.lfoB : rig.processor.lfoA;
    EXPECT_FLOAT_EQ (knob.currentModValues[0], lfo.getCurrentValue (0));
    EXPECT_FLOAT_EQ (knob.currentModValues[1], lfo.getCurrentValue (1));

    rig.processor.setPlayHead (nullptr);
    rig.processor.releaseResources();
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

        // The window's image is not cleared under an opaque component and holds whatever was painted there
        // before, at another place: the knob covers every pixel of the areas it repaints.
        juce::Image reused (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), false);
        reused.clear (reused.getBounds(), juce::Colours::magenta);
        paintKnob (reused, knob, areas);
        const juce::Image::BitmapData c (reused, juce::Image::BitmapData::readOnly);
        for (const auto& area : areas)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    ASSERT_LE (colourDistance (c.getPixelColour (x, y), b.getPixelColour (x, y)), 3)
                        << "frame " << i << " leaves a pixel unpainted at " << x << ", " << y;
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

/** The knob painted whole into an image of its size times the scale. */
juce::Image paintedKnob (ModulatedKnobControl& knob, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) knob.getWidth() * scale),
                       juce::roundToInt ((float) knob.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    knob.paintEntireComponent (g, false);
    return image;
}

/** The first pixel at which the images differ, as text; empty when they are the same. */
std::string firstDifference (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                return std::to_string (x) + ", " + std::to_string (y) + ": " + da.getPixelColour (x, y).toString().toStdString()
                     + " against " + db.getPixelColour (x, y).toString().toStdString();
    return {};
}

TEST (ModulatedKnob, KeptRingPictureDrawsTheSamePixelsAsDrawingTheRingAfresh)
{
    vm::Brolt2::Brolt2LookAndFeel lookAndFeel;
    KnobRig k (1050, 413);
    k.rig.set ("drive", 60.0f);
    k.editor.setLookAndFeel (&lookAndFeel);
    auto& knob = k.drive;

    // Each change is followed by a paint with the kept picture and one without; `redraws` says whether the
    // picture must have been painted afresh for it.
    struct Step { const char* change; std::function<void()> apply; bool redraws; };
    const std::vector<Step> steps {
        { "first paint", [] {}, true },
        // The marks with their trails: each dot is filled under a clip of its own on the kept picture's path.
        { "marks moved", [&] { k.frames (2); EXPECT_TRUE (showsTrail (knob)); }, false },
        { "theme", [&]
          {
              k.rig.processor.themeStore.applyTheme ({ { juce::Colour (0xff2a9d4b), juce::Colour (0xffd0c040),
                                                         juce::Colour (0xff8040c0) }, "Test", {} });
              knob.updateThemeColours();
          }, true },
        { "value", [&] { k.rig.set ("drive", 35.0f); }, true },
        { "modulation depth", [&] { k.rig.set ("driveModDepth", 40.0f); }, true },
        { "modulation source", [&] { k.rig.set ("driveModSource", 1.0f); k.frames (2); }, true },
        { "resize", [&] { knob.setBounds (knob.getBounds().withSizeKeepingCentre (173, 181)); k.frames (2); }, true },
        { "disabled", [&] { knob.setEnabled (false); }, true },
        { "enabled, marks moved", [&] { knob.setEnabled (true); k.frames (3); }, true },
    };

    k.frames (3);

    for (const auto& step : steps)
    {
        step.apply();
        const auto redrawsBefore = knob.ringCache.getNumRedraws();
        const auto kept = paintedKnob (knob);
        EXPECT_EQ (knob.ringCache.getNumRedraws() > redrawsBefore, step.redraws) << step.change;

        knob.ringCache.enabled = false;
        const auto fresh = paintedKnob (knob);
        knob.ringCache.enabled = true;
        EXPECT_EQ (firstDifference (kept, fresh), "") << step.change;
    }

    // At a display scale other than 100 % the ring is drawn afresh, to the same pixels.
    const auto redrawsBefore = knob.ringCache.getNumRedraws();
    const auto scaled = paintedKnob (knob, 1.5f);
    EXPECT_EQ (knob.ringCache.getNumRedraws(), redrawsBefore);
    knob.ringCache.enabled = false;
    EXPECT_EQ (firstDifference (scaled, paintedKnob (knob, 1.5f)), "");

    k.editor.setLookAndFeel (nullptr);
}

/** Marks at rest, or not shown, let the display frames go (a still editor then costs no frames), and the
    knob takes them again as soon as the LFO moves or the modulation shows; marks shown again after a rest
    start without a trail from where they stood. */
TEST (ModulatedKnob, LetsTheFramesGoWhileItsMarksRestAndTakesThemBackWhenTheyMove)
{
    KnobRig k (1050, 413);
    k.rig.set ("lfo0FreeRate", 1.0f);
    auto& knob = k.drive;
    const auto audioFor = [&k] (int blocks) { for (int i = 0; i < blocks; ++i) { k.rig.run (k.silence); k.playHead.advance (KnobRig::frameSamples); } };

    k.frames (5);
    EXPECT_TRUE (knob.followsDisplayFrames());

    k.rig.set ("lfo0FreeRate", 0.0f);
    k.frames (40);
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return ! knob.followsDisplayFrames(); }, 1000))
        << "marks at rest keep the frames";

    k.rig.set ("lfo0FreeRate", 1.0f);
    audioFor (2);
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return knob.followsDisplayFrames(); }, 1000))
        << "a moving LFO did not bring the frames back";

    // Not modulated: the frames go although the LFO moves, and come back with the modulation.
    k.rig.set ("driveModDepth", 0.0f);
    k.frames (2);
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return ! knob.followsDisplayFrames(); }, 1000));
    audioFor (5);
    vm::test::pumpMessages (150);
    EXPECT_FALSE (knob.followsDisplayFrames());

    k.rig.set ("driveModDepth", 100.0f);
    EXPECT_TRUE (knob.followsDisplayFrames());
    k.frame();
    EXPECT_FALSE (showsTrail (knob)) << "a trail from where the marks stood before the rest";
    k.frames (3);
    EXPECT_TRUE (showsTrail (knob));
}

/** The knob's trail shows how far its marks went since the last frame; when they come to rest, it goes, and
    what the window shows (kept up to date only through the areas each frame repaints) loses it too. */
TEST (ModulatedKnob, TrailGoesWhenTheMarksComeToRest)
{
    enum class Stop { hostStopsProcessing, bypassed, lfoRateSetToZero };
    for (const auto stop : { Stop::hostStopsProcessing, Stop::bypassed, Stop::lfoRateSetToZero })
    {
        const auto name = stop == Stop::hostStopsProcessing ? "host stops processing"
                        : stop == Stop::bypassed ? "bypassed" : "LFO rate set to 0";
        vm::Brolt2::Brolt2LookAndFeel lookAndFeel;
        KnobRig k (1050, 413);
        k.rig.set ("lfo0FreeRate", 1.0f);
        k.rig.set ("drive", 60.0f);
        k.editor.setLookAndFeel (&lookAndFeel);
        auto& knob = k.drive;
        const auto sliderArea = knob.slider->getBounds();

        k.frames (5);
        ASSERT_TRUE (showsTrail (knob)) << name;

        // A host whose blocks outlast a display frame leaves frames without a step: the trail stays.
        for (int i = 0; i < 6; ++i)
        {
            if (i % 2 == 0)
                k.frame();
            else
                knob.updateModulationDisplay();

            ASSERT_TRUE (showsTrail (knob)) << name << ", frame " << i;
        }

        auto shown = paintedKnob (knob);

        if (stop == Stop::lfoRateSetToZero)
            k.rig.set ("lfo0FreeRate", 0.0f);

        int repaintingFrames = 0;
        juce::AudioBuffer<float> buffer (2, KnobRig::frameSamples);
        juce::MidiBuffer midi;

        for (int i = 0; i < 10; ++i)
        {
            if (stop == Stop::lfoRateSetToZero)
            {
                k.frame();
            }
            else
            {
                if (stop == Stop::bypassed)
                {
                    buffer.clear();
                    k.rig.processor.processBlockBypassed (buffer, midi);
                }

                knob.updateModulationDisplay();
            }

            juce::RectangleList<int> areas;
            for (const auto& area : knob.lastModulationRepaintAreas)
                if (! area.isEmpty())
                    areas.addWithoutMerging (area + sliderArea.getPosition());

            if (! areas.isEmpty())
            {
                ++repaintingFrames;
                paintKnob (shown, knob, areas);
            }
        }

        EXPECT_FALSE (showsTrail (knob)) << name;
        EXPECT_LE (repaintingFrames, 2) << name << ": standing marks repaint the knob once (after any last step)";
        EXPECT_EQ (firstDifference (shown, paintedKnob (knob)), "") << name << ": the window still shows the trail";

        // Moving again, the marks get their trail back.
        if (stop != Stop::lfoRateSetToZero)
        {
            k.frames (2);
            EXPECT_TRUE (showsTrail (knob)) << name;
        }

        k.editor.setLookAndFeel (nullptr);
    }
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
    // downsample; then the other way round.
    for (const auto& [id, value] : { std::pair { "drive", 60.0f }, { "crush", 50.0f }, { "downsamp", 40.0f },
                                     { "driveModDepth", 60.0f }, { "crushModDepth", 80.0f }, { "downsampModDepth", 100.0f },
                                     { "lfo0FreeRate", 1.0f }, { "lfo0PhaseDiff", 25.0f },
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

    struct Shot { int width, height; bool swapped; };
    for (const auto& shot : { Shot { 3114, 1226, false }, Shot { 3114, 1226, true }, Shot { 1050, 413, false } })
    {
        // Swapped: LFO B on drive and crush, LFO A on downsample.
        set ("driveModSource", shot.swapped ? 1.0f : 0.0f);
        set ("crushModSource", shot.swapped ? 1.0f : 0.0f);
        set ("downsampModSource", shot.swapped ? 0.0f : 1.0f);
        const auto& driveLfo = shot.swapped ? p.lfoB : p.lfoA;
        const auto& downsampLfo = shot.swapped ? p.lfoA : p.lfoB;

        rig.showInWindow (shot.width, shot.height);
        showFrames (20);

        EXPECT_NEAR ((double) main.driveKnob.slider->getProperties()["mod"], 0.6, 1.0e-6);
        EXPECT_NEAR ((double) main.downsampKnob.slider->getProperties()["mod"], 1.0, 1.0e-6);
        EXPECT_EQ (main.driveKnob.currentModValues[0], driveLfo.getCurrentValue (0));
        EXPECT_EQ (main.crushKnob.currentModValues[1], driveLfo.getCurrentValue (1));
        EXPECT_EQ (main.downsampKnob.currentModValues[0], downsampLfo.getCurrentValue (0));
        EXPECT_NE (main.downsampKnob.findColour (juce::Slider::rotarySliderFillColourId),
                   main.driveKnob.findColour (juce::Slider::rotarySliderFillColourId));
        const auto name = juce::String (shot.width) + "x" + juce::String (shot.height) + (shot.swapped ? "-swapped" : "");
        vm::test::saveSnapshot (*rig.editor, "modulation-" + name);
        vm::test::saveSnapshot (main.driveKnob, "modulation-drive-knob-" + name);
    }

    p.releaseResources();
}

} // namespace
