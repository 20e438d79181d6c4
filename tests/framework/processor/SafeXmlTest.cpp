#include "framework/processor/SafeXml.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace vm::pluginCore;

TEST (SafeXml, MalformedUtf8BecomesReplacementCharactersAndStillParses)
{
    // A lead byte of 0xFF followed by nothing valid used to run JUCE's UTF-8 walk past the end of the text.
    const unsigned char bytes[] = { '<', 'a', ' ', 'x', '=', '"', 0xFF, 0xFF, 0xC3, '"', '/', '>', 0xE2, 0x82 };
    const auto text = SafeXml::textFromUtf8 (bytes, sizeof (bytes));
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()));

    auto xml = SafeXml::parse (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("x"), juce::String::fromUTF8 ("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"));
}

TEST (SafeXml, ValidTextIsKeptAndABomIsDropped)
{
    const char bytes[] = "\xEF\xBB\xBF<r t=\"caf\xC3\xA9 \xF0\x9F\x8E\xB8\"/>";
    auto xml = SafeXml::parse (SafeXml::textFromUtf8 (bytes, sizeof (bytes) - 1));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("t"), juce::String::fromUTF8 ("caf\xC3\xA9 \xF0\x9F\x8E\xB8"));
}

TEST (SafeXml, BinaryFramingIsCheckedBeforeParsing)
{
    juce::XmlElement state ("Brolt2");
    state.setAttribute ("version", "1.0.0");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);

    auto back = SafeXml::fromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (&state, false));

    EXPECT_EQ (SafeXml::fromBinary (block.getData(), 8), nullptr);
    EXPECT_EQ (SafeXml::fromBinary (nullptr, 100), nullptr);

    auto wrongMagic = block;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    EXPECT_EQ (SafeXml::fromBinary (wrongMagic.getData(), (int) wrongMagic.getSize()), nullptr);

    const char notXml[] = "VC2!\x05\x00\x00\x00hello";
    EXPECT_EQ (SafeXml::fromBinary (notXml, (int) sizeof (notXml) - 1), nullptr);
}

TEST (SafeXml, ExternalEntitiesAreNeverRead)
{
    const auto secret = juce::File::createTempFile ("secret");
    ASSERT_TRUE (secret.replaceWithText ("top secret"));
    const auto text = "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + secret.getFullPathName() + "\">]><r>&e;</r>";
    auto xml = SafeXml::parse (text);
    if (xml != nullptr)
    {
        EXPECT_FALSE (xml->getAllSubText().contains ("top secret"));
    }
    secret.deleteFile();
}

TEST (SafeXml, SanitisedTextIsWholeWhereJuceWouldStopShortOfItsBytes)
{
    // A broken lead byte (JUCE decodes it as code point 0) and an overlong null (which JUCE's check
    // accepts) in strings made as the clipboard makes them: JUCE's walks stop early while copies run to
    // the real end, which overran buffers.
    const char* const inputs[] = { "<a x=\"1\">\xE0\xC3\xAF\xBA</a><b/>", "<a x=\"\xC0\x80tail\"/>", "\xE0" };

    for (const auto* bytes : inputs)
    {
        const auto text = juce::String::fromUTF8 (bytes, (int) std::strlen (bytes));
        const auto clean = SafeXml::sanitise (text);
        const auto* raw = clean.toRawUTF8();
        EXPECT_EQ (clean.getNumBytesAsUTF8(), std::strlen (raw)) << bytes;
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (raw, (int) std::strlen (raw))) << bytes;
        (void) SafeXml::parse (text);
    }

    const char overlong[] = "<a x=\"\xC0\x80tail\"/>";
    EXPECT_EQ (SafeXml::sanitise (juce::String::fromUTF8 (overlong, (int) sizeof (overlong) - 1)),
               juce::String::fromUTF8 ("<a x=\"\xEF\xBF\xBD\xEF\xBF\xBDtail\"/>"));
}

