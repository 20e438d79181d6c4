/*
 * Lays out the editor's middle band. Most children go to fixed canvas rectangles via
 * setDesignBounds. The crush and downsample knobs instead copy the drive knob's pixel bounds at a
 * gap scaled from the editor's width, and the stage controls are then centred under their knobs.
 * colourChanged pushes the theme to the three knobs.
 */
#include "product/editor/MainComponent.h"

#include "framework/lookandfeel/LookAndFeel.h"
#include "product/editor/DesignCanvas.h"
#include "product/editor/PanelColours.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

namespace
{
    /** The knob gap as a fraction of the editor's width: 30 canvas units. */
    constexpr float knobGapFraction = 0.009633912f;
    // Used when findEnclosingEditor gives null.
    constexpr int knobGapWithoutEditor = 30;

    // Canvas rectangles (x, y, width, height on the 3114 x 1226 canvas of the whole editor).
    const juce::Rectangle<int> driveKnobArea { 85, 251, 400, 400 };
    const juce::Rectangle<int> dryWetArea { 2484, 250, 600, 900 };
    const juce::Rectangle<int> driveCharacterArea { 180, 646, 150, 30 };
    // Shared by the crush dither and downsample jitter controls; only its y and size count, since
    // placeUnderKnob replaces the x.
    const juce::Rectangle<int> crushDitherArea { 640, 646, 150, 30 };
    const juce::Rectangle<int> filterArea { 1424, 277, 1000, 350 };
    const juce::Rectangle<int> lfoControlsArea { 54, 727, 786, 784 };
    const juce::Rectangle<int> modDepthArea { 844, 727, 1330, 354 };
    const juce::Rectangle<int> compressorArea { 2134, 717, 310, 404 };
}

MainComponent::MainComponent (PluginAudioProcessor& p)
    : processor (p),
      driveCharacterControl (p),
      crushDitherControl (p),
      downsampJitterControl (p),
      driveKnob (p, p.lfoA, p.lfoB, "drive", "driveModDepth", "driveModSource", "drive", true),
      crushKnob (p, p.lfoA, p.lfoB, "crush", "crushModDepth", "crushModSource", "crush", true),
      downsampKnob (p, p.lfoA, p.lfoB, "downsamp", "downsampModDepth", "downsampModSource", "dwsp", true),
      modDepthComponent (p),
      filterComponent (p),
      dryWetComponent (p),
      lfoControlsComponent (p),
      compressorComponent (p)
{
    setOpaque (true);

    // The knobs are added before the stage controls and panels, so those lie in front of the knobs
    // wherever they overlap.
    addAndMakeVisible (driveKnob);
    addAndMakeVisible (crushKnob);
    addAndMakeVisible (downsampKnob);

    driveKnob.slider->setTooltip (TRANS ("Adjusts the amount of drive/distortion applied to the signal"));
    crushKnob.slider->setTooltip (TRANS ("Crush : bit depth reduction"));
    downsampKnob.slider->setTooltip (TRANS ("Downsample : sample rate reduction"));

    addAndMakeVisible (driveCharacterControl);
    addAndMakeVisible (crushDitherControl);
    addAndMakeVisible (downsampJitterControl);
    addAndMakeVisible (modDepthComponent);
    addAndMakeVisible (filterComponent);
    addAndMakeVisible (dryWetComponent);
    addAndMakeVisible (lfoControlsComponent);
    addAndMakeVisible (compressorComponent);
}

MainComponent::~MainComponent() = default;

//==============================================================================
int MainComponent::getKnobGap() const
{
    // Truncated: for example, a 1000 px editor gives 9.63, so the gap is 9 px.
    if (const auto* editor = findEnclosingEditor (*this))
        return (int) ((float) editor->getWidth() * knobGapFraction);

    return knobGapWithoutEditor;
}

void MainComponent::placeUnderKnob (juce::Component& control, juce::Rectangle<int> canvasArea,
                                    const juce::Component& knob)
{
    setDesignBounds (control, canvasArea);
    // Centres on the knob's current bounds, so the knobs must be placed first. For example, a knob
    // at x 259 with width 200 and a 75 px control give 259 + 100 - 37 = 322.
    control.setTopLeftPosition (knob.getX() + knob.getWidth() / 2 - control.getWidth() / 2, control.getY());
}

void MainComponent::resized()
{
    setDesignBounds (dryWetComponent, dryWetArea);

    const auto gap = getKnobGap();

    // The crush and downsample knobs follow the drive knob at whole-pixel gaps, so all three are equal.
    setDesignBounds (driveKnob, driveKnobArea);
    const auto drive = driveKnob.getBounds();
    // For example, with the drive knob at x 50 and width 200 and a gap of 9, crush lands at 259
    // and downsample at 468.
    crushKnob.setBounds (drive.getRight() + gap, drive.getY(), drive.getWidth(), drive.getHeight());
    downsampKnob.setBounds (crushKnob.getX() + drive.getWidth() + gap, crushKnob.getY(),
                            crushKnob.getWidth(), crushKnob.getHeight());

    placeUnderKnob (driveCharacterControl, driveCharacterArea, driveKnob);
    placeUnderKnob (crushDitherControl, crushDitherArea, crushKnob);
    // The same canvas rectangle as the crush dither control, moved under the downsample knob.
    placeUnderKnob (downsampJitterControl, crushDitherArea, downsampKnob);
    setDesignBounds (filterComponent, filterArea);
    setDesignBounds (lfoControlsComponent, lfoControlsArea);
    setDesignBounds (modDepthComponent, modDepthArea);
    setDesignBounds (compressorComponent, compressorArea);
}

void MainComponent::paint (juce::Graphics& g)
{
    // The band is opaque, so every pixel must be filled here.
    g.fillAll (panelBackground);

    // The line under the header: the header's background, looked up here without the parents' colours.
    g.setColour (findColour (vm::pluginCore::LookAndFeel::headerBackgroundColourId, false).brighter (0.03f));
    // jmin keeps the line from exceeding a band shorter than one pixel.
    g.fillRect (0, 0, getWidth(), juce::jmin (getHeight(), 1));
}

void MainComponent::colourChanged()
{
    // Each knob rereads its theme colours itself.
    for (auto* knob : { &driveKnob, &crushKnob, &downsampKnob })
        knob->updateThemeColours();
}

} // namespace vm::Brolt2
