#pragma once

#include "AttachedParamsControlBase.h"

#include <memory>

namespace vm::pluginCore
{

/** Binds two parameters to the minimum and maximum thumbs of a two-value slider.

    The slider takes its range and its text conversions from the first parameter, so both thumbs show and
    parse values the first parameter's way. Moving one thumb past the other nudges it, and the nudged value
    is written back to its parameter. Presses with the right button change nothing.

    No control of this product uses it; it keeps its original lock-based design (see
    AttachedParamsControlBase). Message thread, except for the parameter notifications. */
class TwoValueSliderAttachment
{
public:
    TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::StringArray& parameterIds,
                              juce::Slider& slider);
    ~TwoValueSliderAttachment();

    class Pimpl;

private:
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwoValueSliderAttachment)
};

} // namespace vm::pluginCore
