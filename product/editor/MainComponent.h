#pragma once

#include "product/editor/CompressorComponent.h"
#include "product/editor/CrushDitherControl.h"
#include "product/editor/DownsampJitterControl.h"
#include "product/editor/DriveCharacterControl.h"
#include "product/editor/DryWetComponent.h"
#include "product/editor/FilterComponent.h"
#include "product/editor/LfoControlsComponent.h"
#include "product/editor/ModDepthComponent.h"
#include "product/editor/ModulatedKnobControl.h"

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The band of the product editor between the header and the footer: the drive, crush and downsample knobs
    with the small stage controls under them, and the modulation, filter, dry/wet, LFO and compressor panels.

    Everything is placed on the design canvas (see DesignCanvas.h), so a rectangle lands at the same place
    on screen whichever panel holds it; parts of the dry/wet and LFO panels reach below the band's bottom
    edge and are clipped there. Children added later lie in front of earlier ones. Message thread only. */
class MainComponent : public juce::Component
{
public:
    explicit MainComponent (PluginAudioProcessor& processor);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    /** The pixel gap between the three knobs: 30 canvas units of the editor's width, truncated. */
    int getKnobGap() const;

    //==============================================================================
    PluginAudioProcessor& processor;

    // The stage controls under the knobs and the product panels take their places in this order
    // (declaration, construction, addAndMakeVisible, resized): driveCharacterControl, crushDitherControl and
    // downsampJitterControl before the knobs; modDepthComponent, filterComponent, dryWetComponent,
    // lfoControlsComponent and compressorComponent after them.

    DriveCharacterControl driveCharacterControl;
    CrushDitherControl crushDitherControl;
    DownsampJitterControl downsampJitterControl;
    ModulatedKnobControl driveKnob;
    ModulatedKnobControl crushKnob;
    ModulatedKnobControl downsampKnob;
    ModDepthComponent modDepthComponent;
    FilterComponent filterComponent;
    DryWetComponent dryWetComponent;
    LfoControlsComponent lfoControlsComponent;
    CompressorComponent compressorComponent;

private:
    /** Places a stage control at its canvas rectangle, then centres it horizontally under its knob. */
    void placeUnderKnob (juce::Component& control, juce::Rectangle<int> canvasArea, const juce::Component& knob);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

} // namespace vm::Brolt2
