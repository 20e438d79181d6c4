#include "SafeXml.h"

#include <cstring>
#include <string>

namespace vm::pluginCore::SafeXml
{

namespace
{
void appendReplacement (std::string& out) { out.append ("\xEF\xBF\xBD"); }

/** Length of the valid UTF-8 sequence at p (at most `available` bytes), or 0 when it is not valid. */
size_t validSequenceLength (const unsigned char* p, size_t available) noexcept
{
    const auto c = p[0];

    if (c < 0x80)
        return 1;

    size_t length = 0;
    juce::uint32 codePoint = 0, minimum = 0;

    if ((c & 0xE0) == 0xC0)      { length = 2; codePoint = c & 0x1Fu; minimum = 0x80; }
    else if ((c & 0xF0) == 0xE0) { length = 3; codePoint = c & 0x0Fu; minimum = 0x800; }
    else if ((c & 0xF8) == 0xF0) { length = 4; codePoint = c & 0x07u; minimum = 0x10000; }
    else                         return 0;

    if (length > available)
        return 0;

    for (size_t i = 1; i < length; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (p[i] & 0x3Fu);
    }

    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;

    return length;
}
} // namespace

juce::String textFromUtf8 (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    auto* p = static_cast<const unsigned char*> (data);

    if (numBytes >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
    {
        p += 3;
        numBytes -= 3;
    }

    std::string clean;
    clean.reserve (numBytes);

    for (size_t i = 0; i < numBytes;)
    {
        if (p[i] == 0) // a string ends at its first null, as JUCE's would
            break;

        if (const auto length = validSequenceLength (p + i, numBytes - i))
        {
            clean.append (reinterpret_cast<const char*> (p + i), length);
            i += length;
        }
        else
        {
            appendReplacement (clean);
            ++i;
        }
    }

    return juce::String::fromUTF8 (clean.data(), (int) clean.size());
}

juce::String sanitise (const juce::String& text)
{
    // Measured by its raw bytes: JUCE's own walk (getNumBytesAsUTF8, isValidString) decodes a malformed
    // sequence as code point 0 or accepts an overlong one, and would stop short of the rest of the bytes.
    const auto* raw = text.toRawUTF8();
    return textFromUtf8 (raw, std::strlen (raw));
}

namespace
{
/** True when every "&" starts one of the five named entities or a whole character reference ("&#", "x"
    and 1 to 8 hexadecimal digits or 1 to 12 decimal digits, then ";"). JUCE's reader steps over the character that ends a hexadecimal reference,
    so one cut short by the end of the text has it read past the text. */
bool characterReferencesAreWhole (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != '&')
            continue;

        if (p[1] != '#')
        {
            // Only the five named entities: JUCE hands an unknown one back as its own name and parses
            // that as markup, past the checks above.
            const auto named = (p + 1).compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("amp;"), 4) == 0
                            || (p + 1).compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("lt;"), 3) == 0
                            || (p + 1).compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("gt;"), 3) == 0
                            || (p + 1).compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("quot;"), 5) == 0
                            || (p + 1).compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("apos;"), 5) == 0;
            if (! named)
                return false;

            continue;
        }

        auto q = p + 2;
        const auto hex = (*q == 'x' || *q == 'X');
        if (hex)
            ++q;

        int digits = 0;
        while (hex ? juce::CharacterFunctions::getHexDigitValue (*q) >= 0 : (*q >= '0' && *q <= '9'))
        {
            ++digits;
            ++q;
        }

        if (digits == 0 || digits > (hex ? 8 : 12) || *q != ';')
            return false;
    }

    return true;
}
} // namespace

bool isSafeToParse (const juce::String& text)
{
    if (! characterReferencesAreWhole (text))
        return false;

    auto rest = text.trimStart();

    if (rest.startsWith ("<?xml"))
    {
        const auto end = rest.indexOf ("?>");
        if (end < 0)
            return false;

        rest = rest.substring (end + 2);
    }

    return ! rest.contains ("<?") && ! rest.containsIgnoreCase ("<!DOCTYPE") && ! rest.containsIgnoreCase ("<!ENTITY");
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    const auto clean = sanitise (text);
    if (! isSafeToParse (clean))
        return nullptr;

    juce::XmlDocument document (clean);
    return document.getDocumentElement();
}

bool loadTextFile (const juce::File& file, juce::String& result)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return false;

    result = textFromUtf8 (bytes.getData(), bytes.getSize());
    return true;
}

std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return nullptr;

    const auto available = juce::jmin (sizeInBytes - 8, length);
    return parse (textFromUtf8 (juce::addBytesToPointer (data, 8), (size_t) available));
}

} // namespace vm::pluginCore::SafeXml
