#include "tests/product/editor/ProductEditorTestSupport.h"

#include <optional>

namespace
{
using vm::test::ProductEditorRig;

TEST (Footer, LeavesTheResizeCornerFreeAndGivesTheOversamplingChoiceFourAndAHalfHeights)
{
    vm::test::EditorSettings settings;
    vm::Brolt2::PluginAudioProcessor processor;
    vm::Brolt2::PluginFooterComponent footer (processor);

    footer.setSize (3114, 98);
    EXPECT_EQ (footer.oversamplingControl.getBounds(), juce::Rectangle<int> (2537, 1, 432, 97));
    EXPECT_EQ (footer.tooltipDisplay.getBounds(), juce::Rectangle<int> (0, 1, 2537, 97));

    // The caption takes 70 %; the box follows after a fifth of the height, a fifth free above and below.
    const auto& control = footer.oversamplingControl;
    EXPECT_EQ (control.label.getBounds(), juce::Rectangle<int> (0, 0, 302, 97));
    EXPECT_EQ (control.comboControl.getBounds(), juce::Rectangle<int> (321, 19, 111, 59));
    EXPECT_EQ (control.label.getText(), "drive os :");
    EXPECT_EQ (control.comboControl.comboBox.getNumItems(), 4);

    // Too narrow for anything but the corner: nothing gets a negative size.
    footer.setSize (120, 98);
    EXPECT_EQ (footer.oversamplingControl.getBounds(), juce::Rectangle<int> (0, 1, 0, 97));
    EXPECT_EQ (footer.tooltipDisplay.getBounds(), juce::Rectangle<int> (0, 1, 0, 97));
}

TEST (Footer, MenuTicksTheCurrentSettingAndWritesTheSharedSetting)
{
    vm::test::EditorSettings settings;
    settings.tree().removeProperty ("showTooltips", nullptr);
    vm::Brolt2::PluginAudioProcessor processor;
    vm::Brolt2::PluginFooterComponent footer (processor);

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

    footer.handleFooterMenuResult (2);
    EXPECT_EQ (settings.get ("showTooltips"), "0");
    EXPECT_FALSE (footer.tooltipDisplay.isVisible());
    EXPECT_EQ (ticks(), "Off");

    footer.handleFooterMenuResult (0);   // dismissed
    EXPECT_EQ (settings.get ("showTooltips"), "0");
    EXPECT_FALSE (footer.tooltipDisplay.isVisible());

    footer.handleFooterMenuResult (1);
    EXPECT_EQ (settings.get ("showTooltips"), "1");
    EXPECT_TRUE (footer.tooltipDisplay.isVisible());
}

//==============================================================================
class FooterInWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();
        rig = std::make_unique<ProductEditorRig>();
        rig->showInWindow (1050, 413);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        vm::test::pumpMessages (20);
        rig.reset();
    }

    /** Presses and releases the mouse on the component (at its centre, or at a point of its own) as the
        window system would. A menu opens at once; the caller looks before letting messages run, since
        a menu closes itself soon after while another test process has the keyboard focus. */
    void click (juce::Component& c, juce::ModifierKeys::Flags button, std::optional<juce::Point<int>> at = {})
    {
        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto local = at.value_or (c.getLocalBounds().getCentre());
        const auto position = peer->globalToLocal (c.localPointToGlobal (local).toFloat());
        const auto now = juce::Time::currentTimeMillis();

        for (const auto mods : { juce::ModifierKeys (button), juce::ModifierKeys() })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, now);
    }

    std::unique_ptr<ProductEditorRig> rig;
};

TEST_F (FooterInWindow, RightClickOnTheOversamplingBoxOpensTheFooterMenuNotTheList)
{
    auto& footer = rig->editor->getFooter();
    auto& box = footer.oversamplingControl.comboControl.comboBox;
    const auto childrenBefore = rig->editor->getNumChildComponents();

    click (box, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (box.isPopupActive());
    EXPECT_EQ (rig->editor->getNumChildComponents(), childrenBefore + 1) << "one menu, inside the editor";
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    vm::test::pumpMessages (50);

    // A right click on the footer itself (the gap before the resize corner) opens exactly one menu too.
    click (footer, juce::ModifierKeys::rightButtonModifier,
           juce::Point<int> (footer.oversamplingControl.getRight() + 2, footer.getHeight() / 2));
    EXPECT_EQ (rig->editor->getNumChildComponents(), childrenBefore + 1);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    vm::test::pumpMessages (50);

    // A left click opens the box's list and never the footer menu.
    click (box, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (box.isPopupActive());
    box.hidePopup();
    vm::test::pumpMessages (50);
    click (footer.tooltipDisplay, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (rig->editor->getNumChildComponents(), childrenBefore);
}

} // namespace
