/*
 * Tests the filter panel in a real window against a live processor. The type buttons set
 * filterType on mouse press and light only the chosen one, and the In/Out position tabs are
 * stacked and switch on press. Every control except the title toggle follows filterEnabled, and
 * theme colours reach the type icons and the position text. Clicks go through the mouse helper,
 * automation through setValue, and undo through the processor's undo manager. A last test saves
 * editor and panel screenshots for each filter type and with the filter off.
 */
#include "product/editor/FilterComponent.h"
#include "tests/product/editor/PanelTestSupport.h"
#include "tests/product/editor/ProductEditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using vm::Brolt2::FilterComponent;
using vm::test::valueOf;

/** The filter panel in a real window at half the canvas size. */
class FilterPanel : public vm::test::PanelInWindowTest<FilterComponent>
{
protected:
    /** The indices of the type buttons that are on. */
    std::vector<int> litTypeButtons() const
    {
        std::vector<int> lit;
        for (size_t i = 0; i < panel->typeButtons.size(); ++i)
            if (panel->typeButtons[i]->getToggleState())
                lit.push_back ((int) i);
        return lit;
    }
};

TEST_F (FilterPanel, TypeButtonsSetTheFilterTypeOnPressAndShowTheChosenOne)
{
    ASSERT_EQ (panel->typeButtons.size(), 4u);
    // Type 0 is the only one lit at the start.
    EXPECT_EQ (litTypeButtons(), std::vector<int> { 0 });

    // Low-pass, band-pass, high-pass, comb: each takes effect at the press and lights only itself.
    for (int type : { 3, 1, 2, 0 })
    {
        // The order 3, 1, 2, 0 makes each press change away from a different type, and each value
        // is checked before the release.
        mouse.press (*panel->typeButtons[(size_t) type]);
        EXPECT_EQ (valueOf (processor, "filterType"), (float) type);
        EXPECT_EQ (litTypeButtons(), std::vector<int> { type });
        mouse.release();
    }

    // Automation shows its choice.
    vm::test::setValue (processor, "filterType", 1.0f);
    EXPECT_EQ (litTypeButtons(), std::vector<int> { 1 });

    // Choosing comb is one undo step.
    processor.parameters.copyState();  // the parameter tree's own timer would record the edits so far
    mouse.click (*panel->typeButtons[3]);
    // Copying again records the click's edit as its own step, so one undo removes only the comb
    // choice.
    processor.parameters.copyState();
    ASSERT_TRUE (processor.undoManager.undo());
    // Undo stops at 1, the value automation set, not at the earlier types.
    EXPECT_EQ (valueOf (processor, "filterType"), 1.0f);
    EXPECT_EQ (litTypeButtons(), std::vector<int> { 1 });
}

TEST_F (FilterPanel, PositionTabsStackInOverOutAndSwitchOnPress)
{
    auto& tabs = panel->positionTabs;
    ASSERT_EQ (tabs.tabButtons.size(), 2u);
    auto& in = *tabs.tabButtons[0];
    auto& out = *tabs.tabButtons[1];
    EXPECT_EQ (in.getButtonText(), "In");
    EXPECT_EQ (out.getButtonText(), "Out");

    const auto w = tabs.getWidth(), h = tabs.getHeight();
    // In takes the upper half of the tabs' bounds and Out the lower half, using integer h / 2 for
    // both.
    EXPECT_EQ (in.getBounds(), juce::Rectangle<int> (0, 0, w, h / 2));
    EXPECT_EQ (out.getBounds(), juce::Rectangle<int> (0, h / 2, w, h / 2));

    // The default position, "Out", lights the lower tab; "In" switches while the mouse is still down.
    EXPECT_TRUE (out.getToggleState());
    EXPECT_FALSE (in.getToggleState());
    mouse.press (in);
    EXPECT_EQ (valueOf (processor, "filterPosition"), 0.0f);
    EXPECT_TRUE (in.getToggleState());
    EXPECT_FALSE (out.getToggleState());
    mouse.release();
}

TEST_F (FilterPanel, EveryControlButTheTitleToggleFollowsFilterEnabled)
{
    // The list holds the two knobs, the position tabs and every type button; the enable toggle is
    // left out on purpose.
    auto controls = [this]
    {
        std::vector<juce::Component*> c { &panel->freqKnob, &panel->resKnob, &panel->positionTabs };
        for (auto& button : panel->typeButtons)
            c.push_back (button.get());
        return c;
    }();
    auto allEnabled = [&] (bool enabled)
    {
        for (auto* c : controls)
            if (c->isEnabled() != enabled)
                return false;
        return true;
    };

    ASSERT_TRUE (allEnabled (true));

    mouse.click (*panel->enableToggle.button);
    EXPECT_EQ (valueOf (processor, "filterEnabled"), 0.0f);
    EXPECT_TRUE (allEnabled (false));
    EXPECT_TRUE (panel->enableToggle.isEnabled());

    // A press on a disabled type button changes nothing.
    mouse.click (*panel->typeButtons[2]);
    // The disabled type button left filterType at 0.
    EXPECT_EQ (valueOf (processor, "filterType"), 0.0f);

    mouse.click (*panel->enableToggle.button);
    EXPECT_TRUE (allEnabled (true));

    // Automation turning the filter off disables the controls exactly as the toggle did.
    vm::test::setValue (processor, "filterEnabled", 0.0f);
    EXPECT_TRUE (allEnabled (false));
}

TEST_F (FilterPanel, ThemeChangeRecoloursTheTypeIconsAndTheLitPositionText)
{
    const juce::Colour main (0xff20a040);
    processor.themeStore.applyTheme ({ { main, juce::Colour (0xff102030), juce::Colour (0xff304050) }, "Green", {} });
    // The look-and-feel change makes the panel read the new theme's colours.
    host->sendLookAndFeelChange();

    for (auto& button : panel->typeButtons)
        EXPECT_EQ (button->findColour (0x1320103), main);

    for (auto& tab : panel->positionTabs.tabButtons)
    {
        EXPECT_EQ (tab->findColour (juce::TextButton::textColourOnId), main);
        // The unlit tab text keeps a fixed colour that does not come from the theme.
        EXPECT_EQ (tab->findColour (juce::TextButton::textColourOffId), juce::Colour (0xff808080));
    }
}
//==============================================================================
TEST (FilterPanelInEditor, ScreenshotsShowEachFilterTypeAndTheFilterOff)
{
    SKIP_UNLESS_DISPLAY_HOLDS (3114, 1226);
    vm::test::ProductEditorRig rig;
    rig.showInWindow (3114, 1226);
    auto& filter = rig.editor->getMainComponent().filterComponent;
    // In editor coordinates at the full canvas size, the panel has a fixed rectangle.
    EXPECT_EQ (rig.editor->getLocalArea (&filter, filter.getLocalBounds()), juce::Rectangle<int> (1424, 277, 1000, 350));

    const char* names[] { "low-pass", "band-pass", "high-pass", "comb" };
    for (int type = 0; type < 4; ++type)
    {
        vm::test::setValue (rig.processor, "filterType", (float) type);
        // Automation alone lights the matching type button before each snapshot.
        EXPECT_TRUE (filter.typeButtons[(size_t) type]->getToggleState());
        vm::test::saveSnapshot (*rig.editor, juce::String ("editor-filter-") + names[type]);
        vm::test::saveSnapshot (filter, juce::String ("panel-filter-") + names[type]);
    }

    vm::test::setValue (rig.processor, "filterEnabled", 0.0f);
    vm::test::saveSnapshot (*rig.editor, "editor-filter-off");
}
} // namespace
