#pragma once

#include "framework/controls/PluginSliderControl.h"
#include "product/editor/Led.h"
#include "product/processor/Brolt2Params.h"

#include <functional>
#include <memory>

namespace vm::pluginCore { class PluginProcessor; }

namespace vm::Brolt2
{

class StereoComplexLFO;

/** One LFO's letter button ("A" or "B"), its global depth knob and its output LED. A press anywhere on it
    (button, knob or LED) calls onClick, with which the LFO panel shows this LFO; the letter button has no
    action of its own and is lit by the panel.

    The LED shows the LFO's output scaled by its depth, per channel: a full-scale output darkens the segment
    to the background, an output of 0 lights it fully, and from 20 Hz upwards it stays lit at the depth's
    level rather than flicker. Message thread only; the LFO's values are atomics. */
class LfoLabelLedComponent : public juce::Component
{
public:
    LfoLabelLedComponent (vm::pluginCore::PluginProcessor& processor, const juce::String& name,
                          const Brolt2Params::LfoParams& params, juce::Colour colour);
    ~LfoLabelLedComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Takes a new LFO colour for the button, the knob and the LED. */
    void setLfoColour (juce::Colour colour);

    /** Refreshes both LED segments from the LFO's published output. */
    void updateLeds (const StereoComplexLFO& lfo);

    //==============================================================================
    std::function<void()> onClick;
    float ledLevels[2] { 0.0f, 0.0f };
    Led led;
    juce::TextButton letterButton;
    float depthFactor = 1.0f;
    std::unique_ptr<juce::ParameterAttachment> depthAttachment;
    vm::pluginCore::PluginSliderControl depthKnob;
    juce::Colour lfoColour;
    const juce::Colour backgroundColour { 0xff171616 };

private:
    juce::Colour segmentColourFor (float level) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoLabelLedComponent)
};

} // namespace vm::Brolt2
