/*
 * Checks the icon builders against path streams stored as binary resources and against geometry.
 * Each entry of the icons table pairs a builder with its stored stream and expected bounds;
 * checkStream validates the stream byte by byte before juce::Path::loadPathFromStream loads it,
 * and the built path must equal the loaded one, except for link. Further tests probe filled and
 * empty regions with contains, compare waveform outlines point for point, check the link icon's
 * scaling and the images setPathButtonImages gives each button state, and render every icon into a
 * contact sheet PNG in the test artefacts folder.
 */
#include "framework/lookandfeel/IconPaths.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
struct IconCase
{
    const char* name;
    // A std::function so that link, whose builder takes a height, fits the table through a lambda.
    std::function<juce::Path()> create;
    const char* data;
    int size;
    // Expected width and height of the built path's bounds, matched within 0.01.
    float boxWidth, boxHeight;
};

using namespace vm::pluginCore;

// Twenty entries; the contact sheet derives its row count from this size.
const IconCase icons[] = {
    { "makerLogo", createMakerLogoPath, BinaryData::iconMakerLogo_path, BinaryData::iconMakerLogo_pathSize, 360.0f, 85.0f },
    { "randomise", createRandomiseIconPath, BinaryData::iconRandomise_path, BinaryData::iconRandomise_pathSize, 547.46f, 574.96f },
    { "copy", createCopyIconPath, BinaryData::iconCopy_path, BinaryData::iconCopy_pathSize, 206.55f, 256.41f },
    { "letterA", createLetterAIconPath, BinaryData::iconLetterA_path, BinaryData::iconLetterA_pathSize, 63.65f, 64.19f },
    { "letterB", createLetterBIconPath, BinaryData::iconLetterB_path, BinaryData::iconLetterB_pathSize, 44.61f, 64.19f },
    { "undo", createUndoIconPath, BinaryData::iconUndo_path, BinaryData::iconUndo_pathSize, 370.54f, 395.97f },
    { "redo", createRedoIconPath, BinaryData::iconRedo_path, BinaryData::iconRedo_pathSize, 370.54f, 395.97f },
    { "arrow", createArrowIconPath, BinaryData::iconArrow_path, BinaryData::iconArrow_pathSize, 9.11f, 16.18f },
    { "lock", createLockIconPath, BinaryData::iconLock_path, BinaryData::iconLock_pathSize, 85.0f, 100.0f },
    { "link", [] { return createLinkIconPath (16.81f); }, BinaryData::iconLink_path, BinaryData::iconLink_pathSize, 22.0f, 16.81f },
    { "syncNote", createSyncNoteIconPath, BinaryData::iconSyncNote_path, BinaryData::iconSyncNote_pathSize, 7.0f, 16.0f },
    { "rampWave", createWaveformButtonIconPath, BinaryData::iconRampWave_path, BinaryData::iconRampWave_pathSize, 30.0f, 20.0f },
    { "triangleWave", createTriangleWaveIconPath, BinaryData::iconTriangleWave_path, BinaryData::iconTriangleWave_pathSize, 30.0f, 20.0f },
    { "squareWave", createSquareWaveIconPath, BinaryData::iconSquareWave_path, BinaryData::iconSquareWave_pathSize, 30.0f, 20.0f },
    { "sineWave", createSineWaveIconPath, BinaryData::iconSineWave_path, BinaryData::iconSineWave_pathSize, 30.0f, 20.0f },
    { "randomWave", createRandomWaveIconPath, BinaryData::iconRandomWave_path, BinaryData::iconRandomWave_pathSize, 30.0f, 20.0f },
    { "lowPass", createLowPassIconPath, BinaryData::iconLowPass_path, BinaryData::iconLowPass_pathSize, 24.73f, 14.75f },
    { "highPass", createHighPassIconPath, BinaryData::iconHighPass_path, BinaryData::iconHighPass_pathSize, 24.73f, 14.75f },
    { "bandPass", createBandPassIconPath, BinaryData::iconBandPass_path, BinaryData::iconBandPass_pathSize, 24.73f, 14.75f },
    { "comb", createCombIconPath, BinaryData::iconComb_path, BinaryData::iconComb_pathSize, 24.0f, 12.38f },
};

