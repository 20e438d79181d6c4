#include "framework/compat/JuceCompat.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
/** An embedded font and what its tables say, in font units: the horizontal header's ascender and descender
    and the capital height; then its family and style. */
struct EmbeddedFontCase
{
    const char* name;
    const char* data;
    int size;
    float ascender, descender, capHeight;
    const char* family;
    const char* style;
};

const EmbeddedFontCase embeddedFonts[] = {
    { "Montserrat Regular", BinaryData::MontserratRegular_ttf, BinaryData::MontserratRegular_ttfSize, 968.0f, -251.0f, 700.0f, "Montserrat", "Regular" },
    { "Barlow Regular", BinaryData::BarlowRegular_ttf, BinaryData::BarlowRegular_ttfSize, 1000.0f, -200.0f, 700.0f, "Barlow", "Regular" },
    { "Barlow Bold", BinaryData::BarlowBold_ttf, BinaryData::BarlowBold_ttfSize, 1000.0f, -200.0f, 700.0f, "Barlow", "Bold" },
    { "Barlow SemiBold", BinaryData::BarlowSemiBold_ttf, BinaryData::BarlowSemiBold_ttfSize, 1000.0f, -200.0f, 700.0f, "Barlow", "SemiBold" },
    { "Azeret Mono Light", BinaryData::AzeretMonoLight_ttf, BinaryData::AzeretMonoLight_ttfSize, 937.0f, -230.0f, 698.0f, "Azeret Mono", "Light" },
};

// A font of height h is drawn so that the ascender plus descender span h pixels, on every platform: the look
// is laid out in those heights. (On Windows JUCE 7 alone would span the fonts' taller Windows heights.)
TEST (PortableTypeface, EmbeddedFontsSpanTheirHeaderHeightAtTheAskedHeight)
{
    constexpr float height = 100.0f;

    for (const auto& c : embeddedFonts)
    {
        SCOPED_TRACE (c.name);
        const auto font = vm::compat::fontFromData (c.data, (size_t) c.size, height);
        const auto span = c.ascender - c.descender;

        EXPECT_NEAR (font.getAscent(), height * c.ascender / span, 0.01f);
        EXPECT_NEAR (font.getDescent(), -height * c.descender / span, 0.01f);

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "H", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        EXPECT_NEAR (outline.getBounds().getHeight(), height * c.capHeight / span, 0.5f);
        EXPECT_NEAR (outline.getBounds().getBottom(), 0.0f, 0.5f) << "standing on the baseline";
        EXPECT_GT (font.getStringWidthFloat ("HH"), outline.getBounds().getWidth() * 2.0f);
    }
}

TEST (PortableTypeface, ReadsHeightsOnlyFromWholeFontTables)
{
    const auto& montserrat = embeddedFonts[0];
    float scale = 0.0f, ascent = 0.0f;

    ASSERT_TRUE (vm::compat::PortableTypeface::readHeights (montserrat.data, (size_t) montserrat.size, scale, ascent));
    EXPECT_NEAR (scale, (1109.0f + 453.0f) / (968.0f + 251.0f), 1.0e-5f) << "Windows height over header height";
    EXPECT_NEAR (ascent, 968.0f / (968.0f + 251.0f), 1.0e-5f);

    const char notAFont[] = "this is not a font file at all, just text";
    EXPECT_FALSE (vm::compat::PortableTypeface::readHeights (notAFont, sizeof (notAFont), scale, ascent));
    EXPECT_FALSE (vm::compat::PortableTypeface::readHeights (montserrat.data, 200, scale, ascent)) << "cut off";
    EXPECT_FALSE (vm::compat::PortableTypeface::readHeights (nullptr, 0, scale, ascent));
}

// The same family and style on every platform (JUCE 7 on Windows would name the typefaces after the fonts'
// full names, "Barlow SemiBold" without a style), read from the fonts' naming tables.
TEST (PortableTypeface, EmbeddedFontsAreNamedByFamilyAndStyle)
{
    for (const auto& c : embeddedFonts)
    {
        SCOPED_TRACE (c.name);
        juce::String family, style;
        ASSERT_TRUE (vm::compat::PortableTypeface::readNames (c.data, (size_t) c.size, family, style));
        EXPECT_EQ (family, c.family);
        EXPECT_EQ (style, c.style);

        const auto font = vm::compat::fontFromData (c.data, (size_t) c.size);
        EXPECT_EQ (font.getTypefaceName(), c.family);
        EXPECT_EQ (font.getTypefaceStyle(), c.style);
    }

    juce::String family, style;
    const char notAFont[] = "this is not a font file at all, just text";
    EXPECT_FALSE (vm::compat::PortableTypeface::readNames (notAFont, sizeof (notAFont), family, style));
    EXPECT_FALSE (vm::compat::PortableTypeface::readNames (embeddedFonts[0].data, 200, family, style)) << "cut off";
    EXPECT_FALSE (vm::compat::PortableTypeface::readNames (nullptr, 0, family, style));
}
} // namespace
