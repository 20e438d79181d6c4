/*
 * Checks PluginSliderControl, which wraps a ParameterSlider, a caption label and, for two
 * parameters, two value labels. A parameterised table pins down layout for rotary and linear
 * styles, and fixture tests cover binding to one parameter or to a min/max pair, filtering of
 * mouse clicks, the value popup, per-thumb tooltips, host gestures, and colour forwarding. Values
 * change through setPlain or a worker thread, and the message loop is pumped so that asynchronous
 * label text and slider updates arrive. A final test checks ParameterSlider::getNearestThumb for
 * different styles.
 */
#include "framework/controls/PluginSliderControl.h"
#include "product/processor/PluginAudioProcessor.h"
#include "support/HostEventRecorder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using vm::pluginCore::PluginSliderControl;
using vm::test::asComponent;
using vm::test::HostEventRecorder;
using vm::test::makeMouseEvent;

// Parameter helpers in plain units, with a fresh processor for each test.
struct SliderControlFixture : public ::testing::Test
{
    vm::Brolt2::PluginAudioProcessor processor;

    juce::RangedAudioParameter& param (const juce::String& id) { return *processor.parameters.getParameter (id); }
    float plain (const juce::String& id) { return param (id).convertFrom0to1 (param (id).getValue()); }
    void setPlain (const juce::String& id, float v) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (v)); }
};

//==============================================================================
struct LayoutCase
{
    juce::Slider::SliderStyle style;
    juce::String caption;
    bool labelAbove;
    int w, h;
    juce::Rectangle<int> slider, label;
};

class SliderLayoutTest : public SliderControlFixture,
                         public ::testing::WithParamInterface<LayoutCase>
{
};

// Builds a control for each case, sizes it, and compares child bounds; an empty expected caption
// rect skips the label check.
TEST_P (SliderLayoutTest, PlacesSliderAndCaption)
{
    const auto& c = GetParam();
    PluginSliderControl control (processor, "drive", c.style, c.caption);
    // The layout reads this component property to move a linear caption above the slider.
    if (c.labelAbove)
        control.getProperties().set ("labelAbove", true);
    control.setBounds (0, 0, c.w, c.h);

    EXPECT_EQ (control.slider->getBounds(), c.slider);
    if (! c.label.isEmpty())
    {
        EXPECT_EQ (control.label.getBounds(), c.label);
    }
}

// Worked examples: rotary 300x200 gives a square side of 200 - 2 = 198 at x = (300 - 198) / 2 =
// 51; at 101x200 the side is 99 and y = (200 - 99) / 2 = 50.5, truncated to 50; linear 120x35
// gives a 3-pixel caption (3.5 truncated), leaving the slider 32 pixels high.
INSTANTIATE_TEST_SUITE_P (
    Layouts, SliderLayoutTest,
    ::testing::Values (
        // Rotary: caption over the bottom 30 %, knob square centred inside a 1-pixel margin.
        LayoutCase { juce::Slider::RotaryHorizontalVerticalDrag, "drive", false, 300, 200, { 51, 1, 198, 198 }, { 0, 140, 300, 60 } },
        LayoutCase { juce::Slider::Rotary, "drive", false, 101, 200, { 1, 50, 99, 99 }, { 0, 140, 101, 60 } },
        // Linear: 10 % caption below, or above with "labelAbove"; fractions truncate.
        LayoutCase { juce::Slider::LinearHorizontal, "level", true, 120, 35, { 0, 3, 120, 32 }, { 0, 0, 120, 3 } },
        LayoutCase { juce::Slider::LinearVertical, "level", false, 40, 200, { 0, 0, 40, 180 }, { 0, 180, 40, 20 } },
        // An empty caption leaves the whole area to the slider.
        LayoutCase { juce::Slider::RotaryVerticalDrag, "", false, 80, 90, { 0, 0, 80, 90 }, {} },
        LayoutCase { juce::Slider::LinearHorizontal, "", true, 80, 35, { 0, 0, 80, 35 }, {} }));

