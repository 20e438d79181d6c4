/*
 * Turns the component's size into shapes and paints them: resized builds an ellipse outline and
 * one pie path per segment, and paint fills the background, then the outline, then each segment
 * path in its colour. Paint only reads the paths, so new geometry shows only after resized has
 * run.
 */
#include "product/editor/Led.h"

namespace vm::Brolt2
{

Led::Led()
{
    setOpaque (true);

    for (int i = 0; i < numSegments; ++i)
        segmentColours[i] = juce::Colour (0xff000000);
}

void Led::setSegmentColour (int segment, juce::Colour colour)
{
    // A segment index outside 0..7 is ignored, and an unchanged colour skips the repaint.
    if (! juce::isPositiveAndBelow (segment, maxSegments) || segmentColours[segment] == colour)
        return;

    segmentColours[segment] = colour;
    repaint();
}

void Led::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    outline.clear();
    outline.addEllipse (0.0f, 0.0f, w, h);

    constexpr auto fullTurn = 6.2831855f;
    // Clamped to 1..8 so the path arrays are never indexed out of range; with two segments the
    // step is half a turn.
    const auto n = juce::jlimit (1, maxSegments, numSegments);
    const auto step = fullTurn / (float) n;

    for (int i = n - 1; i >= 0; --i)
    {
        segmentPaths[i].clear();
        // Inset by one pixel so the outline shows as a rim; jmax keeps the size from going
        // negative on a tiny LED. With two segments, segment 0 spans half a turn to a full turn
        // (the left half) and segment 1 spans zero to half a turn (the right half).
        segmentPaths[i].addPieSegment (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f),
                                       fullTurn - (float) i * step - step, fullTurn - (float) i * step, 0.0f);
    }
}

void Led::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour);
    g.fillRect (getLocalBounds());

    g.setColour (outlineColour);
    g.fillPath (outline);

    const auto alpha = isEnabled() ? 1.0f : 0.5f;
    const auto n = juce::jlimit (1, maxSegments, numSegments);

    for (int i = 0; i < n; ++i)
    {
        g.setColour (segmentColours[i].withAlpha (alpha));
        g.fillPath (segmentPaths[i]);
    }
}

} // namespace vm::Brolt2
