/*
 * Reads typed parameter text through the attribute's own reader, or through readDecimal when the
 * attributes have none, and turns the reading into a normalised value so that a non-finite reading
 * never reaches the parameter.
 */
#include "FiniteFloatParameter.h"

#include "DecimalText.h"

#include <cmath>

namespace vm::pluginCore
{

FiniteFloatParameter::FiniteFloatParameter (const juce::ParameterID& parameterID,
                                            const juce::String& parameterName,
                                            juce::NormalisableRange<float> r,
                                            float defaultValue,
                                            const juce::AudioParameterFloatAttributes& attributes)
    : juce::AudioParameterFloat (parameterID, parameterName, r, defaultValue, attributes),
      readText (attributes.getValueFromStringFunction())
{
}

float FiniteFloatParameter::getValueForText (const juce::String& text) const
{
    const auto read = readText ? readText (text) : (float) readDecimal (text);

    // NaN or +inf returns the current value in normalised form, so the edit changes nothing.
    if (std::isnan (read) || (std::isinf (read) && read > 0.0f))
        return convertTo0to1 (get());

    // Only -inf is left here, and normalised 0 is the start of the range.
    if (std::isinf (read))
        return 0.0f;

    return convertTo0to1 (range.snapToLegalValue (read));
}

} // namespace vm::pluginCore
