/*
 * Builds the text conversions given to JUCE's parameter attributes. Float values are shown with a
 * fixed number of decimals, or as dB with "-inf" at and below a floor. Bool values are shown with
 * two given texts. A shared reader turns text back into a number.
 */
#include "ParameterAttributes.h"

#include "DecimalText.h"

#include <cfenv>
#include <cmath>

namespace vm::pluginCore
{

float readPlainDecimal (const juce::String& text)
{
    return (float) readDecimal (text.trimStart());
}

juce::String toFixed (float value, int decimals)
{
    return juce::String (value, decimals);
}

juce::String toRoundedInteger (float value)
{
    // nearbyint follows the current rounding mode, which is round-to-nearest-even unless someone changed it.
    const auto rounded = std::nearbyint ((double) value);
    return juce::String ((juce::int64) rounded);
}

juce::AudioParameterFloatAttributes getFloatParameterAttributesWithNDecimals (int numDecimals)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([numDecimals] (float value, int maxLength)
        {
            if (numDecimals <= 0)
                return toRoundedInteger (value);

            // maxLength caps the number of decimals, not characters. Example: with numDecimals 3
            // and maxLength 2, 1.2345 shows as "1.23". A maxLength of 0 or less leaves numDecimals
            // in force.
            const auto decimals = (maxLength > 0 && maxLength < numDecimals) ? maxLength : numDecimals;
            return toFixed (value, decimals);
        })
        .withValueFromStringFunction ([] (const juce::String& text) { return readPlainDecimal (text); });
}

juce::AudioParameterBoolAttributes getBoolParameterAttributesWithText (const juce::String& falseText,
                                                                       const juce::String& trueText)
{
    return juce::AudioParameterBoolAttributes()
        .withStringFromValueFunction ([falseText, trueText] (bool value, int) { return value ? trueText : falseText; })
        .withValueFromStringFunction ([trueText] (const juce::String& text) { return text == trueText || text == "1"; });
}

juce::AudioParameterFloatAttributes getFloatParameterAttributesWithInfinityText (float floor)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([floor] (float value, int) -> juce::String
        {
            // Example: with floor -60, both -60 and -70 show "-inf". A value within 1e-8 of zero
            // shows "0" rather than a fixed decimal.
            if (value <= floor)
                return "-inf";

            if (std::abs (value) <= 1.0e-8f)
                return "0";

            return toFixed (value, 1);
        })
        .withValueFromStringFunction ([] (const juce::String& text) { return readPlainDecimal (text); });
}

} // namespace vm::pluginCore
