// Cost of one display frame of a modulated knob at the editor's default size (1050 x 413): reading the
// LFO values and painting what the frame asks to repaint with the product look-and-feel, software
// rendered. area 0 paints the whole slider, 1 only the marks' areas the frame asks for; apart 1 puts the
// LFO's left and right channels a quarter period apart.

#include "product/editor/Brolt2LookAndFeel.h"
#include "product/editor/ModulatedKnobControl.h"
#include "support/CanvasEditor.h"
#include "support/ProcessorRig.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_ModulatedKnobFrame (benchmark::State& state)
{
    const auto marksOnly = state.range (0) != 0;
    const auto apart = state.range (1) != 0;

    vm::Brolt2::Brolt2LookAndFeel lookAndFeel;
    brolt2::test::ProcessorRig rig;
    rig.set ("lfo0FreeRate", 1.0f);
    rig.set ("lfo0PhaseDiff", apart ? 25.0f : 0.0f);
    rig.set ("driveModDepth", 100.0f);
    rig.set ("drive", 60.0f);
    constexpr int frameSamples = 480; // 100 frames per second, as JUCE's Linux fallback
    rig.prepare (48000.0, frameSamples);

    brolt2::test::CanvasEditor editor (rig.processor, 1050, 413);
    editor.setLookAndFeel (&lookAndFeel);
    vm::Brolt2::ModulatedKnobControl knob (rig.processor, rig.processor.lfoA, rig.processor.lfoB, "drive",
                                           "driveModDepth", "driveModSource", "drive", true);
    editor.place (knob, { 85, 251, 400, 400 });

    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    juce::AudioBuffer<float> buffer (2, frameSamples);
    juce::MidiBuffer midi;
    const auto sliderPosition = knob.slider->getPosition();

    for (auto _ : state)
    {
        state.PauseTiming();
        buffer.clear();
        rig.processor.processBlock (buffer, midi);
        state.ResumeTiming();

        knob.updateModulationDisplay();

        juce::RectangleList<int> region;
        if (marksOnly)
        {
            for (const auto& area : knob.lastModulationRepaintAreas)
                region.addWithoutMerging (area + sliderPosition);
        }
        else
        {
            region.add (knob.slider->getBounds());
        }

        juce::Graphics g (image);
        g.reduceClipRegion (region);
        knob.paintEntireComponent (g, false);
    }

    editor.setLookAndFeel (nullptr);
}
BENCHMARK (BM_ModulatedKnobFrame)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->ArgNames ({ "area", "apart" })
    ->Unit (benchmark::kMicrosecond);
} // namespace
