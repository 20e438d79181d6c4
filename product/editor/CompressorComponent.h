#pragma once

#include "framework/controls/PluginSliderControl.h"
#include "framework/controls/PluginToggleControl.h"

#include <memory>

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The compressor section of the main panel: the title toggle "C o m p" ("compEnabled"), the amount knob
    "amnt" ("compAmount") and a disc-shaped Phat toggle ("compPhat") under it. While the compressor is off,
    the knob and the Phat toggle are disabled. Children are placed on the design canvas. Message thread only. */
class CompressorComponent : public juce::Component
{
public:
    explicit CompressorComponent (PluginAudioProcessor& processor);
    ~CompressorComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    //==============================================================================
    PluginAudioProcessor& processor;
    std::unique_ptr<juce::ParameterAttachment> enableAttachment;
    juce::AudioParameterBool* enabledParameter = nullptr;
    vm::pluginCore::PluginToggleControl enableToggle;
    vm::pluginCore::PluginSliderControl amountKnob;
    std::unique_ptr<vm::pluginCore::PluginToggleControl> phatControl;
    juce::Colour backgroundColour { 0xff171616 };

private:
    void updatePhatImages();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorComponent)
};

} // namespace vm::Brolt2
