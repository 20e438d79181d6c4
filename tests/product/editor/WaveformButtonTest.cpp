/*
 * Checks the LFO waveform selector inside its panel host. The fixture reads the selected waveform
 * back from the processor's plain value and compares what the button draws and which menu item is
 * toggled, comparing paths by their serialised bytes. One test walks every choice and the reserved
 * values. Another shows the real menu on the desktop and records host events and undo steps. A
 * last test checks the item component's ideal size inside and outside an editor.
 */
#include "framework/lookandfeel/IconPaths.h"
#include "product/editor/WaveformButton.h"
#include "product/editor/WaveformItemComponent.h"
#include "tests/framework/editor/EditorTestSupport.h"
#include "tests/product/editor/LfoPanelTestSupport.h"
#include "tests/support/HostEventRecorder.h"

#include <gtest/gtest.h>

namespace
{
using vm::Brolt2::PluginAudioProcessor;
using vm::Brolt2::WaveformButton;
using vm::Brolt2::WaveformItemComponent;

const juce::String waveformId { "lfo1Waveform" };

// Paths have no equality check of their own here, so both are written to streams and the bytes are
// compared.
bool samePath (const juce::Path& a, const juce::Path& b)
{
    juce::MemoryOutputStream sa, sb;
    a.writePathToStream (sa);
    b.writePathToStream (sb);
    return sa.getMemoryBlock() == sb.getMemoryBlock();
}

std::vector<WaveformItemComponent*> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<WaveformItemComponent*> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (dynamic_cast<WaveformItemComponent*> (it.getItem().customComponent.get()));
    return items;
}

//==============================================================================
class WaveformSelector : public ::testing::Test
{
protected:
    WaveformButton& selector() { return host.panel.lfoBControls.waveformButton; }
    int waveform() { return (int) vm::test::getPlain (processor, waveformId); }

    /** The icon shown and the menu item toggled on. */
    void expectShowing (int iconIndex, int toggledItem)
    {
        // Normal, hover and toggled-on states must all show the same icon, so the button looks
        // alike whatever its state.
        EXPECT_TRUE (samePath (selector().button->normalPath, selector().waveformPaths[iconIndex]));
        EXPECT_TRUE (samePath (selector().button->overPath, selector().waveformPaths[iconIndex]));
        EXPECT_TRUE (samePath (selector().button->toggledOnPath, selector().waveformPaths[iconIndex]));

        const auto items = itemsOf (selector().menu);
        ASSERT_EQ (items.size(), 6u);
        for (int j = 0; j < 6; ++j)
        {
            ASSERT_NE (items[(size_t) j], nullptr);
            EXPECT_EQ (items[(size_t) j]->button->getToggleState(), j == toggledItem) << "item " << j;
        }
    }

    PluginAudioProcessor processor;
    vm::test::LfoPanelHost host { processor };
};

TEST_F (WaveformSelector, ShowsTheCurrentWaveformsIconAndKeepsItForTheReservedChoices)
{
    const auto ramp = vm::pluginCore::createWaveformButtonIconPath();
    auto mirrored = ramp;
    // This maps x to 1 - x and leaves y alone, mirroring the ramp inside a unit-wide box; the
    // mirrored ramp is expected at index 4 and the plain ramp at index 5.
    mirrored.applyTransform (juce::AffineTransform (-1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f));
    const juce::Path expectedIcons[] { vm::pluginCore::createSineWaveIconPath(), vm::pluginCore::createSquareWaveIconPath(),
                                       vm::pluginCore::createTriangleWaveIconPath(), vm::pluginCore::createRandomWaveIconPath(),
                                       mirrored, ramp };

    for (int index = 0; index < 6; ++index)
    {
        vm::test::setPlain (processor, waveformId, (float) index);
        EXPECT_TRUE (samePath (selector().waveformPaths[index], expectedIcons[index])) << index;
        expectShowing (index, index);
    }

    // Automation can reach the reserved choices 6 and 7: the icon stays, no item is on.
    for (auto reserved : { 6, 7 })
    {
        vm::test::setPlain (processor, waveformId, (float) reserved);
        // The button keeps showing the last real icon, index 5, and expectShowing with -1 requires
        // every item to be off.
        expectShowing (5, -1);
    }

    // The menu's titles are the six real choices.
    juce::StringArray titles;
    for (juce::PopupMenu::MenuItemIterator it (selector().menu); it.next();)
    {
        titles.add (it.getItem().text);
        // The item ID is one more than its position: "sine" is ID 1 and "ramp up" is ID 6.
        EXPECT_EQ (it.getItem().itemID, titles.size());
    }
    EXPECT_EQ (titles, (juce::StringArray { "sine", "square", "tri", "rand", "ramp down", "ramp up" }));
}

TEST_F (WaveformSelector, EachItemSetsItsWaveformAsOneUndoableGestureAndADismissedMenuNothing)
{
    // Showing the menu needs a real desktop, so the test skips when there is none.
    SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE (vm::test::showOnDesktop (host));
    // Tab 1 holds the LFO B controls, and the wait below holds the test until that selector is
    // really on screen.
    processor.uiView.selectedLfoTab = 1;
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return selector().isShowing(); }));

    processor.undoManager.clearUndoHistory();
    vm::test::HostEventRecorder recorder (processor);
    const auto index = processor.parameters.getParameter (waveformId)->getParameterIndex();

    // Dismissed: nothing changes, nothing reaches the host.
    selector().showWaveformMenu();
    juce::PopupMenu::dismissAllActiveMenus();
    vm::test::pumpMessages (30);
    // Zero is the starting waveform, which is also the first entry of the undo history below.
    EXPECT_EQ (waveform(), 0);
    EXPECT_EQ (recorder.sequenceFor (index), "");

    // Item id n sets waveform n - 1; each choice is one gesture and one undo step.
    std::vector<int> history { 0 };
    for (auto id : { 4, 1, 6, 2, 5, 3 })
    {
        selector().showWaveformMenu();
        const auto items = itemsOf (selector().menu);
        // IDs start at 1, so ID n sits at position n - 1.
        ASSERT_TRUE (items[(size_t) id - 1]->isShowing());
        items[(size_t) id - 1]->triggerMenuItem();

        ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return waveform() == id - 1; })) << "id " << id;
        EXPECT_EQ (recorder.sequenceFor (index), "bse") << "id " << id;
        // Each choice settles before the next one opens the menu.
        ASSERT_TRUE (vm::test::settleParameter (processor, waveformId, (float) (id - 1)));
        history.push_back (id - 1);
    }

    // The history is {0, 3, 0, 5, 1, 4, 2}. Skipping the current value, the undos must land on 4,
    // 1, 5, 0, 3, 0: six steps, one per choice, with nothing left to undo.
    for (auto it = history.rbegin() + 1; it != history.rend(); ++it)
    {
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_EQ (waveform(), *it);
    }
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST (WaveformMenuItem, IsAHundredCanvasUnitsSquare)
{
    // Inside an editor 1050 wide: 1050 x 0.032113038 = 33.7, truncated; outside any editor: 100.
    PluginAudioProcessor processor;
    vm::test::LfoPanelHost host (processor);

    WaveformItemComponent item;
    int w = 0, h = 0;
    item.getIdealSize (w, h);
    EXPECT_EQ (w, 100);
    EXPECT_EQ (h, 100);

    // Once the item has an editor ancestor, it scales the 100-unit side by the editor width.
    host.panel.addChildComponent (item);
    item.getIdealSize (w, h);
    EXPECT_EQ (w, 33);
    EXPECT_EQ (h, 33);
    host.panel.removeChildComponent (&item);
}

} // namespace
