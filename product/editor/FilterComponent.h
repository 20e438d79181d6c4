#pragma once

#include "framework/controls/AnimatedFilledPathButton.h"
#include "framework/controls/PluginToggleControl.h"
#include "framework/controls/TabAttachment.h"
#include "product/editor/FilterPositionTabComponent.h"
#include "product/editor/ModulatedKnobControl.h"

#include <array>
#include <memory>
#include <vector>

namespace vm::Brolt2
{

/** The filter section of the main panel: the title toggle "F i l t e r" ("filterEnabled"), four icon buttons
    choosing "filterType" (low-pass, band-pass, high-pass, comb), the cutoff and resonance knobs with their
    modulation display, and the In/Out position tabs. While the filter is off, every control but the title
    toggle is disabled. Children are placed on the design canvas. Message thread only. */
class FilterComponent : public juce::Component
{
public:
    explicit FilterComponent (PluginAudioProcessor& processor);
    ~FilterComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    //==============================================================================
    PluginAudioProcessor& processor;
    std::unique_ptr<juce::ParameterAttachment> enableAttachment;
    juce::AudioParameterBool* enabledParameter = nullptr;
    vm::pluginCore::PluginToggleControl enableToggle;
    ModulatedKnobControl freqKnob;
    ModulatedKnobControl resKnob;
    std::array<juce::Path, 4> typeIconPaths;
    std::vector<std::unique_ptr<vm::pluginCore::AnimatedFilledPathButton>> typeButtons;
    juce::AudioParameterChoice* typeParameter = nullptr;
    std::unique_ptr<vm::pluginCore::TabAttachment> typeAttachment;
    FilterPositionTabComponent positionTabs;
    juce::Colour backgroundColour { 0xff171616 };

private:
    void setControlsEnabled (bool enabled);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComponent)
};

} // namespace vm::Brolt2
