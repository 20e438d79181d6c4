/*
 * Tests how design-canvas rectangles and lengths map into a component's parent coordinates, scaled
 * by the enclosing editor's size. The fixture nests components under an editor at half the canvas
 * size, so each expected value is the canvas value halved and then shifted by the parent's
 * position. The cases cover flooring of positions, half-even rounding of sizes, components with no
 * editor above them, and exact results at the full canvas size.
 */
#include "product/editor/DesignCanvas.h"
#include "support/CanvasEditor.h"
#include "tests/framework/processor/StateTestProcessor.h"

#include <gtest/gtest.h>

namespace
{
class DesignCanvasTest : public ::testing::Test
{
protected:
    DesignCanvasTest()
    {
        editor.addAndMakeVisible (panel);
        // The panel at (100, 50) and inner at (10, 20) give grandChild a parent offset of (110,
        // 70) inside the editor.
        panel.setBounds (100, 50, 800, 400);
        panel.addAndMakeVisible (inner);
        inner.setBounds (10, 20, 300, 200);
        panel.addAndMakeVisible (child);
        inner.addAndMakeVisible (grandChild);
        editor.addAndMakeVisible (direct);
    }

    juce::AudioProcessorGraph processor;
    brolt2::test::CanvasEditor editor { processor, 1557, 613 };   // half the canvas
    juce::Component panel, inner, child, grandChild, direct;
};

TEST_F (DesignCanvasTest, LengthsScaleByTheEnclosingEditorsWidthOrHeight)
{
    // Widths scale by 1557 / 3114 and heights by 613 / 1226, so 311.4 becomes 155.7 and 122.6
    // becomes 61.3.
    EXPECT_FLOAT_EQ (vm::Brolt2::scaleDesignLength (child, 311.4f, true), 155.7f);
    EXPECT_FLOAT_EQ (vm::Brolt2::scaleDesignWidth (child, 311.4f), 155.7f);
    EXPECT_FLOAT_EQ (vm::Brolt2::scaleDesignLength (child, 122.6f, false), 61.3f);

    juce::Component loose;
    // With no enclosing editor, the length comes back unscaled.
    EXPECT_FLOAT_EQ (vm::Brolt2::scaleDesignLength (loose, 311.4f, true), 311.4f);
    EXPECT_FLOAT_EQ (vm::Brolt2::scaleDesignLength (editor, 311.4f, true), 311.4f) << "the editor itself is not its own";
}

struct CanvasCase
{
    const char* name;
    juce::Rectangle<int> canvas;
    juce::Rectangle<int> direct;   // expected for a child of the editor
    juce::Rectangle<int> nested;   // expected for a child of the panel at (100, 50)
};

TEST_F (DesignCanvasTest, RectanglesLandInTheParentsCoordinatesFlooredAtTheTopLeftAndRoundedHalfEvenInSize)
{
    for (const auto& c : {
             // x 42.5 and y 125.5 floor to 42 and 125; 200 x 200 exactly.
             CanvasCase { "drive knob", { 85, 251, 400, 400 }, { 42, 125, 200, 200 }, { -58, 75, 200, 200 } },
             // Sizes of 2.5 round to 2 and of 3.5 to 4 (halves to even).
             CanvasCase { "half pixels", { 0, 0, 5, 7 }, { 0, 0, 2, 4 }, { -100, -50, 2, 4 } },
             // 199 canvas units = 99.5 pixels: x 99.5 lies left of the panel, and floors to -1 there.
             CanvasCase { "left of the panel", { 199, 99, 2, 2 }, { 99, 49, 1, 1 }, { -1, -1, 1, 1 } } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (vm::Brolt2::designToLocalBounds (direct, c.canvas), c.direct);
        // Nested results are the direct ones minus the panel's (100, 50), e.g. 42 - 100 = -58 and
        // 125 - 50 = 75.
        EXPECT_EQ (vm::Brolt2::designToLocalBounds (child, c.canvas), c.nested);
    }

    // Two levels down: the parent's position inside the editor is (110, 70).
    EXPECT_EQ (vm::Brolt2::designToLocalBounds (grandChild, { 311, 245, 622, 490 }), juce::Rectangle<int> (45, 52, 311, 245));

    // 2484 / 2 = 1242, minus the panel's 100, gives x 1142; 250 / 2 - 50 gives y 75; the size
    // halves to 300 x 450.
    vm::Brolt2::setDesignBounds (child, { 2484, 250, 600, 900 });
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (1142, 75, 300, 450));
    EXPECT_EQ (child.getScreenBounds().getPosition() - editor.getScreenBounds().getPosition(), juce::Point<int> (1242, 125));
}

TEST_F (DesignCanvasTest, OutsideAnEditorOrWithoutAParentTheRectangleIsEmpty)
{
    juce::Component loosePanel, looseChild, orphan;
    loosePanel.setSize (500, 500);
    loosePanel.addAndMakeVisible (looseChild);

    // A parent that is not inside an editor, or no parent at all, yields an empty rectangle.
    EXPECT_EQ (vm::Brolt2::designToLocalBounds (looseChild, { 85, 251, 400, 400 }), juce::Rectangle<int>());
    EXPECT_EQ (vm::Brolt2::designToLocalBounds (orphan, { 85, 251, 400, 400 }), juce::Rectangle<int>());

    looseChild.setBounds (1, 2, 3, 4);
    // The previous bounds are replaced by the empty rectangle rather than kept.
    vm::Brolt2::setDesignBounds (looseChild, { 85, 251, 400, 400 });
    EXPECT_EQ (looseChild.getBounds(), juce::Rectangle<int>());
}

TEST (DesignCanvas, AtTheCanvasSizeEveryRectangleLandsExactlyWhereverItsParentIs)
{
    vm::testing::TemporaryPresetFolders folders;
    vm::testing::StateTestProcessor processor (folders.locations());
    brolt2::test::CanvasEditor editor (processor);
    juce::Component panel, child;
    editor.addAndMakeVisible (panel);
    panel.addAndMakeVisible (child);
    // The editor has the full canvas size, so the scale is 1 and the panel lands at its canvas
    // rectangle unchanged.
    panel.setBounds (vm::Brolt2::designToLocalBounds (panel, { 844, 727, 1330, 354 }));
    ASSERT_EQ (panel.getBounds(), juce::Rectangle<int> (844, 727, 1330, 354));

    // Single-precision x / 3114 * 3114 falls just short of x for many x, which rounding down turned into
    // a pixel less.
    for (int x = 0; x <= 3114; ++x)
    {
        // Each area runs to the canvas's right edge, and its y and height always sum to 1226, so
        // every x is checked as both a position and a size.
        const juce::Rectangle<int> area (x, x % 1227, 3114 - x, 1226 - x % 1227);
        ASSERT_EQ (vm::Brolt2::designToLocalBounds (panel, area), area) << x;
        ASSERT_EQ (vm::Brolt2::designToLocalBounds (child, area), area - panel.getPosition()) << x;
    }
}
} // namespace
