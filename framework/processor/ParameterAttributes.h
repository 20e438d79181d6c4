#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** Float attributes that show the value with n decimals (halves to even when n is 0) and read a
    plain decimal number back. */
juce::AudioParameterFloatAttributes getFloatParameterAttributesWithNDecimals (int numDecimals);

/** Bool attributes with the two given texts; "1" or the exact true text read back as true. */
juce::AudioParameterBoolAttributes getBoolParameterAttributesWithText (const juce::String& falseText,
                                                                       const juce::String& trueText);

/** Float attributes for levels in dB: "-inf" at and below the floor, "0" near zero, else one decimal. */
juce::AudioParameterFloatAttributes getFloatParameterAttributesWithInfinityText (float floor);

/** The toolkit's reading of a text as a number: leading spaces skipped, optional sign, "inf" and "nan"
    understood, 0 for a text without a number. */
float readPlainDecimal (const juce::String& text);

/** A value fixed with d decimals, rounded to nearest. */
juce::String toFixed (float value, int decimals);

/** A value rounded to an integer, halves going to the even neighbour. */
juce::String toRoundedInteger (float value);

} // namespace vm::pluginCore
