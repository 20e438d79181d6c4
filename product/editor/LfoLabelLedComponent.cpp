/*
 * Builds one LFO's strip of letter button, depth knob and LED, and maps the LFO's output onto the
 * LED. A parameter attachment keeps depthFactor in step with the depth parameter. The panel polls
 * updateLeds, which turns each channel's output into a level, and segmentColourFor blends from
 * background to LFO colour by that level. A mouse listener on the component itself catches presses
 * on every child, so one onClick covers the whole strip.
 */
#include "product/editor/LfoLabelLedComponent.h"

#include "framework/processor/PluginProcessor.h"
#include "product/editor/ModulatedKnobControl.h"
#include "product/engine/StereoComplexLFO.h"

namespace vm::Brolt2
{

LfoLabelLedComponent::LfoLabelLedComponent (vm::pluginCore::PluginProcessor& processor, const juce::String& name,
                                            const Brolt2Params::LfoParams& params, juce::Colour colour)
    : letterButton (name),
      depthKnob (processor, params.depth.getParamID(), juce::Slider::RotaryVerticalDrag, juce::String()),
      lfoColour (colour)
{
    setOpaque (true);
    // The strip itself takes no clicks but its children do; their presses still reach mouseDown
    // through the listener added at the end of the constructor.
    setInterceptsMouseClicks (false, true);

    // The depth is read as a percentage: 50 gives a factor of 0.5.
    depthAttachment = processor.makeParameterAttachment (params.depth.getParamID(),
                                                         [this] (float value) { depthFactor = value * 0.01f; });

    letterButton.setTriggeredOnMouseDown (true);
    letterButton.setColour (juce::TextButton::buttonColourId, backgroundColour.brighter (0.05f));
    letterButton.setColour (juce::TextButton::buttonOnColourId, lfoColour);
    letterButton.setColour (juce::TextButton::textColourOnId, backgroundColour);
    letterButton.setColour (juce::TextButton::textColourOffId, lfoColour);

    // The outline colour is read when the popup appears, so a later setLfoColour reaches it with
    // no further setup.
    depthKnob.slider->onValuePopupShown = [this] (juce::BubbleComponent& bubble)
    {
        bubble.setColour (juce::BubbleComponent::outlineColourId, lfoColour);
    };

    addAndMakeVisible (depthKnob);
    addAndMakeVisible (letterButton);
    addAndMakeVisible (led);

    setUpKnobSlider (*depthKnob.slider);
    depthKnob.setColour (juce::Slider::thumbColourId, colour);
    depthKnob.slider->setTooltip (juce::translate ("LFO " + name + " Global Depth"));
    depthKnob.slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    depthKnob.slider->getProperties().set ("filled", true);
    depthKnob.slider->setTextBoxIsEditable (false);

    led.backgroundColour = backgroundColour;
    led.setTooltip (juce::translate ("LED indicating the LFO output state"));

    // Listens to its own and all nested children's mouse events, so a press on the knob or LED
    // also calls mouseDown.
    addMouseListener (this, true);
}

LfoLabelLedComponent::~LfoLabelLedComponent()
{
    removeMouseListener (this);
}

//==============================================================================
void LfoLabelLedComponent::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void LfoLabelLedComponent::parentHierarchyChanged()
{
    // Set here rather than in the constructor because the top-level component changes with the
    // hierarchy; the popup hides 2000 ms after hovering.
    depthKnob.slider->setPopupDisplayEnabled (true, true, getTopLevelComponent(), 2000);
}

void LfoLabelLedComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void LfoLabelLedComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Example with w = 100 and h = 40: the button gets 45, the knob 38 of the remaining 55, and
    // the LED 17. With dx = 2 and dy = 4 the knob is 34 × 32 at (47, 4), and the LED is 17 × 17 at
    // (83, 11).
    const auto buttonWidth = juce::jmin (w, (int) ((float) w * 0.45f));
    letterButton.setBounds (0, 0, buttonWidth, h);

    const auto rest = w - buttonWidth;
    const auto knobWidth = juce::jmin (rest, (int) ((float) rest * 0.7f));
    const auto ledWidth = rest - knobWidth;

    const auto dx = (int) ((float) ledWidth * 0.15f);
    const auto dy = (int) ((float) h * 0.1f);
    depthKnob.setBounds (buttonWidth + dx, dy, juce::jmax (0, knobWidth - 2 * dx), juce::jmax (0, h - 2 * dy));

    const auto side = juce::jmin (h, ledWidth);
    led.setBounds (buttonWidth + knobWidth + (ledWidth - side) / 2, (h - side) / 2, side, side);
}

//==============================================================================
juce::Colour LfoLabelLedComponent::segmentColourFor (float level) const
{
    // A level of 0 gives the background colour and 1 gives the full LFO colour.
    return backgroundColour.interpolatedWith (lfoColour, level);
}

void LfoLabelLedComponent::setLfoColour (juce::Colour colour)
{
    lfoColour = colour;
    letterButton.setColour (juce::TextButton::buttonOnColourId, colour);
    letterButton.setColour (juce::TextButton::textColourOffId, colour);
    depthKnob.setColour (juce::Slider::thumbColourId, colour);

    // Reapplies the stored levels in the new colour, because updateLeds only sets a colour when
    // the level moves.
    for (int channel = 0; channel < 2; ++channel)
        led.setSegmentColour (channel, segmentColourFor (ledLevels[channel]));

    repaint();
}

void LfoLabelLedComponent::updateLeds (const StereoComplexLFO& lfo)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        // At 20 Hz or above the level is 1. Below that it is 1 minus the output, with the output
        // floored at 0.001, so a negative output gives 0.999. For example, an output of 0.25 at 50
        // % depth gives 0.75 × 0.5 = 0.375.
        auto level = lfo.getFrequency() >= 20.0f ? 1.0f
                                                 : 1.0f - juce::jmax (lfo.getCurrentValue (channel), 0.001f);
        level *= depthFactor;

        // Moves of 0.01 or less are dropped, which spares setSegmentColour and repaints.
        if (std::abs (level - ledLevels[channel]) > 0.01f)
        {
            ledLevels[channel] = level;
            led.setSegmentColour (channel, segmentColourFor (level));
        }
    }
}

} // namespace vm::Brolt2
