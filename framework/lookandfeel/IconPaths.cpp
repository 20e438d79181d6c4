/*
 * Builds the editor's icons from path streams embedded in the binary and turns paths into filled
 * drawables for DrawableButtons. Each create function decodes its own stream into a new Path on
 * every call, so callers may transform the result freely; only createLinkIconPath also scales it.
 * setPathButtonImages makes four filled drawables from two paths and hands them to the button,
 * which keeps its own copies, so the local drawables can be released when it returns.
 */
#include "framework/lookandfeel/IconPaths.h"

#include <BinaryData.h>

namespace vm::pluginCore
{

namespace
{
// Decodes bytes written in juce::Path's own stream format. The stream reads the embedded data in
// place without copying it, which works because that data lasts as long as the binary.
juce::Path loadPath (const char* data, int numBytes)
{
    juce::MemoryInputStream stream (data, (size_t) numBytes, false);
    juce::Path path;
    path.loadPathFromStream (stream);
    return path;
}

// Fill only: a stroke thickness of zero keeps an outline from being drawn around the shape, so the
// icon's edge stays exactly where its path puts it.
std::unique_ptr<juce::Drawable> makeFilledDrawable (const juce::Path& path, juce::Colour colour)
{
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath (path);
    drawable->setFill (colour);
    drawable->setStrokeThickness (0.0f);
    return drawable;
}
} // namespace

juce::Path createMakerLogoPath()          { return loadPath (BinaryData::iconMakerLogo_path, BinaryData::iconMakerLogo_pathSize); }
juce::Path createRandomiseIconPath()      { return loadPath (BinaryData::iconRandomise_path, BinaryData::iconRandomise_pathSize); }
juce::Path createCopyIconPath()           { return loadPath (BinaryData::iconCopy_path, BinaryData::iconCopy_pathSize); }
juce::Path createLetterAIconPath()        { return loadPath (BinaryData::iconLetterA_path, BinaryData::iconLetterA_pathSize); }
juce::Path createLetterBIconPath()        { return loadPath (BinaryData::iconLetterB_path, BinaryData::iconLetterB_pathSize); }
juce::Path createUndoIconPath()           { return loadPath (BinaryData::iconUndo_path, BinaryData::iconUndo_pathSize); }
juce::Path createRedoIconPath()           { return loadPath (BinaryData::iconRedo_path, BinaryData::iconRedo_pathSize); }
juce::Path createArrowIconPath()          { return loadPath (BinaryData::iconArrow_path, BinaryData::iconArrow_pathSize); }
juce::Path createLockIconPath()           { return loadPath (BinaryData::iconLock_path, BinaryData::iconLock_pathSize); }
juce::Path createSyncNoteIconPath()       { return loadPath (BinaryData::iconSyncNote_path, BinaryData::iconSyncNote_pathSize); }
juce::Path createWaveformButtonIconPath() { return loadPath (BinaryData::iconRampWave_path, BinaryData::iconRampWave_pathSize); }
juce::Path createTriangleWaveIconPath()   { return loadPath (BinaryData::iconTriangleWave_path, BinaryData::iconTriangleWave_pathSize); }
juce::Path createSquareWaveIconPath()     { return loadPath (BinaryData::iconSquareWave_path, BinaryData::iconSquareWave_pathSize); }
juce::Path createSineWaveIconPath()       { return loadPath (BinaryData::iconSineWave_path, BinaryData::iconSineWave_pathSize); }
juce::Path createRandomWaveIconPath()     { return loadPath (BinaryData::iconRandomWave_path, BinaryData::iconRandomWave_pathSize); }
juce::Path createLowPassIconPath()        { return loadPath (BinaryData::iconLowPass_path, BinaryData::iconLowPass_pathSize); }
juce::Path createHighPassIconPath()       { return loadPath (BinaryData::iconHighPass_path, BinaryData::iconHighPass_pathSize); }
juce::Path createBandPassIconPath()       { return loadPath (BinaryData::iconBandPass_path, BinaryData::iconBandPass_pathSize); }
juce::Path createCombIconPath()           { return loadPath (BinaryData::iconComb_path, BinaryData::iconComb_pathSize); }

// The box is twice as wide as it is tall, and the path keeps its proportions. With height 10 the
// box is 20 by 10, and a design three times as wide as it is tall ends up about 20 by 6.7, centred
// vertically.
juce::Path createLinkIconPath (float height)
{
    auto path = loadPath (BinaryData::iconLink_path, BinaryData::iconLink_pathSize);
    path.applyTransform (path.getTransformToScaleToFit (0.0f, 0.0f, 2.0f * height, height, true,
                                                        juce::Justification::centred));
    return path;
}

void setPathButtonImages (juce::DrawableButton& button,
                          const juce::Path& path, juce::Colour colour,
                          const juce::Path& onPath, juce::Colour onColour,
                          juce::Colour overColour, juce::Colour onOverColour)
{
    const auto normal = makeFilledDrawable (path, colour);
    const auto over = makeFilledDrawable (path, overColour);
    const auto onOver = makeFilledDrawable (onPath, onOverColour);
    const auto on = makeFilledDrawable (onPath, onColour);

    // A click-toggled button that fires on mouse-down has already taken its new state while it is held, so its
    // down image must not announce "on": it keeps the normal image.
    const bool showsNormalWhileDown = button.getTriggeredOnMouseDown() && button.getClickingTogglesState();

    // The slots are normal, over, down and disabled, followed by the same four for the on state.
    // Both disabled slots and the on-down slot stay empty. setImages keeps copies, so the
    // unique_ptrs above can free their drawables on return.
    button.setImages (normal.get(), over.get(), showsNormalWhileDown ? normal.get() : on.get(), nullptr,
                      on.get(), onOver.get(), nullptr, nullptr);
}

} // namespace vm::pluginCore
