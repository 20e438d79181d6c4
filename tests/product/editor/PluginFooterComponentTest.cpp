/*
 * Tests the product footer: how it divides its width between the tooltip display and the
 * oversampling choice while leaving the right end for the resize corner, and the tooltip menu that
 * ticks and writes the shared "showTooltips" setting. In a real window it also checks which clicks
 * open the footer menu and which open the oversampling list. The first two tests build a footer on
 * a bare processor; the last uses the ProductEditorInWindow fixture and clicks through the
 * window's peer.
 */
#include "tests/product/editor/ProductEditorTestSupport.h"

namespace
{
using vm::test::ProductEditorRig;
using vm::test::clickThroughWindow;

TEST (Footer, LeavesTheResizeCornerFreeAndGivesTheOversamplingChoiceFourAndAHalfHeights)
{
    // Shared editor settings for the test; the footer's choice is read back from them with get.
    vm::test::EditorSettings settings;
    vm::Brolt2::PluginAudioProcessor processor;
    vm::Brolt2::PluginFooterComponent footer (processor);

    footer.setSize (3114, 98);
    // At 3114 wide the control ends at 2537 + 432 = 2969, leaving 145 pixels at the right; both
    // children start at y = 1 and are 97 high, one pixel less than the footer.
    EXPECT_EQ (footer.oversamplingControl.getBounds(), juce::Rectangle<int> (2537, 1, 432, 97));
    EXPECT_EQ (footer.tooltipDisplay.getBounds(), juce::Rectangle<int> (0, 1, 2537, 97));

    // The caption takes 70 %; the box follows after a fifth of the height, a fifth free above and below.
    const auto& control = footer.oversamplingControl;
    // Numbers for the 432 x 97 control: 70 % of 432 is 302.4, kept as 302; a fifth of 97 is 19.4,
    // kept as 19, so the box starts at 302 + 19 = 321, is 432 - 321 = 111 wide and 97 - 2 x 19 =
    // 59 high.
    EXPECT_EQ (control.label.getBounds(), juce::Rectangle<int> (0, 0, 302, 97));
    EXPECT_EQ (control.comboControl.getBounds(), juce::Rectangle<int> (321, 19, 111, 59));
    EXPECT_EQ (control.label.getText(), "drive os :");
    // Four oversampling choices in the box.
    EXPECT_EQ (control.comboControl.comboBox.getNumItems(), 4);

    // Too narrow for anything but the corner: nothing gets a negative size.
    footer.setSize (120, 98);
    // At 120 wide the corner takes everything, and both widths are clamped to 0 instead of going
    // negative.
    EXPECT_EQ (footer.oversamplingControl.getBounds(), juce::Rectangle<int> (0, 1, 0, 97));
    EXPECT_EQ (footer.tooltipDisplay.getBounds(), juce::Rectangle<int> (0, 1, 0, 97));
}

TEST (Footer, MenuTicksTheCurrentSettingAndWritesTheSharedSetting)
{
    vm::test::EditorSettings settings;
    // Removes the setting so that the first check covers the missing case.
    settings.tree().removeProperty ("showTooltips", nullptr);
    vm::Brolt2::PluginAudioProcessor processor;
    vm::Brolt2::PluginFooterComponent footer (processor);

    // Lists the texts of the ticked items of a freshly built footer menu, joined with commas, so a
    // single tick reads as one word.
    const auto ticks = [&]
    {
        juce::StringArray ticked;
        const auto menu = footer.createFooterMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().isTicked)
                ticked.add (it.getItem().text);
        return ticked.joinIntoString (",");
    };

    EXPECT_EQ (ticks(), "On");   // on when the setting is missing

    // Result 2 is Off: it writes the string "0" and hides the display at once.
    footer.handleFooterMenuResult (2);
    EXPECT_EQ (settings.get ("showTooltips"), "0");
    EXPECT_FALSE (footer.tooltipDisplay.isVisible());
    EXPECT_EQ (ticks(), "Off");

    footer.handleFooterMenuResult (0);   // dismissed
    // Result 0 changes neither the setting nor the display.
    EXPECT_EQ (settings.get ("showTooltips"), "0");
    EXPECT_FALSE (footer.tooltipDisplay.isVisible());

    // Result 1 is On and writes "1".
    footer.handleFooterMenuResult (1);
    EXPECT_EQ (settings.get ("showTooltips"), "1");
    EXPECT_TRUE (footer.tooltipDisplay.isVisible());
}

//==============================================================================
using FooterInWindow = vm::test::ProductEditorInWindow;

TEST_F (FooterInWindow, RightClickOnTheOversamplingBoxOpensTheFooterMenuNotTheList)
{
    auto& footer = rig->editor->getFooter();
    auto& box = footer.oversamplingControl.comboControl.comboBox;
    // Menus show up as child components of the editor, so each expectation below compares with
    // this count.
    const auto childrenBefore = rig->editor->getNumChildComponents();

    clickThroughWindow (box, juce::ModifierKeys::rightButtonModifier);
    // A right click on the box must not open its own list.
    EXPECT_FALSE (box.isPopupActive());
    EXPECT_EQ (rig->editor->getNumChildComponents(), childrenBefore + 1) << "one menu, inside the editor";
    // dismissAllActiveMenus returns true only when it closed a menu, so this also checks that one
    // was shown.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Lets the dismissed menu leave the editor before the next click.
    vm::test::pumpMessages (50);

    // A right click on the footer itself (the gap before the resize corner) opens exactly one menu too.
    clickThroughWindow (footer, juce::ModifierKeys::rightButtonModifier,
           juce::Point<int> (footer.oversamplingControl.getRight() + 2, footer.getHeight() / 2));
    // The click point is two pixels right of the oversampling control at mid height, so it lands
    // on the footer itself.
    EXPECT_EQ (rig->editor->getNumChildComponents(), childrenBefore + 1);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    vm::test::pumpMessages (50);

    // A left click opens the box's list and never the footer menu.
    clickThroughWindow (box);
    // The left click opens the box's popup list.
    EXPECT_TRUE (box.isPopupActive());
    box.hidePopup();
    // Waits up to 2000 ms for the hidden list to leave, so the count is back to the start before
    // the last click.
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return rig->editor->getNumChildComponents() == childrenBefore; }, 2000));
    clickThroughWindow (footer.tooltipDisplay);
    // A left click on the tooltip display opens nothing.
    EXPECT_EQ (rig->editor->getNumChildComponents(), childrenBefore);
}

} // namespace
