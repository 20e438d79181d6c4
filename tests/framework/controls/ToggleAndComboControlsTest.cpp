/*
 * Tests the toggle and combo box controls that bind a button or combo box to one of the
 * processor's parameters. Each test builds a control on a parameter id, drives its inner component
 * directly with synthetic mouse events, and checks the toggle state, tooltip, item list or
 * parameter value that results. A HostEventRecorder attached to the processor keeps a string of
 * host notifications per parameter index. The tests compare that string to see exactly what a
 * click or an automation change sent to the host, and an empty string means nothing was sent.
 */
#include "framework/controls/PluginComboBoxControl.h"
#include "framework/controls/PluginToggleControl.h"
#include "product/processor/PluginAudioProcessor.h"
#include "support/HostEventRecorder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using vm::test::HostEventRecorder;
using vm::test::asComponent;
using vm::test::makeMouseEvent;

// Each test gets a fresh processor, so every parameter starts at its default value.
struct ControlsFixture : public ::testing::Test
{
    vm::Brolt2::PluginAudioProcessor processor;

    // Dereferences the result of getParameter, so it is only called with ids the processor
    // defines.
    juce::RangedAudioParameter& param (const juce::String& id) { return *processor.parameters.getParameter (id); }
    // Reads the normalised value, so a boolean parameter counts as on at 1.0 and as off at 0.0.
    bool isOn (const juce::String& id) { return param (id).getValue() >= 0.5f; }
};

// The control flips on mouse down rather than on release, and the release that follows must not
// flip it back.
TEST_F (ControlsFixture, ToggleSwitchesAtMouseDownAndSetsItsParameterInOneGesture)
{
    // The last two arguments are the tooltips for the off state and the on state, so "Turn on" is
    // shown while the parameter is off.
    vm::pluginCore::PluginToggleControl toggle (processor, "compEnabled", "Comp", "Turn on", "Turn off");
    toggle.setBounds (0, 0, 40, 20);
    HostEventRecorder host (processor);
    auto& button = *toggle.button;

    ASSERT_FALSE (isOn ("compEnabled"));
    EXPECT_EQ (button.getTooltip(), "Turn on");

    asComponent (button).mouseDown (makeMouseEvent (button, { 5.0f, 5.0f }));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (isOn ("compEnabled"));
    EXPECT_EQ (button.getTooltip(), "Turn off");
    // One click must produce this exact notification string for the parameter, with nothing more
    // sent on the mouse up below.
    EXPECT_EQ (host.sequenceFor (param ("compEnabled").getParameterIndex()), "bse");
    asComponent (button).mouseUp (makeMouseEvent (button, { 5.0f, 5.0f }));
    EXPECT_TRUE (button.getToggleState());
}

// A right-button press, and a left press with both Ctrl and Alt held, must leave the control alone
// through down, up and double click.
TEST_F (ControlsFixture, ToggleIgnoresRightButtonAndCtrlAltClicks)
{
    vm::pluginCore::PluginToggleControl toggle (processor, "compEnabled", "Comp", "off", "on");
    toggle.setBounds (0, 0, 40, 20);
    HostEventRecorder host (processor);
    auto& button = *toggle.button;

    for (int mods : { (int) juce::ModifierKeys::rightButtonModifier,
                       juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier | juce::ModifierKeys::ctrlModifier })
    {
        const auto e = makeMouseEvent (button, { 5.0f, 5.0f }, juce::ModifierKeys (mods));
        asComponent (button).mouseDown (e);
        asComponent (button).mouseUp (e);
        asComponent (button).mouseDoubleClick (e);
    }

    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (isOn ("compEnabled"));
    // An empty string shows that not one notification reached the host for either modifier set.
    EXPECT_EQ (host.sequenceFor (param ("compEnabled").getParameterIndex()), "");

    // Alt or Ctrl alone is an ordinary click.
    asComponent (button).mouseDown (makeMouseEvent (button, { 5.0f, 5.0f },
                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)));
    EXPECT_TRUE (isOn ("compEnabled"));
}

