#pragma once

#include "framework/editor/PluginEditor.h"
#include "framework/editor/PluginHeaderComponent.h"

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The product's editor on the framework base: the product's size limits (200 x 200 to 10000 x 10000) and
    aspect ratio (2.54), the framework header over the top 15 % of the height, and the toolkit's generic
    parameter list filling the rest until the product's own panels take its place. Message thread only. */
class PluginAudioProcessorEditor : public vm::pluginCore::PluginEditor
{
public:
    explicit PluginAudioProcessorEditor (PluginAudioProcessor& processorToEdit);
    ~PluginAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    SizeLimits getSizeLimits() override { return { 200, 200, 10000, 10000 }; }
    double getFixedAspectRatio() override { return 2.54; }

    vm::pluginCore::PluginHeaderComponent& getHeader() noexcept { return header; }

private:
    vm::pluginCore::PluginHeaderComponent header;
    juce::GenericAudioProcessorEditor parameterList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessorEditor)
};

} // namespace vm::Brolt2
