#pragma once

#include <JuceHeader.h>

#include <memory>

namespace vm::pluginCore::SafeXml
{

/** The deepest nesting of elements that outside XML may have. The plug-in's own files nest three levels
    deep (state, "PARAMS", "PARAM"; the settings file's "PROPERTIES", "VALUE", "settings"). JUCE's parser,
    and every reader after it, recurses once per level, so a deeper document could exhaust the stack. */
constexpr int maxNestingDepth = 32;

/** Text from bytes that came from outside (host state, files, clipboard): invalid UTF-8 sequences become
    U+FFFD and a leading byte-order mark is dropped. JUCE's string and XML code assume valid UTF-8 and can
    read past the end of malformed input, so every outside text passes through here first. */
juce::String textFromUtf8 (const void* data, size_t numBytes);

/** The same for a string that may already hold malformed UTF-8 (e.g. from the clipboard). */
juce::String sanitise (const juce::String& text);

/** False for text that JUCE's XML parser must not be given: a processing instruction ("<?") anywhere but
    the leading XML declaration (one followed by text inside an element sends JUCE 7.0.5's parser into an
    endless loop), a document type declaration (its entities can expand into markup, or into
    themselves), a character reference ("&#...") that is not whole (one cut short by the end of the text
    is read past it), an entity other than the five named ones (JUCE parses an unknown one's name as
    markup), or elements nested deeper than `maxDepth` (see isNestedWithin). None of the plug-in's own
    files holds any of these. */
bool isSafeToParse (const juce::String& text, int maxDepth = maxNestingDepth);

/** True when the document element and its descendants nest at most `maxDepth` levels deep, counted as
    JUCE's parser would open them (markup inside attribute values, comments and CDATA sections is text;
    nothing after the document element is read). A tag that is not well formed (a stray character, an
    attribute without "=" and a quoted value, white space after "<", a "<!" that opens no comment or
    CDATA section) also gives false: JUCE's parser would read the rest of such a tag as content, so what
    looks quoted here could still nest there. */
bool isNestedWithin (const juce::String& text, int maxDepth);

/** Parses XML from text only: no file is ever opened for entities or includes. Null when it does not parse
    or is not safe to parse (see isSafeToParse). */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** Reads a whole file as sanitised text; false when it cannot be read. */
bool loadTextFile (const juce::File& file, juce::String& result);

/** The XML inside a block written by juce::AudioProcessor::copyXmlToBinary ("VC2!", 32-bit length,
    UTF-8 text), or null when the block has another form or does not parse. */
std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes);

} // namespace vm::pluginCore::SafeXml