/** Reads a path stream strictly: known markers only, finite coordinates, every sub-path closed before the next one
    starts and before the end marker, and the end marker as the very last byte. Returns an empty string when valid. */
std::string checkStream (const char* data, int size)
{
    // Reads straight from the resource bytes without copying them.
    juce::MemoryInputStream in (data, (size_t) size, false);

    // The first byte is the winding marker that loadPathFromStream reads; only non-zero winding is
    // accepted.
    if (in.readByte() != 'n')
        return "does not start with non-zero winding";

    // open means a sub-path was started and not yet closed; any records that at least one was
    // started; subPaths numbers them for the error text.
    bool open = false, any = false;
    int subPaths = 0;

    while (! in.isExhausted())
    {
        const auto marker = in.readByte();
        int coords = 0;

        switch (marker)
        {
            case 'm':
                if (open) return "sub-path " + std::to_string (subPaths) + " not closed";
                // A start marker while a sub-path is still open means the previous one was never
                // closed.
                open = true; any = true; ++subPaths; coords = 2;
                break;
            case 'l': coords = 2; break;
            case 'q': coords = 4; break;
            case 'b': coords = 6; break;
            case 'c':
                if (! open) return "close without sub-path";
                open = false;
                break;
            case 'e':
                if (open) return "last sub-path not closed";
                if (! any) return "no sub-path";
                // The end marker must be the final byte, so the stream's size matches exactly what
                // the loader consumes.
                if (! in.isExhausted()) return "bytes after the end marker";
                return {};
            default:
                return "unknown marker " + std::to_string ((int) marker);
        }

        // Checked before the coordinates are read, so a segment outside any sub-path fails even
        // when its data is intact.
        if ((marker == 'l' || marker == 'q' || marker == 'b') && ! open)
            return "segment outside a sub-path";

        for (int i = 0; i < coords; ++i)
        {
            // Each coordinate takes 4 bytes, so a cubic needs 24 bytes after its marker.
            if (in.getNumBytesRemaining() < 4)
                return "truncated coordinates";
            if (! std::isfinite (in.readFloat()))
                return "non-finite coordinate";
        }
    }

    // Reached when the bytes run out before any end marker.
    return "no end marker";
}

TEST (IconPaths, EveryStreamIsConsumedExactlyAndHoldsClosedNonZeroOutlines)
{
    for (const auto& icon : icons)
    {
        SCOPED_TRACE (icon.name);
        EXPECT_EQ (checkStream (icon.data, icon.size), "");

        juce::MemoryInputStream in (icon.data, (size_t) icon.size, false);
        juce::Path loaded;
        loaded.loadPathFromStream (in);
        // The loader must stop exactly at the stream's end, matching checkStream's rule on
        // trailing bytes.
        EXPECT_EQ (in.getPosition(), (juce::int64) icon.size);
        EXPECT_TRUE (loaded.isUsingNonZeroWinding());

        const auto made = icon.create();
        // Two calls returning equal paths shows the builder keeps no state between calls.
        EXPECT_EQ (made, icon.create()) << "each call builds the same fresh path";
        EXPECT_NEAR (made.getBounds().getWidth(), icon.boxWidth, 0.01f);
        EXPECT_NEAR (made.getBounds().getHeight(), icon.boxHeight, 0.01f);

        // link is checked only for its bounds, not against its stored stream.
        if (std::string (icon.name) != "link")
        {
            EXPECT_EQ (made, loaded);
        }
    }
}