//==============================================================================
TEST_F (SliderControlFixture, OneIdBindsTheSliderWithTheParameterUnit)
{
    // Set before the control exists, so the binding has to pick the value up on construction.
    setPlain ("drive", 25.0f);
    PluginSliderControl control (processor, "drive", juce::Slider::RotaryHorizontalVerticalDrag, "drive");

    // A single id gives a normal slider attachment and no two-value attachment.
    EXPECT_TRUE (control.isOpaque());
    EXPECT_NE (control.sliderAttachment, nullptr);
    EXPECT_EQ (control.twoValueAttachment, nullptr);
    EXPECT_EQ (control.label.getText(), "drive");
    bool clicks = true, childClicks = true;
    // The caption lets clicks pass through to whatever lies beneath.
    control.label.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
    // The suffix comes from the parameter's unit.
    EXPECT_EQ (control.slider->getTextValueSuffix(), "%");
    EXPECT_NEAR (control.slider->getValue(), 25.0, 1e-4);
    // Value labels exist only for the two-value form.
    EXPECT_TRUE (control.valueLabels.isEmpty());
    ASSERT_EQ (control.parameters.size(), 1);
    EXPECT_EQ (control.parameters[0], &param ("drive"));

    HostEventRecorder host (processor);
    // Moving the slider writes the parameter back in plain units.
    control.slider->setValue (60.0, juce::sendNotificationSync);
    EXPECT_NEAR (plain ("drive"), 60.0f, 1e-3f);
}

TEST_F (SliderControlFixture, UnknownIdLeavesTheSliderUnbound)
{
    // An unknown id leaves the parameter list empty and the slider without a unit suffix.
    PluginSliderControl control (processor, "noSuchParameter", juce::Slider::LinearHorizontal, "x");
    EXPECT_TRUE (control.parameters.isEmpty());
    EXPECT_TRUE (control.slider->getTextValueSuffix().isEmpty());
    // Shows that moving an unbound slider still completes.
    control.slider->setValue (0.7, juce::sendNotificationSync);
}

TEST_F (SliderControlFixture, RightAndCtrlAltClicksChangeNothing)
{
    PluginSliderControl control (processor, "drive", juce::Slider::LinearHorizontal, "drive");
    control.setBounds (0, 0, 200, 40);
    auto& slider = *control.slider;
    HostEventRecorder host (processor);

    // A right click, then a left click with Ctrl and Alt held.
    for (int mods : { (int) juce::ModifierKeys::rightButtonModifier,
                      juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier | juce::ModifierKeys::ctrlModifier })
    {
        const auto e = makeMouseEvent (slider, { 150.0f, 10.0f }, juce::ModifierKeys (mods));
        // asComponent lets the test call the slider's Component mouse handlers directly.
        asComponent (slider).mouseDown (e);
        asComponent (slider).mouseUp (e);
        asComponent (slider).mouseDoubleClick (e);
    }

    // Drive keeps its default of 0, the host sees no events, and no value popup opens.
    EXPECT_NEAR (plain ("drive"), 0.0f, 1e-6f);
    EXPECT_EQ (host.sequenceFor (param ("drive").getParameterIndex()), "");
    EXPECT_EQ (slider.getCurrentPopupDisplay(), nullptr);
}

TEST_F (SliderControlFixture, ValuePopupLosesItsShadowAndReachesTheOwner)
{
    juce::Component editor;
    editor.setBounds (0, 0, 400, 200);
    PluginSliderControl control (processor, "drive", juce::Slider::LinearHorizontal, "drive");
    editor.addAndMakeVisible (control);
    control.setBounds (0, 0, 200, 40);
    auto& slider = *control.slider;
    // Enables the popup with the editor as its parent.
    slider.setPopupDisplayEnabled (true, false, &editor);

    juce::BubbleComponent* shown = nullptr;
    // Hook through which the slider hands over each bubble it shows.
    slider.onValuePopupShown = [&] (juce::BubbleComponent& bubble) { shown = &bubble; };

    asComponent (slider).mouseDown (makeMouseEvent (slider, { 100.0f, 10.0f }));
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown, slider.getCurrentPopupDisplay());
    // The bubble has no component effect, so it shows no shadow.
    EXPECT_EQ (shown->getComponentEffect(), nullptr);
    // Releases the mouse so the drag that began above ends properly.
    asComponent (slider).mouseUp (makeMouseEvent (slider, { 100.0f, 10.0f }));
}

