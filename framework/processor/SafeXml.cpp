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

namespace
{
using Pointer = juce::String::CharPointerType;

/** A character that JUCE's parser takes as part of a tag or attribute name. */
bool isNameCharacter (juce::juce_wchar c) noexcept
{
    if (c < 128)
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';

    return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
}

bool startsWith (Pointer p, const char* prefix) noexcept
{
    return p.compareUpTo (juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
}

/** Moves past the next occurrence of `end`; false (the text is used up) when there is none. */
bool skipPast (Pointer& p, const char* end) noexcept
{
    const auto index = p.indexOf (juce::CharPointer_ASCII (end));
    if (index < 0)
        return false;

    p += index + (int) std::strlen (end);
    return true;
}

void skipWhitespace (Pointer& p) noexcept
{
    p = p.findEndOfWhitespace();
}

void skipName (Pointer& p) noexcept
{
    while (isNameCharacter (*p))
        ++p;
}

/** Reads the attributes and the end of a start tag whose name has been read. False for anything that is
    not well formed; `selfClosing` tells whether it ended with "/>". */
bool readRestOfStartTag (Pointer& p, bool& selfClosing) noexcept
{
    for (;;)
    {
        skipWhitespace (p);

        if (*p == '/' && p[1] == '>')
        {
            p += 2;
            selfClosing = true;
            return true;
        }

        if (*p == '>')
        {
            ++p;
            selfClosing = false;
            return true;
        }

        if (! isNameCharacter (*p))
            return false;

        skipName (p);
        skipWhitespace (p);
        if (*p != '=')
            return false;

        ++p;
        skipWhitespace (p);
        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            return false;

        ++p;
        while (! p.isEmpty() && *p != quote)
            ++p;

        if (p.isEmpty())
            return false;

        ++p;
    }
}
} // namespace

bool isNestedWithin (const juce::String& text, int maxDepth)
{
    auto p = text.getCharPointer();
    skipWhitespace (p);

    if (startsWith (p, "<?xml") && ! skipPast (p, "?>"))
        return true; // no document: JUCE reads nothing

    int depth = 0;
    bool insideDocument = false;

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        // Where one of these is left open, JUCE's parser stops there and reads nothing more.
        if (startsWith (p, "<!--"))
        {
            if (! skipPast (p, "-->"))
                return true;
            continue;
        }

        if (startsWith (p, "<![CDATA["))
        {
            if (! skipPast (p, "]]>"))
                return true;
            continue;
        }

        if (startsWith (p, "<?"))
        {
            if (! skipPast (p, "?>"))
                return true;
            continue;
        }

        if (p[1] == '/')
        {
            // JUCE closes the innermost open element whatever the name.
            if (! skipPast (p, ">"))
                return true;

            depth = juce::jmax (0, depth - 1);
            if (insideDocument && depth == 0)
                return true;
            continue;
        }

        ++p;
        if (! isNameCharacter (*p))
            return false;

        skipName (p);

        if (++depth > maxDepth)
            return false;

        insideDocument = true;
        bool selfClosing = false;
        if (! readRestOfStartTag (p, selfClosing))
            return false;

        if (selfClosing && --depth == 0)
            return true;
    }

    return true;
}

bool isSafeToParse (const juce::String& text, int maxDepth)
{
    if (! characterReferencesAreWhole (text))
        return false;

    if (! isNestedWithin (text, maxDepth))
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