// The parameter changes off the message thread, so the control must pick the change up later on
// the message thread, and it must not echo the value back to the host.
TEST_F (ControlsFixture, HostAutomationMovesTheToggleAndItsTooltipWithoutWritingBack)
{
    vm::pluginCore::PluginToggleControl toggle (processor, "filterEnabled", "Filter", "Filter is off", "Filter is on");
    auto& button = *toggle.button;
    HostEventRecorder host (processor);
    ASSERT_TRUE (button.getToggleState());
    EXPECT_EQ (button.getTooltip(), "Filter is on");

    // A separate thread stands in for a host that sets the value from outside the message thread.
    std::thread audio ([&] { param ("filterEnabled").setValueNotifyingHost (0.0f); });
    audio.join();
    // The button only updates once queued messages run, so the test pumps until it turns off.
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return ! button.getToggleState(); }));
    EXPECT_EQ (button.getTooltip(), "Filter is off");
    vm::test::pumpMessages();
    // The single entry is the set made by the thread, so the control sent nothing back to the
    // host.
    EXPECT_EQ (host.sequenceFor (param ("filterEnabled").getParameterIndex()), "s");

    // New tooltips take effect at once for the current state, which is still off.
    toggle.setTooltips ("now off", "now on");
    EXPECT_EQ (button.getTooltip(), "now off");
}

// An id the processor lacks, together with a caller-supplied button, must still give a working
// local toggle that updates its tooltip.
TEST_F (ControlsFixture, ToggleWithoutParameterStillWorks)
{
    vm::pluginCore::PluginToggleControl toggle (processor, "noSuchParameter", new juce::TextButton ("x"), "a", "b");
    auto& button = *toggle.button;
    button.setBounds (0, 0, 10, 10);
    asComponent (button).mouseDown (makeMouseEvent (button, { 2.0f, 2.0f }));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (button.getTooltip(), "b");
}

// Item ids are the choice index plus one, because a JUCE ComboBox reserves id 0 for no selection.
TEST_F (ControlsFixture, ComboListsTheNonBlankChoiceNames)
{
    vm::pluginCore::PluginComboBoxControl control (processor, "oversampling");
    auto& box = control.comboBox;

    ASSERT_EQ (box.getNumItems(), 4);
    const char* names[] = { "off", "x2", "x4", "x8" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (box.getItemText (i), names[i]);
        EXPECT_EQ (box.getItemId (i), i + 1);
    }

    EXPECT_EQ (box.getComponentID(), "oversampling");
    EXPECT_EQ (box.getParentComponent(), &control);
    // Neither the control nor its box may take keyboard focus, whether by default or on a mouse
    // click.
    EXPECT_FALSE (control.getWantsKeyboardFocus() || box.getWantsKeyboardFocus());
    EXPECT_FALSE (control.getMouseClickGrabsKeyboardFocus() || box.getMouseClickGrabsKeyboardFocus());
}

// One id is missing entirely and "drive" is not a choice parameter, so in both cases the box must
// stay empty and unparented and no attachment may be made.
TEST_F (ControlsFixture, ComboWithoutAChoiceParameterStaysEmpty)
{
    for (auto id : { "noSuchParameter", "drive" })
    {
        vm::pluginCore::PluginComboBoxControl control (processor, id);
        EXPECT_EQ (control.comboBox.getNumItems(), 0);
        EXPECT_EQ (control.comboBox.getParentComponent(), nullptr);
        EXPECT_EQ (control.attachment, nullptr);
    }
}

// A left press with both Ctrl and Alt held must not open the popup list.
TEST_F (ControlsFixture, ComboIgnoresCtrlAltPresses)
{
    vm::pluginCore::PluginComboBoxControl control (processor, "oversampling");
    control.setBounds (0, 0, 80, 20);
    auto& box = control.comboBox;
    box.setBounds (0, 0, 80, 20);

    const auto mods = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier | juce::ModifierKeys::ctrlModifier;
    asComponent (box).mouseDown (makeMouseEvent (box, { 5.0f, 5.0f }, juce::ModifierKeys (mods)));
    EXPECT_FALSE (box.isPopupActive());
}

} // namespace