//==============================================================================
struct TwoValueFixture : public SliderControlFixture
{
    TwoValueFixture()
    {
        // Values set before the control is built, so the labels must show -30 and 0 from the
        // start.
        setPlain ("dry", -30.0f);
        setPlain ("wet", 0.0f);
        control = std::make_unique<PluginSliderControl> (processor, juce::StringArray { "dry", "wet" },
                                                         juce::Slider::TwoValueHorizontal, "range");
        // 300x60, the size behind the layout numbers in the tests below.
        control->setBounds (0, 0, 300, 60);
    }

    std::unique_ptr<PluginSliderControl> control;
};

TEST_F (TwoValueFixture, ValueLabelsShowBothThumbsAndFollowTheHost)
{
    ASSERT_EQ (control->valueLabels.size(), 2);
    EXPECT_NE (control->twoValueAttachment, nullptr);
    // The value labels start hidden.
    EXPECT_FALSE (control->valueLabels[0]->isVisible());

    // Texts arrive asynchronously, formatted by the first parameter.
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return control->valueLabels[1]->getText().isNotEmpty(); }));
    EXPECT_EQ (control->valueLabels[0]->getText(), control->slider->getTextFromValue (-30.0));
    EXPECT_EQ (control->valueLabels[1]->getText(), control->slider->getTextFromValue (0.0));

    // A change from another thread reaches the label only through the message loop.
    std::thread audio ([&] { setPlain ("wet", 6.0f); });
    audio.join();
    const auto expected = control->slider->getTextFromValue (6.0);
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return control->valueLabels[1]->getText() == expected; }));
}

TEST_F (TwoValueFixture, LayoutGivesTheValueLabelsTheLowerHalf)
{
    // s = 30, v = (60 - 30) * 0.73 = 21 (truncated), y = 30 - 21 * 0.22 = 25 (truncated).
    EXPECT_EQ (control->slider->getBounds(), juce::Rectangle<int> (0, 0, 300, 30));
    // Each label takes half of the 300-pixel width.
    EXPECT_EQ (control->valueLabels[0]->getBounds(), juce::Rectangle<int> (0, 25, 150, 21));
    EXPECT_EQ (control->valueLabels[1]->getBounds(), juce::Rectangle<int> (150, 25, 150, 21));
    EXPECT_EQ (control->valueLabels[0]->getJustificationType(), juce::Justification::topLeft);
    EXPECT_EQ (control->valueLabels[1]->getJustificationType(), juce::Justification::topRight);

    // At 301x61: s = 30, v = (61 - 30) * 0.73 = 22 (truncated), y = 30 - 22 * 0.22 = 25; the right
    // label starts at 301 / 2 = 151 and is 150 wide.
    control->setBounds (0, 0, 301, 61);
    EXPECT_EQ (control->valueLabels[1]->getBounds(), juce::Rectangle<int> (151, 25, 150, 22));
}

