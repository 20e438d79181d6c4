#pragma once

#include "framework/controls/TabAttachment.h"

#include <memory>
#include <vector>

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** Two stacked text tabs that place the filter before ("In", top) or after ("Out", bottom) the distortion,
    bound to "filterPosition" as one undoable gesture per click. The tabs switch on mouse press. Without a
    "filterPosition" parameter the component stays empty. Message thread only. */
class FilterPositionTabComponent : public juce::Component
{
public:
    explicit FilterPositionTabComponent (PluginAudioProcessor& processor);
    ~FilterPositionTabComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    PluginAudioProcessor& processor;
    std::vector<std::unique_ptr<juce::TextButton>> tabButtons;
    std::unique_ptr<vm::pluginCore::TabAttachment> tabAttachment;
    juce::Colour backgroundColour { 0xff171616 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterPositionTabComponent)
};

} // namespace vm::Brolt2
