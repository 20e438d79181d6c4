/*
 * Builds the compressor panel: an enable toggle, an amount knob and a "Phat" disc toggle, each
 * bound to a processor parameter by its id. Controls are placed by design-canvas rectangles that
 * are mapped to local bounds on each resize. The "compEnabled" attachment greys out the knob and
 * Phat toggle while the compressor is off. The panel colour comes from the processor and is
 * reapplied, together with the Phat icons, whenever the colours change.
 */
#include "product/editor/CompressorComponent.h"

#include "product/editor/DesignCanvas.h"
#include "product/editor/ModulatedKnobControl.h"
#include "product/editor/PanelColours.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

CompressorComponent::CompressorComponent (PluginAudioProcessor& p)
    : processor (p),
      enableToggle (p, "compEnabled", "C o m p", {}, {}),
      amountKnob (p, "compAmount", juce::Slider::RotaryVerticalDrag, "amnt")
{
    // Opaque is valid because paint fills every pixel with backgroundColour.
    setOpaque (true);

    const auto mainColour = getPanelMainColour (p);

    amountKnob.setColour (juce::Slider::thumbColourId, mainColour);
    setUpKnobSlider (*amountKnob.slider);
    addAndMakeVisible (amountKnob);

    enableToggle.button->getProperties().set ("cat", 2);
    enableToggle.setColour (juce::Slider::thumbColourId, mainColour);
    addAndMakeVisible (enableToggle);

    const auto phatTooltip = juce::translate ("Enable Phat Mode for extra character");
    phatControl = std::make_unique<vm::pluginCore::PluginToggleControl> (
        p, "compPhat",
        new vm::pluginCore::ComponentIgnoringRightButton<juce::DrawableButton> (juce::String(),
                                                                               juce::DrawableButton::ImageOnButtonBackground),
        phatTooltip, phatTooltip);
    addAndMakeVisible (*phatControl);

    // Runs only after phatControl is created, since it dereferences it.
    updatePhatImages();

    const auto toggleTooltip = juce::translate ("Enable or disable the compressor");
    enableToggle.setTooltips (toggleTooltip, toggleTooltip);
    amountKnob.slider->setTooltip (juce::translate ("Sets the compression strength"));

    enabledParameter = dynamic_cast<juce::AudioParameterBool*> (p.parameters.getParameter ("compEnabled"));
    // The callback touches phatControl, so it must be attached after phatControl exists; any value
    // of 0.5 or above counts as enabled.
    enableAttachment = p.makeParameterAttachment ("compEnabled", [this] (float value)
    {
        const auto enabled = value >= 0.5f;
        amountKnob.setEnabled (enabled);
        phatControl->setEnabled (enabled);
    });
}

CompressorComponent::~CompressorComponent() = default;

//==============================================================================
void CompressorComponent::updatePhatImages()
{
    // If the button is not a DrawableButton, the images are left unchanged.
    auto* button = dynamic_cast<juce::DrawableButton*> (phatControl->button.get());
    if (button == nullptr)
        return;

    juce::Path disc;
    disc.addEllipse (0.0f, 0.0f, 1.0f, 1.0f);
    // A unit disc is drawn in the track colour and the thumb colour for the two toggle states.
    setIconToggleImages (*button, disc, findColour (juce::Slider::trackColourId), findColour (juce::Slider::thumbColourId));
}

void CompressorComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void CompressorComponent::resized()
{
    setDesignBounds (enableToggle, { 2144, 740, 300, 60 });
    setDesignBounds (amountKnob, { 2174, 816, 250, 250 });

    // The Phat disc: a square as high as its canvas row, centred horizontally in it.
    const auto area = designToLocalBounds (*phatControl, { 2174, 1066, 250, 40 });
    // For example, an area 250 wide and 40 high at x 100 gives a 40-by-40 square at x 100 + (250 -
    // 40) / 2 = 205.
    phatControl->setBounds (area.getX() + (area.getWidth() - area.getHeight()) / 2, area.getY(),
                            area.getHeight(), area.getHeight());
}

void CompressorComponent::colourChanged()
{
    // Re-reads the panel colour so theme changes reach the knob, the toggle and the Phat images.
    const auto mainColour = getPanelMainColour (processor);
    amountKnob.setColour (juce::Slider::thumbColourId, mainColour);
    enableToggle.setColour (juce::Slider::thumbColourId, mainColour);
    updatePhatImages();
}

} // namespace vm::Brolt2