TEST_F (TwoValueFixture, LookAndFeelChangeKeepsValueLabelTextTooltipAndVisibility)
{
    vm::test::pumpMessagesUntil ([&] { return control->valueLabels[1]->getText().isNotEmpty(); });
    control->valueLabels[0]->setTooltip ("lowest");
    control->valueLabels[0]->setVisible (true);
    const auto minText = control->valueLabels[0]->getText();
    const auto maxText = control->valueLabels[1]->getText();
    auto* before = control->valueLabels[0];

    // Changing the look and feel replaces the value labels with new objects.
    juce::LookAndFeel_V4 other;
    control->setLookAndFeel (&other);

    // The label object is new, yet its text, tooltip, visibility, parent and bounds are all
    // carried over.
    EXPECT_NE (control->valueLabels[0], before);
    EXPECT_EQ (control->valueLabels[0]->getText(), minText);
    EXPECT_EQ (control->valueLabels[1]->getText(), maxText);
    EXPECT_EQ (control->valueLabels[0]->getTooltip(), "lowest");
    EXPECT_TRUE (control->valueLabels[0]->isVisible());
    EXPECT_FALSE (control->valueLabels[1]->isVisible());
    EXPECT_EQ (control->valueLabels[0]->getParentComponent(), control.get());
    EXPECT_EQ (control->valueLabels[0]->getBounds(), juce::Rectangle<int> (0, 25, 150, 21));

    // Cleared before the local look and feel is destroyed, since the control outlives this test
    // body.
    control->setLookAndFeel (nullptr);
}

TEST_F (TwoValueFixture, TypedValuesMoveTheirThumbOnlyWhenTheyDiffer)
{
    HostEventRecorder host (processor);
    auto& minLabel = *control->valueLabels[0];

    // Typing the text the thumb already shows sends nothing to the host.
    minLabel.setText (control->slider->getTextFromValue (-30.0), juce::sendNotificationSync);
    vm::test::pumpMessages();
    EXPECT_EQ (host.sequenceFor (param ("dry").getParameterIndex()), "");

    // A different typed value moves the minimum thumb and its parameter to -12.
    minLabel.setText ("-12", juce::sendNotificationSync);
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return std::abs (plain ("dry") + 12.0f) < 1e-3f; }));
    EXPECT_NEAR (control->slider->getMinValue(), -12.0, 1e-3);

    // The typed maximum does not push the minimum thumb.
    control->valueLabels[1]->setText ("-40", juce::sendNotificationSync);
    vm::test::pumpMessages();
    EXPECT_NEAR (control->slider->getMinValue(), -12.0, 1e-3);
}

TEST_F (TwoValueFixture, HoveringSelectsTheNearestThumbTooltip)
{
    auto& slider = *control->slider;
    // Tooltips used for the minimum and maximum thumb.
    slider.minThumbTooltip = "low end";
    slider.maxThumbTooltip = "high end";

    // Thumbs at the ends of the track, whose positions are whole pixels, so midway is exact.
    setPlain ("dry", -48.0f);
    setPlain ("wet", 18.0f);
    // Positions in pixels of both thumbs along the track.
    const auto minX = slider.getPositionOfValue (slider.getMinValue());
    const auto maxX = slider.getPositionOfValue (slider.getMaxValue());
    ASSERT_LT (minX, maxX);

    // Sends a hover move at x, with no buttons held.
    const auto move = [&] (float x) { asComponent (slider).mouseMove (makeMouseEvent (slider, { x, 5.0f }, {})); };

    move (minX + 1.0f);
    // hoveredThumb is 1 for the minimum and 2 for the maximum thumb.
    EXPECT_EQ (slider.hoveredThumb, 1);
    EXPECT_EQ (slider.getTooltip(), "low end");

    // Exactly midway the maximum thumb wins.
    move ((minX + maxX) * 0.5f);
    EXPECT_EQ (slider.hoveredThumb, 2);
    EXPECT_EQ (slider.getTooltip(), "high end");

    // A point left of the minimum thumb still picks the minimum thumb.
    move (minX - 3.0f);
    EXPECT_EQ (slider.getTooltip(), "low end");

    // Beyond the maximum thumb, the maximum thumb is the nearest.
    EXPECT_EQ (slider.getNearestThumb ({ maxX + 20.0f, 0.0f }), 2);
}

