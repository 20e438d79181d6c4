#pragma once

#include "framework/controls/PluginSliderControl.h"
#include "framework/controls/TabAttachment.h"

#include <array>
#include <memory>

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The modulation panel: for each of the five modulated targets (drive, crush, downsample, filter frequency,
    filter resonance) a small knob for its modulation depth and, under it, two source buttons in the LFO A
    and LFO B colours that choose the modulating LFO as one undoable gesture. Each depth knob takes the
    colour of its chosen LFO; the two filter targets are disabled while the filter is off.
    Message thread only. */
class ModDepthComponent : public juce::Component
{
public:
    static constexpr int numTargets = 5;

    explicit ModDepthComponent (PluginAudioProcessor& processor);
    ~ModDepthComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    //==============================================================================
    PluginAudioProcessor& processor;
    juce::Label titleLabel;
    std::array<vm::pluginCore::PluginSliderControl, numTargets> depthControls;
    /** Per target, the LFO A button then the LFO B button. */
    std::array<juce::ToggleButton, 2 * numTargets> sourceButtons;

private:
    juce::Colour getLfoColour (bool lfoB) const;
    void updateDepthColour (int target, float sourceValue);

    std::unique_ptr<juce::ParameterAttachment> filterEnabledAttachment;
    std::array<std::unique_ptr<juce::ParameterAttachment>, numTargets> sourceAttachments;
    std::array<std::unique_ptr<vm::pluginCore::TabAttachment>, numTargets> sourceTabAttachments;

public:
    juce::Colour backgroundColour { 0xff171616 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModDepthComponent)
};

} // namespace vm::Brolt2
