/*
 * Turns frequency values into display text and back for the host's parameter attributes: filter
 * frequencies carry "Hz" or "k" with a precision that shrinks as values grow, and LFO rates carry
 * no unit.
 */
#include "FreqParamFormat.h"

#include "framework/compat/JuceCompat.h"
#include "framework/processor/ParameterAttributes.h"

#include <cmath>

namespace vm::Brolt2::FreqParamFormat
{

using vm::pluginCore::toFixed;

juce::String frequencyToText (float x)
{
    // The rounded value picks the unit, so 999.6 already shows in "k"; below 10k it gets two
    // decimals, below 20k one (15000 gives "15.0k"), and from 20k up the plain float text.
    if (std::nearbyint ((double) x) >= 1000.0)
    {
        const float k = x * 0.001f;

        if (k < 10.0f)
            return toFixed (k, 2) + "k";

        if (k < 20.0f)
            return toFixed (k, 1) + "k";

        return juce::String (k) + "k";
    }

    // Below 1000, values from 21 up show as whole hertz, a value near 20 keeps its plain text and
    // the rest get two decimals.
    if (x >= 21.0f)
        return vm::pluginCore::toRoundedInteger (x) + "Hz";

    if (vm::compat::approximatelyEqual (x, 20.0f))
        return juce::String (x) + "Hz";

    return toFixed (x, 2) + "Hz";
}

float textToFrequency (const juce::String& text)
{
    const auto cleaned = text.trim().toLowerCase().replaceCharacter (',', '.');
    // Only digits and dots are read, then a "khz" anywhere or a trailing "k" multiplies by 1000:
    // "1,5k" gives 1500, "440 Hz" gives 440.
    const auto number = vm::pluginCore::readPlainDecimal (cleaned.retainCharacters ("0123456789."));

    if (cleaned.contains ("khz"))
        return number * 1000.0f;

    if (cleaned.isNotEmpty() && cleaned.getLastCharacter() == 'k')
        return number * 1000.0f;

    return number;
}

juce::String lfoFrequencyToText (float x, float wholeValue)
{
    if (vm::compat::approximatelyEqual (x, wholeValue))
        return vm::pluginCore::toRoundedInteger (x);

    if (x <= 0.0001f)
        return "0";

    // substring(1) drops the leading zero, so 0.0005 shows as ".0005".
    if (x <= 0.001f)
        return toFixed (x, 4).substring (1);

    if (x <= 0.01f)
        return toFixed (x, 3).substring (1);

    return toFixed (x, 2);
}

juce::AudioParameterFloatAttributes makeAttributes()
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([] (float value, int) { return frequencyToText (value); })
        .withValueFromStringFunction ([] (const juce::String& text) { return textToFrequency (text); });
}

juce::AudioParameterFloatAttributes getLfoFreqParameterAttributes (float wholeValue)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([wholeValue] (float value, int) { return lfoFrequencyToText (value, wholeValue); })
        .withValueFromStringFunction ([] (const juce::String& text) { return vm::pluginCore::readPlainDecimal (text); });
}

} // namespace vm::Brolt2::FreqParamFormat
