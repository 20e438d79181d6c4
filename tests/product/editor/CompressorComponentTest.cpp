#include "product/editor/CompressorComponent.h"
#include "tests/product/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using vm::Brolt2::CompressorComponent;
using vm::test::PanelHost;
using vm::test::PeerMouse;
using vm::test::valueOf;

/** The compressor panel in a bare editor of the canvas size (a canvas unit is a pixel). */
class CompressorPanel : public ::testing::Test
{
protected:
    vm::test::EditorSettings settings;
    vm::Brolt2::PluginAudioProcessor processor;
    CompressorComponent panel { processor };
    PanelHost host { processor, panel };
    PeerMouse mouse;
};

TEST_F (CompressorPanel, SwitchAmountAndPhatReachTheirParametersAndOnlyTheSwitchWorksWhileOff)
{
    SKIP_WITHOUT_DISPLAY();
    host.setSize (1557, 613);
    host.showInWindow();
    auto& phat = *panel.phatControl;

    // Off by default: the knob and Phat are disabled, the title toggle is not.
    ASSERT_EQ (valueOf (processor, "compEnabled"), 0.0f);
    EXPECT_FALSE (panel.amountKnob.isEnabled());
    EXPECT_FALSE (phat.isEnabled());
    EXPECT_TRUE (panel.enableToggle.isEnabled());

    mouse.press (*panel.enableToggle.button);
    EXPECT_EQ (valueOf (processor, "compEnabled"), 1.0f);
    mouse.release();
    EXPECT_TRUE (panel.amountKnob.isEnabled());
    EXPECT_TRUE (phat.isEnabled());

    mouse.press (*panel.amountKnob.slider);
    mouse.dragBy (0, -40);
    mouse.release();
    EXPECT_GT (valueOf (processor, "compAmount"), 10.0f);

    ASSERT_EQ (valueOf (processor, "compPhat"), 1.0f);
    mouse.click (*phat.button);
    EXPECT_EQ (valueOf (processor, "compPhat"), 0.0f);
    EXPECT_EQ (phat.button->getTooltip(), "Enable Phat Mode for extra character");

    vm::test::setValue (processor, "compEnabled", 0.0f);
    EXPECT_FALSE (panel.amountKnob.isEnabled());
    EXPECT_FALSE (phat.isEnabled());
}

TEST_F (CompressorPanel, PhatIsASquareDiscCentredUnderTheKnob)
{
    EXPECT_EQ (panel.phatControl->getBounds(), juce::Rectangle<int> (2279, 1066, 40, 40));

    // Half the size: a 20-pixel row, the square centred in the 125-pixel width.
    host.setSize (1557, 613);
    EXPECT_EQ (panel.phatControl->getBounds(), juce::Rectangle<int> (1139, 533, 20, 20));
}

TEST_F (CompressorPanel, ThemeChangeRecoloursThePhatDiscAtOnce)
{
    auto* button = dynamic_cast<juce::DrawableButton*> (panel.phatControl->button.get());
    ASSERT_NE (button, nullptr);
    ASSERT_TRUE (button->getToggleState());

    auto onColour = [&]
    {
        auto* image = dynamic_cast<juce::DrawablePath*> (button->getCurrentImage());
        return image != nullptr ? image->getFill().colour : juce::Colour();
    };

    // The disc takes the look-and-feel's thumb colour, which the product editor keeps at the theme's main
    // colour; here the panel's own colour stands in for it.
    const juce::Colour main (0xff20a040);
    panel.setColour (juce::Slider::thumbColourId, main);
    EXPECT_EQ (onColour(), main);

    button->setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (onColour(), panel.findColour (juce::Slider::trackColourId));
}
} // namespace
