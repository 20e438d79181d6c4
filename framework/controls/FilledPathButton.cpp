/*
 * Paints the button through the look-and-feel: the background through the standard button
 * background call, in a colour chosen by state, then the path through LookAndFeelMethods, with the
 * button's inset.
 */
#include "FilledPathButton.h"

namespace vm::pluginCore
{

FilledPathButton::FilledPathButton (const juce::String& name, const juce::Path& path)
    : juce::Button (name), normalPath (path), toggledOnPath (path), overPath (path)
{
}

void FilledPathButton::setPaths (const juce::Path& normal, const juce::Path& toggledOn, const juce::Path& over)
{
    normalPath = normal;
    toggledOnPath = toggledOn;
    overPath = over;
    // Repaints so the new paths show without waiting for a state change.
    repaint();
}

void FilledPathButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto& lf = getLookAndFeel();
    auto* pathMethods = dynamic_cast<LookAndFeelMethods*> (&lf);
    if (pathMethods == nullptr)
        return;

    // Down wins over highlighted, so a pressed button under the mouse uses backgroundDownColourId.
    const auto backgroundId = shouldDrawButtonAsDown ? backgroundDownColourId
                            : shouldDrawButtonAsHighlighted ? backgroundOverColourId
                                                            : backgroundColourId;

    lf.drawButtonBackground (g, *this, findColour (backgroundId), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    pathMethods->drawFilledPathButton (g, *this, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, inset);
}

} // namespace vm::pluginCore
