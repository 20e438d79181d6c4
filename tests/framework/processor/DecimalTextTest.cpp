/*
 * Checks readDecimal, which turns text or a juce::var into a double. Ordinary numbers, leading
 * spaces, trailing text and non-numbers read as the toolkit's own parser reads them. Exponents too
 * long for that parser end as infinity or zero, depending on their sign and the mantissa's sign.
 */
#include "framework/processor/DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using vm::pluginCore::readDecimal;

constexpr auto inf = std::numeric_limits<double>::infinity();

TEST (DecimalText, ReadsNumbersAsTheToolkitDoesAndLongExponentsAsTheirLimit)
{
    struct Case { const char* text; double expected; };

    for (const auto& c : { Case { "2.5", 2.5 },                 Case { "  -3e2 dB", -300.0 },
                           Case { "+1.5e-3", 0.0015 },           Case { "abc", 0.0 },
                           Case { "", 0.0 },                     Case { "1e+0000000000003", 1000.0 },
                           Case { "1e999", inf },                Case { "-inf", -inf },
                           // Exponents of ten digits and more: past a double's range either way.
                           Case { "1e4444444444", inf },         Case { "-7.25E+99999999999999", -inf },
                           Case { "1e-4444444444", 0.0 },        Case { "0e-99999999999", 0.0 },
                           Case { ".5e12345678901234x", inf },   Case { "e12345678901", 0.0 } })
    {
        // The text is streamed into the failure message, so a failing row names itself.
        EXPECT_EQ (readDecimal (juce::String (c.text)), c.expected) << c.text;
    }

    // NaN compares unequal to everything, so it cannot sit in the table above.
    EXPECT_TRUE (std::isnan (readDecimal (juce::String ("nan"))));
    // Negative zero equals 0.0 under EXPECT_EQ, so the sign of the underflowed result needs its
    // own check.
    EXPECT_TRUE (std::signbit (readDecimal (juce::String ("-1e-4444444444"))));

    // The toolkit reads a zero with an exponent past the range ("0e999") as infinity; a long one reads alike.
    EXPECT_EQ (readDecimal (juce::String ("0e99999999999")), juce::String ("0e999").getDoubleValue());
}

TEST (DecimalText, ReadsStoredValuesOfAnyKind)
{
    EXPECT_EQ (readDecimal (juce::var (3)), 3.0);
    EXPECT_EQ (readDecimal (juce::var (0.25)), 0.25);
    EXPECT_EQ (readDecimal (juce::var ("12.5")), 12.5);
    EXPECT_EQ (readDecimal (juce::var ("9e9999999999")), inf);
    EXPECT_EQ (readDecimal (juce::var()), 0.0);
}

} // namespace
