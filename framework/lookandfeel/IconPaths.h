#pragma once

#include <JuceHeader.h>

/** The editor's icons as vector paths, read from path streams embedded in the plug-in (juce::Path's stream format,
    non-zero winding, every sub-path a closed outline). Each call builds a fresh path in the icon's own design units;
    users scale it to their bounds keeping its proportions (juce::Path::getTransformToScaleToFit). Message thread. */
namespace vm::pluginCore
{

juce::Path createMakerLogoPath();
juce::Path createRandomiseIconPath();
juce::Path createCopyIconPath();
juce::Path createLetterAIconPath();
juce::Path createLetterBIconPath();
juce::Path createUndoIconPath();
juce::Path createRedoIconPath();
/** A chevron pointing right; the "previous" buttons draw it mirrored. */
juce::Path createArrowIconPath();
juce::Path createLockIconPath();
/** Two chain links fitted, centred and keeping their proportions, into (0, 0, 2 x height, height). */
juce::Path createLinkIconPath (float height);
juce::Path createSyncNoteIconPath();
/** A rising ramp; mirrored, it shows the falling ramp. */
juce::Path createWaveformButtonIconPath();
juce::Path createTriangleWaveIconPath();
juce::Path createSquareWaveIconPath();
juce::Path createSineWaveIconPath();
juce::Path createRandomWaveIconPath();
juce::Path createLowPassIconPath();
juce::Path createHighPassIconPath();
juce::Path createBandPassIconPath();
juce::Path createCombIconPath();

/** Gives a DrawableButton its images: `path` in `colour` (normal) and `overColour` (under the mouse), `onPath` in
    `onColour` (on) and `onOverColour` (on, under the mouse). While held down it shows the on image, except for a
    click-toggled button that triggers on mouse-down, which keeps showing its normal image. Pass the same path twice
    for an icon that does not change with the toggle state. */
void setPathButtonImages (juce::DrawableButton& button,
                          const juce::Path& path, juce::Colour colour,
                          const juce::Path& onPath, juce::Colour onColour,
                          juce::Colour overColour, juce::Colour onOverColour);

} // namespace vm::pluginCore
