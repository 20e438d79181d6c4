#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** A float parameter whose text entry never turns a non-number into a value.

    Text that reads as NaN or +inf changes nothing (the current value is kept); "-inf" and any other
    text that reads as minus infinity goes to the start of the range, so the "-inf" that the level
    parameters show reads back as their floor. Finite values are clamped by the range as usual. */
class FiniteFloatParameter : public juce::AudioParameterFloat
{
public:
    FiniteFloatParameter (const juce::ParameterID& parameterID,
                          const juce::String& parameterName,
                          juce::NormalisableRange<float> range,
                          float defaultValue,
                          const juce::AudioParameterFloatAttributes& attributes);

    float getValueForText (const juce::String& text) const override;

private:
    std::function<float (const juce::String&)> readText;
};

} // namespace vm::pluginCore
