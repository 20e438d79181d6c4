#pragma once

#include <JuceHeader.h>

namespace vm::Brolt2
{

/** Draws texts whose font lacks some of their characters (the embedded fonts have no Greek letters, for one,
    as in the caption "∆φ"): each run of such characters is set in DejaVu Sans at the same height instead of
    showing the font's "missing glyph" box. Texts the font covers are drawn exactly as JUCE draws them.

    JUCE 7 on Linux gives a missing character the font's missing-glyph outline rather than asking another
    typeface, so a character counts as missing when its outline is that outline. Message thread only. */
struct FontFallback
{
    /** Whether the font shows the character with a glyph of its own; white space and control characters
        always count as shown. */
    static bool hasGlyph (const juce::Font& font, juce::juce_wchar character);

    /** Whether the font shows every character of the text. */
    static bool hasGlyphsFor (const juce::Font& font, const juce::String& text);

    /** DejaVu Sans (the system's default sans-serif typeface where it is not installed) at the font's
        height and horizontal scale. */
    static juce::Font getFallbackFont (const juce::Font& font);

    /** Appends the text to the attributed string in the font and colour, the runs of characters the font
        lacks in the fallback font. */
    static void append (juce::AttributedString& destination, const juce::String& text, const juce::Font& font,
                        juce::Colour colour);

    /** juce::Graphics::drawFittedText in the font with the graphics' current fill. A text with characters
        the font lacks is laid out word-wrapped in the area with the justification, those characters in the
        fallback font (maxLines and the minimum horizontal scale then do not apply). */
    static void drawFittedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                juce::Rectangle<int> area, juce::Justification justification, int maxLines,
                                float minimumHorizontalScale = 0.0f);
};

} // namespace vm::Brolt2
