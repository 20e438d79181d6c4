#include "product/editor/FontFallback.h"

#include "framework/compat/JuceCompat.h"

#include <map>
#include <tuple>

namespace vm::Brolt2
{

namespace
{
    /** A private-use code point that no typeface here defines: its outline is the missing-glyph outline. */
    constexpr juce::juce_wchar undefinedCharacter = 0x10fffd;

    juce::Path outlineOf (juce::Typeface& typeface, juce::juce_wchar character)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

        juce::Path outline;
        if (! glyphs.isEmpty())
            typeface.getOutlineForGlyph (glyphs.getFirst(), outline);

        return outline;
    }
}

bool FontFallback::hasGlyph (const juce::Font& font, juce::juce_wchar character)
{
    if (character < 0x20 || juce::CharacterFunctions::isWhitespace (character))
        return true;

    auto typeface = font.getTypefacePtr();
    if (typeface == nullptr)
        return true;

    // Comparing outlines costs far more than drawing the character, and every label asks again each time it
    // paints: the answers are kept per typeface (by name and style, which stay with a typeface whatever
    // becomes of the object) and character.
    static juce::CriticalSection lock;
    static std::map<std::tuple<juce::String, juce::String, juce::juce_wchar>, bool> answers;
    const juce::ScopedLock sl (lock);
    const auto key = std::make_tuple (typeface->getName(), typeface->getStyle(), character);

    if (const auto found = answers.find (key); found != answers.end())
        return found->second;

    const auto shown = outlineOf (*typeface, character) != outlineOf (*typeface, undefinedCharacter);
    answers.emplace (key, shown);
    return shown;
}

bool FontFallback::hasGlyphsFor (const juce::Font& font, const juce::String& text)
{
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (! hasGlyph (font, t.getAndAdvance()))
            return false;

    return true;
}

juce::Font FontFallback::getFallbackFont (const juce::Font& font)
{
    return vm::compat::fontNamed ("DejaVu Sans", font.getHeight()).withHorizontalScale (font.getHorizontalScale());
}

void FontFallback::append (juce::AttributedString& destination, const juce::String& text, const juce::Font& font,
                           juce::Colour colour)
{
    if (hasGlyphsFor (font, text))
    {
        destination.append (text, font, colour);
        return;
    }

    const auto fallback = getFallbackFont (font);
    juce::String run;
    bool runIsShown = true;

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        const auto shown = hasGlyph (font, c);

        if (shown != runIsShown && run.isNotEmpty())
        {
            destination.append (run, runIsShown ? font : fallback, colour);
            run.clear();
        }

        runIsShown = shown;
        run += juce::String::charToString (c);
    }

    if (run.isNotEmpty())
        destination.append (run, runIsShown ? font : fallback, colour);
}

void FontFallback::drawFittedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                   juce::Rectangle<int> area, juce::Justification justification, int maxLines,
                                   float minimumHorizontalScale)
{
    if (hasGlyphsFor (font, text))
    {
        g.setFont (font);
        g.drawFittedText (text, area, justification, maxLines, minimumHorizontalScale);
        return;
    }

    juce::AttributedString attributed;
    attributed.setJustification (justification);
    append (attributed, text, font, juce::Colours::black);

    juce::TextLayout layout;
    layout.createLayout (attributed, (float) area.getWidth());

    // The glyphs are drawn as a glyph arrangement so that they take the graphics' current fill (a colour or
    // a gradient), as drawFittedText's do; a text layout would draw each run in its own colour.
    const auto origin = justification.appliedToRectangle (juce::Rectangle<float> (layout.getWidth(), layout.getHeight()),
                                                          area.toFloat()).getPosition();
    juce::GlyphArrangement glyphs;

    for (const auto& line : layout)
    {
        const auto lineOrigin = origin + line.lineOrigin;

        for (const auto* run : line.runs)
            for (const auto& glyph : run->glyphs)
                glyphs.addGlyph ({ run->font, (juce::juce_wchar) glyph.glyphCode, glyph.glyphCode,
                                   lineOrigin.x + glyph.anchor.x, lineOrigin.y + glyph.anchor.y, glyph.width,
                                   juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) glyph.glyphCode) });
    }

    glyphs.draw (g);
}

} // namespace vm::Brolt2
