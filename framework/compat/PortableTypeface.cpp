#include "framework/compat/PortableTypeface.h"

namespace vm::compat
{

namespace
{
    /** A font table's start and length, found in the font's table directory; {} when missing or cut off. */
    juce::Range<size_t> findTable (const juce::uint8* font, size_t size, const char* tag)
    {
        if (size < 12)
            return {};

        const auto numTables = (size_t) juce::ByteOrder::bigEndianShort (font + 4);

        for (size_t i = 0; i < numTables && 12 + 16 * (i + 1) <= size; ++i)
        {
            const auto* entry = font + 12 + 16 * i;
            if (std::memcmp (entry, tag, 4) != 0)
                continue;

            const auto start = (size_t) juce::ByteOrder::bigEndianInt (entry + 8);
            const auto length = (size_t) juce::ByteOrder::bigEndianInt (entry + 12);
            return start <= size && length <= size - start ? juce::Range<size_t> (start, start + length) : juce::Range<size_t>();
        }

        return {};
    }
}

bool PortableTypeface::readHeights (const void* data, size_t numBytes, float& windowsToPortable, float& portableAscent)
{
    const auto* font = static_cast<const juce::uint8*> (data);
    const auto hhea = findTable (font, numBytes, "hhea");
    const auto os2 = findTable (font, numBytes, "OS/2");

    if (font == nullptr || hhea.getLength() < 8 || os2.getLength() < 78)
        return false;

    const auto ascender = (float) (juce::int16) juce::ByteOrder::bigEndianShort (font + hhea.getStart() + 4);
    const auto descender = (float) (juce::int16) juce::ByteOrder::bigEndianShort (font + hhea.getStart() + 6);
    const auto winAscent = (float) juce::ByteOrder::bigEndianShort (font + os2.getStart() + 74);
    const auto winDescent = (float) juce::ByteOrder::bigEndianShort (font + os2.getStart() + 76);

    const auto portableHeight = ascender - descender;
    const auto windowsHeight = winAscent + winDescent;
    if (ascender <= 0.0f || portableHeight <= 0.0f || windowsHeight <= 0.0f)
        return false;

    windowsToPortable = windowsHeight / portableHeight;
    portableAscent = ascender / portableHeight;
    return true;
}

juce::Typeface::Ptr PortableTypeface::createFromData (const void* data, size_t numBytes)
{
    auto platformTypeface = juce::Typeface::createSystemTypefaceFor (data, numBytes);

   #if JUCE_WINDOWS
    float scale = 1.0f, ascent = 0.0f;
    if (platformTypeface != nullptr && readHeights (data, numBytes, scale, ascent))
        return new PortableTypeface (platformTypeface, scale, ascent);
   #endif

    return platformTypeface;
}

PortableTypeface::PortableTypeface (juce::Typeface::Ptr platformTypeface, float scaleToUse, float ascentToUse)
    : juce::Typeface (platformTypeface->getName(), platformTypeface->getStyle()),
      platform (std::move (platformTypeface)),
      scale (scaleToUse),
      ascent (ascentToUse)
{
}

float PortableTypeface::getStringWidth (const juce::String& text)
{
    return platform->getStringWidth (text) * scale;
}

void PortableTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    platform->getGlyphPositions (text, glyphs, xOffsets);

    for (auto& x : xOffsets)
        x *= scale;
}

bool PortableTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    if (! platform->getOutlineForGlyph (glyphNumber, path))
        return false;

    path.applyTransform (juce::AffineTransform::scale (scale));
    return true;
}

} // namespace vm::compat
