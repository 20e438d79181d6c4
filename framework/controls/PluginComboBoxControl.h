#pragma once

#include "ComboBoxAttachment.h"
#include "ComponentIgnoringRightButton.h"

#include <memory>

namespace vm::pluginCore
{

class PluginProcessor;

/** A combo box bound by id to one choice parameter, listing its non-blank choice names as items 1, 2, ...
    The box carries the parameter id as its component id. An id that names no choice parameter leaves the
    control empty, without its box. Neither the control nor the box takes keyboard focus. Message thread only. */
class PluginComboBoxControl : public juce::Component
{
public:
    PluginComboBoxControl (PluginProcessor& processor, const juce::String& parameterId);
    ~PluginComboBoxControl() override;

    void resized() override;

    ComponentIgnoringRightButton<juce::ComboBox> comboBox { juce::String() };
    std::unique_ptr<ComboBoxAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginComboBoxControl)
};

} // namespace vm::pluginCore
