#pragma once

#include <JuceHeader.h>

namespace vm::compat
{

/** A typeface read from embedded font data (TrueType or OpenType), measured the same on every platform:
    its height is the ascender plus descender of the font's horizontal header, as JUCE 8's portable metrics
    and JUCE 7's FreeType typefaces on Linux measure it.

    On Windows JUCE 7 reads embedded fonts through GDI, which measures them by the font's Windows ascent and
    descent: taller than the horizontal header's for most fonts (a third taller for Montserrat), so each text
    came out smaller than the look-and-feel asks for. There the GDI typeface is kept for its glyphs and
    kerning, and its outlines, widths and ascent are rescaled to the portable height. Elsewhere the platform's
    own typeface already measures so and is returned as it is. */
class PortableTypeface final : public juce::Typeface
{
public:
    /** The typeface of the font data, or nullptr when the data is not a font the platform can load. */
    static juce::Typeface::Ptr createFromData (const void* data, size_t numBytes);

    /** The factor from the font's Windows height (usWinAscent + usWinDescent) to its horizontal header's
        (ascender - descender), with the header's ascent as a share of that; false when the data lacks the
        tables or they are not sensible. */
    static bool readHeights (const void* data, size_t numBytes, float& windowsToPortable, float& portableAscent);

    /** The family and style names of the font data's naming table, as FreeType reports them on Linux: the
        typographic family and subfamily where the font has them (so "Barlow" and "SemiBold"), else the
        family and subfamily. JUCE 7 names a Windows typeface after the font's full name ("Barlow SemiBold",
        without a style); the portable typeface takes these names instead. False when the data has no
        readable naming table. */
    static bool readNames (const void* data, size_t numBytes, juce::String& family, juce::String& styleName);

    //==============================================================================
    float getAscent() const override                    { return ascent; }
    float getDescent() const override                   { return 1.0f - ascent; }
    float getHeightToPointsFactor() const override      { return ascent; }
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;

private:
    PortableTypeface (juce::Typeface::Ptr platformTypeface, const juce::String& family, const juce::String& styleName,
                      float scale, float ascent);

    juce::Typeface::Ptr platform;
    float scale = 1.0f, ascent = 0.8f;
};

} // namespace vm::compat
