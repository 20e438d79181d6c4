/*
 * Parses text as juce::String::getDoubleValue does, but first scans past sign, digits and one
 * point to find an exponent; one longer than nine significant digits is rewritten as nine nines
 * before parsing.
 */
#include "DecimalText.h"

namespace vm::pluginCore
{

double readDecimal (const juce::String& text)
{
    // Walks the text as JUCE's reader does, to find the exponent's digits.
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    auto sawPoint = false;

    while (p.isDigit() || (*p == '.' && ! sawPoint))
    {
        sawPoint = sawPoint || *p == '.';
        ++p;
    }

    if (*p != 'e' && *p != 'E')
        return text.getDoubleValue();

    ++p;

    if (*p == '-' || *p == '+')
        ++p;

    // Leading zeros are skipped so "1e0000000005" counts one digit and goes straight to JUCE.
    while (*p == '0')
        ++p;

    const auto firstDigit = p;
    auto digits = 0;

    while (p.isDigit())
    {
        ++p;
        ++digits;
    }

    constexpr auto maxDigits = 9;

    if (digits <= maxDigits)
        return text.getDoubleValue();

    // "2e-12345678901x" becomes "2e-" + "999999999" + "x", which reads as 0.
    const auto head = juce::String (text.getCharPointer(), firstDigit);
    return (head + juce::String::repeatedString ("9", maxDigits) + juce::String (p)).getDoubleValue();
}

double readDecimal (const juce::var& value)
{
    return value.isString() ? readDecimal (value.toString()) : (double) value;
}

} // namespace vm::pluginCore
