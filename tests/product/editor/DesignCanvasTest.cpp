#include "product/editor/DesignCanvas.h"
#include "support/CanvasEditor.h"
#include "tests/framework/processor/StateTestProcessor.h"

#include <gtest/gtest.h>

namespace
{
TEST (DesignCanvas, AtTheCanvasSizeEveryRectangleLandsExactlyWhereverItsParentIs)
{
    vm::testing::TemporaryPresetFolders folders;
    vm::testing::StateTestProcessor processor (folders.locations());
    brolt2::test::CanvasEditor editor (processor);
    juce::Component panel, child;
    editor.addAndMakeVisible (panel);
    panel.addAndMakeVisible (child);
    panel.setBounds (vm::Brolt2::designToLocalBounds (panel, { 844, 727, 1330, 354 }));
    ASSERT_EQ (panel.getBounds(), juce::Rectangle<int> (844, 727, 1330, 354));

    // Single-precision x / 3114 * 3114 falls just short of x for many x, which rounding down turned into
    // a pixel less.
    for (int x = 0; x <= 3114; ++x)
    {
        const juce::Rectangle<int> area (x, x % 1227, 3114 - x, 1226 - x % 1227);
        ASSERT_EQ (vm::Brolt2::designToLocalBounds (panel, area), area) << x;
        ASSERT_EQ (vm::Brolt2::designToLocalBounds (child, area), area - panel.getPosition()) << x;
    }
}
} // namespace
