/*
 * Builds the footer's oversampling control: a caption label and a combo box bound to the
 * "oversampling" parameter, both carrying the same translated tooltip. The constructor styles and
 * adds the two children, and resized places the caption on the left and the box in the space after
 * it.
 */
#include "product/editor/OversamplingControlComponent.h"

#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

OversamplingControlComponent::OversamplingControlComponent (PluginAudioProcessor& processor)
    : comboControl (processor, "oversampling")
{
    auto& box = comboControl.comboBox;
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff1e1e1e));
    box.setColour (juce::ComboBox::textColourId, juce::Colours::lightgrey.darker (0.2f));
    box.setJustificationType (juce::Justification::centredLeft);

    const auto tooltip = TRANS ("Drive Oversample");
    label.setTooltip (tooltip);
    box.setTooltip (tooltip);

    label.setColour (juce::Label::textColourId, juce::Colours::lightgrey.darker (0.5f));
    label.setJustificationType (juce::Justification::centredRight);

    addAndMakeVisible (label);
    addAndMakeVisible (comboControl);
}

OversamplingControlComponent::~OversamplingControlComponent() = default;

void OversamplingControlComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // For example, w = 200 and h = 30 give a caption 140 wide, rest 60, margin and gap 6, and the
    // box at x 146, y 6, 54 x 18.
    const auto labelWidth = juce::jmin (w, (int) ((float) w * 0.7f));
    label.setBounds (0, 0, labelWidth, h);

    const auto rest = w - labelWidth;
    const auto margin = (int) ((float) h * 0.2f);
    const auto gap = juce::jmin (rest, margin);
    // The jmax calls keep the box's width and height at zero or more when the component is too
    // narrow or too short for its margins.
    comboControl.setBounds (labelWidth + gap, margin, juce::jmax (0, rest - gap), juce::jmax (0, h - 2 * margin));
}

} // namespace vm::Brolt2
