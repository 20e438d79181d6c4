#pragma once

#include "framework/controls/PluginComboBoxControl.h"

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The drive stage's oversampling choice in the footer: a right-aligned caption "drive os :" over the left
    70 % and the combo box on "oversampling" after it, inset by 20 % of the height. Message thread only. */
class OversamplingControlComponent : public juce::Component
{
public:
    explicit OversamplingControlComponent (PluginAudioProcessor& processor);
    ~OversamplingControlComponent() override;

    void resized() override;

    vm::pluginCore::PluginComboBoxControl comboControl;
    juce::Label label { {}, "drive os :" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversamplingControlComponent)
};

} // namespace vm::Brolt2
