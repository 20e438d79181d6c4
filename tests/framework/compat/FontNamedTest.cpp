#include "framework/compat/JuceCompat.h"

#include <gtest/gtest.h>

namespace
{
TEST (FontNamed, FallsBackToAnInstalledTypefaceWhenTheNamedOneIsMissing)
{
    const auto installed = juce::Font::findAllTypefaceNames();

    const auto missing = vm::compat::fontNamed ("No Such Typeface 1234", 12.0f);
    EXPECT_FLOAT_EQ (missing.getHeight(), 12.0f);
    EXPECT_TRUE (installed.contains (missing.getTypefaceName())
                 || missing.getTypefaceName() == juce::Font::getDefaultSansSerifFontName());

    if (installed.contains ("DejaVu Sans"))
    {
        EXPECT_EQ (missing.getTypefaceName(), "DejaVu Sans");
    }

    // "arial" resolves to Arial where it is installed, else to the fallback; it always draws real glyphs.
    const auto arial = vm::compat::fontNamed ("arial", 12.0f);
    EXPECT_GT (arial.getStringWidthFloat ("W"), arial.getStringWidthFloat ("i"));
}
} // namespace
