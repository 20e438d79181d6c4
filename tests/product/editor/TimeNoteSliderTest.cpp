#include "product/editor/TimeNoteSlider.h"
#include "tests/product/editor/LfoPanelTestSupport.h"
#include "tests/support/HostEventRecorder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using vm::Brolt2::PluginAudioProcessor;
using vm::Brolt2::TimeNoteSlider;

const juce::String periodId { "lfo0SyncedPeriod" };

struct MenuEntry
{
    juce::String text;
    bool ticked;
};

std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        entries.push_back ({ it.getItem().text, it.getItem().isTicked });
    return entries;
}

/** The position of the ticked entry, or -1; fails the test when more than one is ticked. */
int tickedEntry (const juce::PopupMenu& menu)
{
    int count = 0;
    for (const auto& entry : entriesOf (menu))
        count += entry.ticked ? 1 : 0;
    EXPECT_LE (count, 1);
    return vm::test::tickedMenuEntry (menu);
}

using vm::test::divisionMenuEntry;

//==============================================================================
TEST (TimeNoteSlider, TheMenuListsDottedPlainAndTripletDivisionsInThreeColumns)
{
    PluginAudioProcessor processor;
    TimeNoteSlider knob (processor, periodId, "rate");

    const auto entries = entriesOf (knob.menu);
    ASSERT_EQ (entries.size(), 33u);

    const juce::StringArray bases { "16/1", "8/1", "4/1", "2/1", "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
    const juce::StringArray suffixes { "d", "", "t" };
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 11; ++row)
            EXPECT_EQ (entries[(size_t) (column * 11 + row)].text, bases[row] + suffixes[column])
                << "column " << column << ", row " << row;

    // Names and the parameter's choices match one to one (the menu writes "t" where the choice says "T").
    const auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (periodId));
    ASSERT_NE (parameter, nullptr);
    ASSERT_EQ (knob.divisionNames.size(), parameter->choices.size());
    for (int i = 0; i < knob.divisionNames.size(); ++i)
        EXPECT_TRUE (knob.divisionNames[i].equalsIgnoreCase (parameter->choices[i])) << i;

    // The default 1/4 (index 19) is ticked in the second column, row 7.
    EXPECT_EQ (tickedEntry (knob.menu), 11 + 6);
    EXPECT_EQ (entries[11 + 6].text, "1/4");

    // Its value box opens the menu, never a text editor.
    EXPECT_FALSE (knob.slider->isTextBoxEditable());
}

//==============================================================================
/** The knob in its LFO panel inside an editor of the real processor. */
class TimeNoteTick : public ::testing::Test
{
protected:
    TimeNoteSlider& knob() { return host.panel.lfoAControls.syncedRateKnob; }

    void expectTicked (int index)
    {
        EXPECT_EQ ((int) vm::test::getPlain (processor, periodId), index);
        EXPECT_EQ (tickedEntry (knob().menu), divisionMenuEntry (index));
    }

    bool tickedSoon (int index)
    {
        return vm::test::pumpMessagesUntil ([&] { return tickedEntry (knob().menu) == divisionMenuEntry (index); });
    }

    void settle (int index) { EXPECT_TRUE (vm::test::settleParameter (processor, periodId, (float) index)); }

    PluginAudioProcessor processor;
    vm::test::LfoPanelHost host { processor };
};

TEST_F (TimeNoteTick, AMenuChoiceWritesTheDivisionAndMovesTheTick)
{
    processor.undoManager.clearUndoHistory();

    // 1/8t is the third column's eighth row.
    juce::PopupMenu::MenuItemIterator it (knob().menu);
    for (int i = 0; i <= divisionMenuEntry (23); ++i)
        ASSERT_TRUE (it.next());
    ASSERT_EQ (it.getItem().text, "1/8t");
    it.getItem().action();

    ASSERT_TRUE (tickedSoon (23));
    expectTicked (23);

    settle (23);
    EXPECT_TRUE (processor.undoManager.canUndo());
}

TEST_F (TimeNoteTick, FollowsADragAPresetAnUndoAndAutomationFromAnotherThread)
{
    processor.undoManager.clearUndoHistory();

    // A drag: the slider moves and its attachment writes the parameter.
    knob().slider->setValue (4.0, juce::sendNotificationSync);
    expectTicked (4);
    settle (4);

    // A preset (the plain state) with another division.
    auto state = processor.createStateXml (false);
    ASSERT_NE (state, nullptr);
    vm::test::setPlain (processor, periodId, 30.0f);
    expectTicked (30);
    settle (30);
    for (auto* param : state->getChildByName ("PARAMS")->getChildIterator())
        if (param->getStringAttribute ("id") == periodId)
            param->setAttribute ("value", 8);
    processor.loadStateFromXml (*state, false);
    ASSERT_TRUE (tickedSoon (8));
    expectTicked (8);
    settle (8);

    // Undo walks back to the automated value.
    processor.undoManager.undo();
    ASSERT_TRUE (tickedSoon (30));
    expectTicked (30);

    // Host automation on another thread, the menu not open.
    std::thread automation ([this] { vm::test::setPlain (processor, periodId, 11.0f); });
    automation.join();
    ASSERT_TRUE (tickedSoon (11));
    expectTicked (11);
    EXPECT_EQ ((int) knob().slider->getValue(), 11);
}

TEST_F (TimeNoteTick, HighlightsTheMenuInTheLfosColour)
{
    host.panel.colourChanged();
    const auto lfoColour = host.panel.lfoAControls.lfoColour;
    EXPECT_EQ (knob().findColour (juce::PopupMenu::highlightedTextColourId), lfoColour);

    host.panel.lfoAControls.lfoColour = juce::Colour (0xff10e0e0);
    host.panel.lfoAControls.colourChanged();
    EXPECT_EQ (knob().findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xff10e0e0));
}

} // namespace
