/*
 * Reads font metrics and names straight from TrueType or OpenType bytes and, on Windows, wraps the
 * platform typeface so widths, glyph offsets and outlines are scaled by the ratio of the OS/2
 * Windows height to the hhea height. findTable locates a table in the directory; readHeights and
 * readNames parse the hhea, OS/2 and name tables; createFromData joins them. When the heights
 * cannot be read, or off Windows, the platform typeface is returned unchanged. Each overridden
 * method forwards to the wrapped typeface and multiplies by the one stored scale.
 */
#include "framework/compat/PortableTypeface.h"

namespace vm::compat
{

namespace
{
    /** A font table's start and length, found in the font's table directory; {} when missing or cut off. */
    juce::Range<size_t> findTable (const juce::uint8* font, size_t size, const char* tag)
    {
        // The offset table is 12 bytes with the table count at byte 4; each 16-byte directory
        // entry holds the tag, a checksum, the offset at 8 and the length at 12.
        if (size < 12)
            return {};

        const auto numTables = (size_t) juce::ByteOrder::bigEndianShort (font + 4);

        // The loop stops at the last entry wholly inside the data, so a count larger than the
        // bytes hold is cut short: with 44 bytes only entries 0 and 1 are read.
        for (size_t i = 0; i < numTables && 12 + 16 * (i + 1) <= size; ++i)
        {
            const auto* entry = font + 12 + 16 * i;
            if (std::memcmp (entry, tag, 4) != 0)
                continue;

            const auto start = (size_t) juce::ByteOrder::bigEndianInt (entry + 8);
            const auto length = (size_t) juce::ByteOrder::bigEndianInt (entry + 12);
            // Comparing length with size - start keeps start + length from overflowing; start 100,
            // length 50 in 120 bytes gives an empty range.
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

    // hhea's ascender and descender sit at bytes 4 and 6 (8 bytes needed), OS/2's usWinAscent and
    // usWinDescent at 74 and 76 (78 needed).
    if (font == nullptr || hhea.getLength() < 8 || os2.getLength() < 78)
        return false;

    // The hhea values are signed and the descender is normally negative; the Windows values are
    // unsigned magnitudes.
    const auto ascender = (float) (juce::int16) juce::ByteOrder::bigEndianShort (font + hhea.getStart() + 4);
    const auto descender = (float) (juce::int16) juce::ByteOrder::bigEndianShort (font + hhea.getStart() + 6);
    const auto winAscent = (float) juce::ByteOrder::bigEndianShort (font + os2.getStart() + 74);
    const auto winDescent = (float) juce::ByteOrder::bigEndianShort (font + os2.getStart() + 76);

    // Ascender 800, descender -200 give 1000; winAscent 900 and winDescent 300 give 1200, so
    // windowsToPortable is 1.2 and portableAscent 0.8.
    const auto portableHeight = ascender - descender;
    const auto windowsHeight = winAscent + winDescent;
    if (ascender <= 0.0f || portableHeight <= 0.0f || windowsHeight <= 0.0f)
        return false;

    // The outputs are written only on success, so callers' defaults survive a failed read.
    windowsToPortable = windowsHeight / portableHeight;
    portableAscent = ascender / portableHeight;
    return true;
}

bool PortableTypeface::readNames (const void* data, size_t numBytes, juce::String& family, juce::String& styleName)
{
    const auto* font = static_cast<const juce::uint8*> (data);
    const auto table = findTable (font, numBytes, "name");

    if (font == nullptr || table.getLength() < 6)
        return false;

    const auto* names = font + table.getStart();
    // The name table header holds the record count at 2 and the string storage offset at 4;
    // 12-byte records follow from byte 6, with platform, encoding, language, name ID, length and
    // offset.
    const auto count = (size_t) juce::ByteOrder::bigEndianShort (names + 2);
    const auto stringsStart = (size_t) juce::ByteOrder::bigEndianShort (names + 4);

    // A name's text: a Windows record in American English (UTF-16, big-endian) before a Macintosh one in
    // English (Roman, read as Latin-1).
    const auto findName = [&] (int nameId)
    {
        juce::String macintosh;

        for (size_t i = 0; i < count && 6 + 12 * (i + 1) <= table.getLength(); ++i)
        {
            const auto* record = names + 6 + 12 * i;
            const auto platformId = juce::ByteOrder::bigEndianShort (record);
            const auto language = juce::ByteOrder::bigEndianShort (record + 4);
            const auto length = (size_t) juce::ByteOrder::bigEndianShort (record + 8);
            const auto offset = stringsStart + (size_t) juce::ByteOrder::bigEndianShort (record + 10);

            // A record's text offset is relative to the string storage, and records whose text
            // would run past the table are skipped.
            if (juce::ByteOrder::bigEndianShort (record + 6) != nameId || offset + length > table.getLength())
                continue;

            const auto* text = names + offset;

            // The first Windows US English match returns at once; only the first Macintosh English
            // text is kept, and it is used only when no Windows record matches in the whole table.
            if (platformId == 3 && language == 0x409)
            {
                juce::String result;
                // Each big-endian 16-bit unit becomes one character, and an odd trailing byte is
                // dropped.
                for (size_t c = 0; c + 1 < length; c += 2)
                    result += (juce::juce_wchar) juce::ByteOrder::bigEndianShort (text + c);
                return result;
            }

            if (platformId == 1 && language == 0 && macintosh.isEmpty())
                for (size_t c = 0; c < length; ++c)
                    macintosh += (juce::juce_wchar) text[c];
        }

        return macintosh;
    };

    // Name IDs 16 and 17 are the typographic family and style, falling back to 1 and 2; success
    // depends only on finding a family.
    const auto typographicFamily = findName (16);
    family = typographicFamily.isNotEmpty() ? typographicFamily : findName (1);
    const auto typographicStyle = findName (17);
    styleName = typographicStyle.isNotEmpty() ? typographicStyle : findName (2);
    return family.isNotEmpty();
}

juce::Typeface::Ptr PortableTypeface::createFromData (const void* data, size_t numBytes)
{
    auto platformTypeface = juce::Typeface::createSystemTypefaceFor (data, numBytes);

   #if JUCE_WINDOWS
    float scale = 1.0f, ascent = 0.0f;
    if (platformTypeface != nullptr && readHeights (data, numBytes, scale, ascent))
    {
        juce::String family, styleName;
        // When the name table gives no family, the platform typeface's own name and style are
        // used.
        if (! readNames (data, numBytes, family, styleName))
        {
            family = platformTypeface->getName();
            styleName = platformTypeface->getStyle();
        }

        return new PortableTypeface (platformTypeface, family, styleName, scale, ascent);
    }
   #endif

    return platformTypeface;
}

PortableTypeface::PortableTypeface (juce::Typeface::Ptr platformTypeface, const juce::String& family,
                                    const juce::String& styleName, float scaleToUse, float ascentToUse)
    : juce::Typeface (family, styleName),
      platform (std::move (platformTypeface)),
      scale (scaleToUse),
      ascent (ascentToUse)
{
}

// With a scale of 1.2, a width of 50 from the platform typeface becomes 60.
float PortableTypeface::getStringWidth (const juce::String& text)
{
    return platform->getStringWidth (text) * scale;
}

void PortableTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    platform->getGlyphPositions (text, glyphs, xOffsets);

    // Glyph numbers pass through unchanged; only the x offsets are scaled.
    for (auto& x : xOffsets)
        x *= scale;
}

bool PortableTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    if (! platform->getOutlineForGlyph (glyphNumber, path))
        return false;

    // The outline is scaled about the origin, so glyph baselines and left edges stay where the
    // platform put them.
    path.applyTransform (juce::AffineTransform::scale (scale));
    return true;
}

} // namespace vm::compat