TEST (IconPaths, HolesStayOpenAndOverlappingShapesStayFilled)
{
    // Points in design units: inside a counter or keyhole must be empty, on the strokes around it filled.
    const auto a = createLetterAIconPath();
    EXPECT_FALSE (a.contains (31.8f, 30.0f));
    EXPECT_TRUE (a.contains (31.8f, 44.0f));
    EXPECT_TRUE (a.contains (8.0f, 55.0f));

    const auto b = createLetterBIconPath();
    EXPECT_FALSE (b.contains (20.0f, 18.0f));
    EXPECT_FALSE (b.contains (20.0f, 45.0f));
    EXPECT_TRUE (b.contains (5.0f, 30.0f));

    const auto lock = createLockIconPath();
    EXPECT_FALSE (lock.contains (42.5f, 63.0f));
    EXPECT_TRUE (lock.contains (15.0f, 80.0f));
    EXPECT_FALSE (lock.contains (42.5f, 25.0f));

    // The undo arrow is an open ring: its middle is empty, its rim filled; redo is its mirror image.
    const auto undo = createUndoIconPath();
    const auto redo = createRedoIconPath();
    const auto centre = undo.getBounds().getCentre();
    EXPECT_FALSE (undo.contains (centre));
    EXPECT_TRUE (undo.contains (centre.x, undo.getBounds().getBottom() - 10.0f));
    // redo mirrors undo across the 370.54 wide box, so x maps to 370.54 minus x while y stays the
    // same.
    for (auto p : { juce::Point<float> (40.0f, 200.0f), juce::Point<float> (100.0f, 80.0f), juce::Point<float> (185.0f, 370.0f) })
        EXPECT_EQ (undo.contains (p), redo.contains (370.54f - p.x, p.y));
}

TEST (IconPaths, ShortWaveformsHaveTheirExactOutlines)
{
    // Builds one closed polygon from the points in order, the first point starting the sub-path.
    const auto outline = [] (std::initializer_list<juce::Point<float>> points)
    {
        juce::Path p;
        bool first = true;
        for (auto pt : points)
        {
            if (first) p.startNewSubPath (pt); else p.lineTo (pt);
            first = false;
        }
        p.closeSubPath();
        return p;
    };

    // These outlines span 20 units in height, matching their boxes: the ramp from 2.362 to 22.362,
    // the triangle from 113.375 to 133.375, the square from 89.362 to 109.362.
    EXPECT_EQ (createWaveformButtonIconPath(),
               outline ({ { 0, 22.362f }, { 3.5f, 22.362f }, { 28, 5.862f }, { 28, 22.362f }, { 30, 22.362f }, { 30, 2.362f } }));
    EXPECT_EQ (createTriangleWaveIconPath(),
               outline ({ { 7.5f, 113.375f }, { 0, 123.375f }, { 2.25f, 123.375f }, { 7.5f, 116.375f },
                          { 22.5f, 133.375f }, { 30, 123.375f }, { 27.75f, 123.375f }, { 22.5f, 130.375f } }));
    EXPECT_EQ (createSquareWaveIconPath(),
               outline ({ { 0, 89.362f }, { 0, 99.362f }, { 2, 99.362f }, { 2, 91.362f }, { 14, 91.362f },
                          { 14, 109.362f }, { 28, 109.362f }, { 30, 109.362f }, { 30, 99.362f }, { 28, 99.362f },
                          { 28, 107.362f }, { 16, 107.362f }, { 16, 89.362f } }));
}