TEST (SafeXml, TextThatWouldHangTheParserOrExpandEntitiesIsRefusedAtOnce)
{
    // Each of these would never return from JUCE 7's parser or defines entities; none is the plug-in's.
    const char* const refused[] = {
        "<a><?p?>text</a>",
        "<Brolt2><PARAMS><?x?>1</PARAMS></Brolt2>",
        "<?xml version=\"1.0\"?><a><?p?>t</a>",
        "<?xml version=\"1.0\"?><?style x?><a/>",
        "<!DOCTYPE a [<!ENTITY e \"<b><?p?>t</b>\">]><a>&e;</a>",
        "<!doctype a><a/>",
        "<?xml version=\"1.0\"",
        "<a>x&#xf",
        "<a b=\"&#x\"/>",
        "<a>&#;</a>",
        "<a>&#x123456789;</a>",
        "<a>&<b>x&#x;</a>",
        "<a>&nbsp;</a>",
        "<a b=\"&\"/>",
    };

    for (const auto* text : refused)
    {
        EXPECT_FALSE (SafeXml::isSafeToParse (text)) << text;
        EXPECT_EQ (SafeXml::parse (text), nullptr) << text;
    }

    // The plug-in's own form, with its declaration, and escaped markup in values, still parses.
    juce::XmlElement element ("Brolt2");
    element.setAttribute ("note", "<?p?>text <!DOCTYPE> &#x41;");
    const auto written = element.toString();
    EXPECT_TRUE (SafeXml::isSafeToParse (written));
    auto back = SafeXml::parse (written);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getStringAttribute ("note"), "<?p?>text <!DOCTYPE> &#x41;");
    EXPECT_EQ (SafeXml::parse ("<a b=\"&#x41;&#66;&AMP;&lt;&gt;&quot;&apos;\"/>")->getStringAttribute ("b"), "AB&<>\"'");
}

//==============================================================================
/** Elements "e" nested `levels` deep around `inner`. */
juce::String nested (int levels, const juce::String& inner = {})
{
    return juce::String::repeatedString ("<e>", levels) + inner + juce::String::repeatedString ("</e>", levels);
}

TEST (SafeXml, NestingDeeperThanTheLimitIsRefusedBeforeParsing)
{
    const auto limit = SafeXml::maxNestingDepth;
    EXPECT_GE (limit, 10); // the plug-in's own files nest three levels deep
    EXPECT_LT (limit, 100);

    auto atLimit = SafeXml::parse (nested (limit));
    ASSERT_NE (atLimit, nullptr);
    EXPECT_EQ (SafeXml::parse (nested (limit + 1)), nullptr);
    EXPECT_EQ (SafeXml::parse ("<?xml version=\"1.0\"?>\n<r a=\"1\">" + nested (limit, "<leaf/>") + "</r>"), nullptr);

    // Deep enough to exhaust the stack of JUCE's recursive parser (and of every reader after it).
    EXPECT_EQ (SafeXml::parse (nested (100000)), nullptr);
    EXPECT_EQ (SafeXml::parse (juce::String::repeatedString ("<e a='1'\n>", 100000)), nullptr);

    // Many siblings are no nesting.
    auto wide = SafeXml::parse ("<r>" + juce::String::repeatedString ("<e a=\"x\"/><f></f>", 5000) + "</r>");
    ASSERT_NE (wide, nullptr);
    EXPECT_EQ (wide->getNumChildElements(), 10000);
}

TEST (SafeXml, MarkupInsideValuesCommentsAndCDataIsNoNesting)
{
    const auto deepText = nested (500);
    const juce::String accepted[] = {
        "<r a=\"" + deepText + "\" b='" + deepText + "'/>",
        "<r><!-- " + deepText + " --></r>",
        "<r><![CDATA[" + deepText + "]]></r>",
        "<!-- " + deepText + " --><r/>",
        "<r/>" + deepText, // nothing after the document element is read
    };

    for (const auto& text : accepted)
        EXPECT_NE (SafeXml::parse (text), nullptr) << text.substring (0, 40);
}

TEST (SafeXml, TagsJuceWouldReadOnAsContentAreRefused)
{
    // After a malformed tag JUCE's parser goes on reading the rest of the tag as content, so markup that
    // looks quoted here would still nest there.
    const char* const brokenTags[] = { "<s ! x=\"", "<s x=y z=\"", "<s x \"", "<s / x=\"", "<s x=\"1\" ? y=\"" };

    for (const auto* tag : brokenTags)
    {
        const auto text = "<r>" + juce::String (tag) + nested (5000) + "\"/></r>";
        EXPECT_FALSE (SafeXml::isSafeToParse (text)) << tag;
        EXPECT_EQ (SafeXml::parse (text), nullptr) << tag;
    }
}

} // namespace
