#pragma once

#include <JuceHeader.h>

#include <memory>

namespace vm::pluginCore::SafeXml
{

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
    is read past it), or an entity other than the five named ones (JUCE parses an unknown one's name as
    markup). None of the plug-in's own files holds any of these. */
bool isSafeToParse (const juce::String& text);

/** Parses XML from text only: no file is ever opened for entities or includes. Null when it does not parse
    or is not safe to parse (see isSafeToParse). */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** Reads a whole file as sanitised text; false when it cannot be read. */
bool loadTextFile (const juce::File& file, juce::String& result);

/** The XML inside a block written by juce::AudioProcessor::copyXmlToBinary ("VC2!", 32-bit length,
    UTF-8 text), or null when the block has another form or does not parse. */
std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes);

} // namespace vm::pluginCore::SafeXml