TEST (IconPaths, LinkIconIsAsHighAsAskedAndCentredInTwiceItsWidth)
{
    // At height 10 the bounds run from y 0 to 10 and are 13.09 wide, centred at x 10.
    const auto bounds = createLinkIconPath (10.0f).getBounds();
    EXPECT_NEAR (bounds.getY(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (bounds.getBottom(), 10.0f, 1.0e-4f);
    EXPECT_NEAR (bounds.getWidth(), 13.09f, 0.005f);
    EXPECT_NEAR (bounds.getCentreX(), 10.0f, 1.0e-4f);

    EXPECT_NEAR (createLinkIconPath (40.0f).getBounds().getHeight(), 40.0f, 1.0e-3f);
}

//==============================================================================
juce::Colour fillOf (juce::Drawable* d)
{
    auto* path = dynamic_cast<juce::DrawablePath*> (d);
    // A non-path drawable, or null, yields a default colour, which fails comparison with any of
    // the test's colours.
    return path != nullptr ? path->getFill().colour : juce::Colour();
}

TEST (IconPaths, PathButtonImagesFollowTheToggleStateAndTheMouse)
{
    const auto off = createLockIconPath();
    const auto on = createLinkIconPath (10.0f);
    // Four distinct colours, so each fill shows which state's colour a button image got.
    const juce::Colour colour (0xff101010), onColour (0xff202020), overColour (0xff303030), onOverColour (0xff404040);

    juce::DrawableButton button ("lock", juce::DrawableButton::ImageFitted);
    setPathButtonImages (button, off, colour, on, onColour, overColour, onOverColour);

    EXPECT_EQ (fillOf (button.getNormalImage()), colour);
    EXPECT_EQ (fillOf (button.getOverImage()), overColour);
    // While off, the down image uses the on colour.
    EXPECT_EQ (fillOf (button.getDownImage()), onColour);
    EXPECT_EQ (dynamic_cast<juce::DrawablePath*> (button.getNormalImage())->getPath(), off);

    button.setToggleState (true, juce::dontSendNotification);
    // After toggling on, the normal and over images switch to the on path and its colours.
    EXPECT_EQ (fillOf (button.getNormalImage()), onColour);
    EXPECT_EQ (fillOf (button.getOverImage()), onOverColour);
    EXPECT_EQ (dynamic_cast<juce::DrawablePath*> (button.getNormalImage())->getPath(), on);

    // Toggled by a click that fires on mouse-down: held down while off, it still shows its normal image.
    juce::DrawableButton toggle ("sync", juce::DrawableButton::ImageFitted);
    toggle.setClickingTogglesState (true);
    toggle.setTriggeredOnMouseDown (true);
    setPathButtonImages (toggle, off, colour, on, onColour, overColour, onOverColour);
    // A button toggled on mouse-down keeps the off colour for its down image while it is off.
    EXPECT_EQ (fillOf (toggle.getDownImage()), colour);
}

//==============================================================================
TEST (IconPaths, ContactSheetShowsEveryIcon)
{
    constexpr int cell = 180, columns = 5, label = 24;
    // Rounds up: 20 icons in 5 columns give 4 rows, so the sheet is 900 by 816 pixels.
    const auto rows = (int) ((std::size (icons) + columns - 1) / columns);
    juce::Image sheet (juce::Image::RGB, columns * cell, rows * (cell + label), true);

    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff1b1b1b));

        for (size_t i = 0; i < std::size (icons); ++i)
        {
            const auto x = (int) (i % columns) * cell;
            const auto y = (int) (i / columns) * (cell + label);
            // Each cell inset by 20 pixels leaves a 140 by 140 area for the icon.
            const auto area = juce::Rectangle<int> (x, y, cell, cell).reduced (20).toFloat();
            const auto path = icons[i].create();

            g.setColour (juce::Colour (0xff2a2a2a));
            g.drawRect (area.expanded (1.0f));
            g.setColour (juce::Colours::white);
            g.fillPath (path, path.getTransformToScaleToFit (area, true, juce::Justification::centred));
            g.setColour (juce::Colours::lightgrey);
            g.setFont (16.0f);
            g.drawText (icons[i].name, x, y + cell - 8, cell, label, juce::Justification::centred);

            // Every icon covers part of its cell, never all of it and never nothing.
            int lit = 0, total = 0;
            // The same fit transform again, to find the pixel box the icon was drawn into.
            const auto box = path.getTransformToScaleToFit (area, true, juce::Justification::centred);
            const auto shown = path.getBoundsTransformed (box).getSmallestIntegerContainer();
            for (int py = shown.getY(); py < shown.getBottom(); ++py)
                for (int px = shown.getX(); px < shown.getRight(); ++px, ++total)
                    lit += sheet.getPixelAt (px, py).getBrightness() > 0.5f ? 1 : 0;

            SCOPED_TRACE (icons[i].name);
            // At least a twentieth of the box and not every pixel of it must be bright.
            EXPECT_GT (lit, total / 20);
            EXPECT_LT (lit, total);
        }
    }

    const juce::File folder (BROLT2_TEST_ARTEFACTS_DIR);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile ("icon-contact-sheet.png");
    // Removes any old sheet, so the size check below reflects this run's write.
    file.deleteFile();
    {
        // The stream is scoped so it is flushed and closed before the file's size is read.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
    }
    EXPECT_GT (file.getSize(), 1000);
}
} // namespace