TEST_F (TwoValueFixture, DraggingAThumbIsOneHostGestureOnItsParameter)
{
    auto& slider = *control->slider;
    HostEventRecorder host (processor);
    const auto minX = slider.getPositionOfValue (slider.getMinValue());
    const auto y = (float) slider.getHeight() * 0.5f;

    // Presses on the minimum thumb, halfway down the slider.
    auto e = makeMouseEvent (slider, { minX, y });
    asComponent (slider).mouseDown (e);
    const auto target = juce::Point<float> (minX + 30.0f, y);
    asComponent (slider).mouseDrag (e.withNewPosition (target));
    vm::test::pumpMessages(); // the slider reports thumb drags asynchronously, as between real mouse events
    asComponent (slider).mouseUp (e.withNewPosition (target));

    const auto dry = host.sequenceFor (param ("dry").getParameterIndex());
    // A drag gives the host a begin, at least one set and an end on "dry".
    EXPECT_TRUE (dry.startsWith ("b") && dry.endsWith ("e") && dry.contains ("s")) << dry;
    EXPECT_GT (plain ("dry"), -30.0f);
    // The maximum thumb and "wet" are left alone.
    EXPECT_NEAR (plain ("wet"), 0.0f, 1e-4f);
}

TEST_F (SliderControlFixture, ColoursPassToTheSliderAndValueLabels)
{
    juce::Component parent;
    // Colour set on the parent, which the value labels should use as their text colour.
    parent.setColour (juce::Slider::textBoxTextColourId, juce::Colours::orange);
    PluginSliderControl control (processor, juce::StringArray { "dry", "wet" }, juce::Slider::TwoValueHorizontal, "r");
    parent.addAndMakeVisible (control);

    // A colour set on the control is forwarded to its slider.
    control.setColour (juce::Slider::backgroundColourId, juce::Colours::navy);
    EXPECT_EQ (control.slider->findColour (juce::Slider::backgroundColourId), juce::Colours::navy);
    // Colours not set on the control fall back to the look and feel.
    EXPECT_EQ (control.slider->findColour (juce::Slider::thumbColourId),
               control.getLookAndFeel().findColour (juce::Slider::thumbColourId));
    for (auto* valueLabel : control.valueLabels)
        EXPECT_EQ (valueLabel->findColour (juce::Label::textColourId), juce::Colours::orange);

    // The opaque control fills itself with its background colour.
    control.setBounds (0, 0, 20, 20);
    // Image cleared at creation, so any navy pixel must come from paint.
    juce::Image image (juce::Image::RGB, 20, 20, true);
    juce::Graphics g (image);
    control.paint (g);
    EXPECT_EQ (image.getPixelAt (3, 3), juce::Colours::navy);
}

TEST (ParameterSlider, NearestThumbFollowsStyleAndOrientation)
{
    vm::pluginCore::ParameterSlider single (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    single.setBounds (0, 0, 200, 30);
    // A single-value slider has only thumb 0.
    EXPECT_EQ (single.getNearestThumb ({ 10.0f, 10.0f }), 0);

    vm::pluginCore::ParameterSlider three (juce::Slider::ThreeValueVertical, juce::Slider::NoTextBox);
    three.setBounds (0, 0, 30, 200);
    three.setRange (0.0, 1.0);
    // Minimum 0.2, maximum 0.8 and middle value 0.5 on a vertical track.
    three.setMinAndMaxValues (0.2, 0.8, juce::dontSendNotification);
    three.setValue (0.5, juce::dontSendNotification);

    const auto at = [&] (double v) { return juce::Point<float> (10.0f, three.getPositionOfValue (v)); };
    // The minimum thumb is 1, the maximum thumb 2, and the middle value 0.
    EXPECT_EQ (three.getNearestThumb (at (0.2)), 1);
    EXPECT_EQ (three.getNearestThumb (at (0.8)), 2);
    EXPECT_EQ (three.getNearestThumb (at (0.5)), 0);
}

} // namespace
