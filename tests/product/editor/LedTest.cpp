#include "product/editor/Led.h"

#include <gtest/gtest.h>

namespace
{
using vm::Brolt2::Led;

/** True when two colours differ by at most one step per channel. */
bool closeTo (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1
        && std::abs (a.getBlue() - b.getBlue()) <= 1;
}

TEST (Led, ShowsTheLeftChannelOnItsLeftHalfAndTheRightOnItsRightHalfDimmedWhenDisabled)
{
    Led led;
    led.setBounds (0, 0, 40, 40);
    led.backgroundColour = juce::Colour (0xff171616);
    const juce::Colour left { 0xffe04020 }, right { 0xff20c0e0 };
    led.setSegmentColour (0, left);
    led.setSegmentColour (1, right);

    struct Spot { int x, y; juce::Colour expected; const char* where; };

    const auto check = [&] (std::initializer_list<Spot> spots)
    {
        const auto image = led.createComponentSnapshot (led.getLocalBounds(), false, 1.0f);
        for (const auto& spot : spots)
            EXPECT_TRUE (closeTo (image.getPixelAt (spot.x, spot.y), spot.expected))
                << spot.where << ": " << image.getPixelAt (spot.x, spot.y).toDisplayString (true);
    };

    // Upper and lower halves of each side, so a segment turned by a quarter shows; the corners outside the
    // round LED keep the background.
    check ({ { 10, 12, left, "upper left" }, { 10, 28, left, "lower left" },
             { 30, 12, right, "upper right" }, { 30, 28, right, "lower right" },
             { 1, 1, led.backgroundColour, "corner" }, { 38, 38, led.backgroundColour, "corner" } });

    led.setEnabled (false);
    check ({ { 10, 20, led.outlineColour.overlaidWith (left.withAlpha (0.5f)), "disabled left" },
             { 30, 20, led.outlineColour.overlaidWith (right.withAlpha (0.5f)), "disabled right" } });
}

} // namespace
