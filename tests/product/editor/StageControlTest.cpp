/*
 * Tests the small stage controls of the editor: each is a slider for one parameter, and some add a
 * right-click menu that switches a channel-mode parameter between Shared and Per-Channel.
 * controlCases lists each control with its parameter, its channel-mode parameter and its tooltip.
 * The first test drives the menu directly and records what the processor reports to the host. The
 * second places each control in a canvas editor on the desktop and sends it real presses, drags
 * and right clicks through the window's peer.
 */
#include "product/editor/CrushDitherControl.h"
#include "product/editor/DownsampJitterControl.h"
#include "product/editor/DriveCharacterControl.h"
#include "product/processor/PluginAudioProcessor.h"
#include "support/CanvasEditor.h"
#include "support/HostEventRecorder.h"
#include "tests/framework/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using vm::Brolt2::StageControl;

struct ControlCase
{
    const char* name;
    // Builds the control for a given processor; the caller owns the result.
    std::function<std::unique_ptr<StageControl> (vm::Brolt2::PluginAudioProcessor&)> make;
    const char* parameterId;
    const char* channelModeId; // empty: no menu
    // The slider's expected tooltip text.
    const char* tooltip;
};

const std::vector<ControlCase>& controlCases()
{
    // Built once, on first use; the drive character control is the only case without a
    // channel-mode menu.
    static const std::vector<ControlCase> cases {
        { "drive character", [] (auto& p) { return std::make_unique<vm::Brolt2::DriveCharacterControl> (p); },
          "driveCharacter", "", "Character: adds extra saturation and harmonics (scales with Drive)" },
        { "crush dither", [] (auto& p) { return std::make_unique<vm::Brolt2::CrushDitherControl> (p); },
          "crushDitherAmount", "crushDitherDualMode", "Dither noise level" },
        { "downsample jitter", [] (auto& p) { return std::make_unique<vm::Brolt2::DownsampJitterControl> (p); },
          "downsampJitter", "downsampJitterDualMode", "Jitter. Randomises downsampling timing" },
    };
    return cases;
}

// Reads the parameter's normalised value and converts it to the parameter's own range, so tests
// compare the values a user sees.
float plainValue (vm::Brolt2::PluginAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.parameters.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

// Converts a value in the parameter's range to 0..1 and sets it as a change the host is told of.
void setPlainValue (vm::Brolt2::PluginAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

TEST (StageControl, ChannelModeMenuTicksTheModeAndSendsOnlyAChangeWithoutAGesture)
{
    for (const auto& c : controlCases())
    {
        // An empty channel-mode id, tested by its first character, means the control has no menu
        // to test.
        if (*c.channelModeId == 0)
            continue;

        SCOPED_TRACE (c.name);
        vm::Brolt2::PluginAudioProcessor processor;
        auto control = c.make (processor);
        // The channel-mode parameter's index, under which the recorder's sequence is read back.
        const auto index = processor.parameters.getParameter (c.channelModeId)->getParameterIndex();
        vm::test::HostEventRecorder host (processor);

        for (const auto mode : { 0.0f, 1.0f })
        {
            setPlainValue (processor, c.channelModeId, mode);
            // Taken after setting the mode, so the sequences checked below hold only what the menu
            // sends.
            host.take();

            std::vector<std::pair<juce::String, bool>> items;
            const auto menu = control->createChannelModeMenu();
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                items.emplace_back (it.getItem().text, it.getItem().isTicked);
            // The mode is 0 or 1, so mode < 0.5 ticks Shared and mode > 0.5 ticks Per-Channel, and
            // exactly one item is ticked.
            EXPECT_EQ (items, (std::vector<std::pair<juce::String, bool>> { { "Shared", mode < 0.5f },
                                                                              { "Per-Channel", mode > 0.5f } }));

            // The ticked item and a dismissed menu send nothing.
            const auto ticked = mode > 0.5f ? StageControl::perChannelItemId : StageControl::sharedItemId;
            // For mode 0, ticked is sharedItemId and other is perChannelItemId; for mode 1 it is
            // the reverse.
            const auto other = mode > 0.5f ? StageControl::sharedItemId : StageControl::perChannelItemId;
            control->handleChannelModeMenuResult (ticked);
            control->handleChannelModeMenuResult (0);
            // Neither choosing the ticked item nor dismissing with 0 produces any event or changes
            // the value.
            EXPECT_EQ (host.sequenceFor (index), "");
            EXPECT_EQ (plainValue (processor, c.channelModeId), mode);

            // The other item sets the mode, without a gesture begin or end.
            control->handleChannelModeMenuResult (other);
            // A single "s" with no gesture markers, and the value flips from 0 to 1 or from 1 to
            // 0.
            EXPECT_EQ (host.sequenceFor (index), "s");
            EXPECT_EQ (plainValue (processor, c.channelModeId), 1.0f - mode);
        }
    }
}

/** A canvas editor on the desktop with a stage control under the drive knob's place. */
struct StageWindow
{
    // The control is built in the initialiser list from the processor, which is declared first and
    // so already exists; members are destroyed in reverse, the control before the editor and the
    // editor before the processor.
    explicit StageWindow (const ControlCase& c) : control (c.make (processor))
    {
        // Places the control at 180, 646 in the canvas, 150 x 30; the second test asserts these
        // bounds.
        editor.place (*control, { 180, 646, 150, 30 });
        editor.addToDesktop (0);
        editor.setVisible (true);
        // Waits up to 1000 ms until the window is showing, so later clicks find a peer.
        vm::test::pumpMessagesUntil ([this] { return editor.isShowing(); }, 1000);

        // A menu closes itself when no window of the process has the focus; without a window manager
        // nobody hands it out, so the editor takes it.
        editor.setWantsKeyboardFocus (true);
        // Retries the focus grab on each round of messages until the editor or one of its children
        // holds the focus, for up to 1000 ms.
        vm::test::pumpMessagesUntil ([this] { editor.grabKeyboardFocus(); return editor.hasKeyboardFocus (true); }, 1000);
    }

    // Takes the window off the desktop before the members are destroyed.
    ~StageWindow() { editor.removeFromDesktop(); }

    /** A press, optional drag and release at a point of the slider, handed to the window's peer. */
    void click (juce::Point<int> at, juce::ModifierKeys button, int dragBy = 0)
    {
        auto* peer = editor.getPeer();
        ASSERT_NE (peer, nullptr);
        // Click points are given in the slider's coordinates.
        auto& slider = *control->sliderControl.slider;
        const auto send = [&] (juce::Point<int> p, juce::ModifierKeys mods)
        {
            // Converts from the slider's coordinates into the editor's, the coordinates of the
            // editor's own desktop peer.
            const auto local = editor.getLocalPoint (&slider, p).toFloat();
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        };

        send (at, button);
        // The drag goes in four equal steps with the button held: a dragBy of 60 sends points at
        // +15, +30, +45 and +60.
        if (dragBy != 0)
            for (int step = 1; step <= 4; ++step)
                send (at + juce::Point<int> (dragBy * step / 4, 0), button);
        // Releases with no buttons at the drag's end, which for a dragBy of 0 is the press point.
        send (at + juce::Point<int> (dragBy, 0), juce::ModifierKeys());
        // Runs messages so that parameter updates and any menu the click opens have happened
        // before the test checks.
        vm::test::pumpMessages (30);
    }

    vm::Brolt2::PluginAudioProcessor processor;
    brolt2::test::CanvasEditor editor { processor };
    std::unique_ptr<StageControl> control;
};

TEST (StageControl, LeftClickOnlyDragsTheSliderAndARightClickOpensTheMenuWhereThereIsOne)
{
    SKIP_WITHOUT_DISPLAY();

    for (const auto& c : controlCases())
    {
        SCOPED_TRACE (c.name);
        StageWindow window (c);
        auto& control = *window.control;
        auto& slider = *control.sliderControl.slider;

        // The control keeps the place the window gave it.
        ASSERT_EQ (control.getBounds(), juce::Rectangle<int> (180, 646, 150, 30));
        EXPECT_EQ (slider.getTooltip(), c.tooltip);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        // The slider fills the whole control and has no text box.
        EXPECT_EQ (control.sliderControl.getBounds(), control.getLocalBounds());

        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
        // Starts from 0 so that both the unchanged click and the drag's increase can be measured.
        setPlainValue (window.processor, c.parameterId, 0.0f);

        // A click far from the value leaves it; a drag moves it; neither opens a menu.
        window.click ({ slider.getWidth() - 10, slider.getHeight() / 2 }, left);
        EXPECT_EQ (plainValue (window.processor, c.parameterId), 0.0f);
        // A 60-pixel drag to the right, starting 20 pixels in, must raise the value.
        window.click ({ 20, slider.getHeight() / 2 }, left, 60);
        EXPECT_GT (plainValue (window.processor, c.parameterId), 0.0f);
        // No menu was opened, so dismissing finds nothing and returns false.
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

        // A right click opens the channel-mode menu of the crush and downsample controls, inside the editor.
        const auto value = plainValue (window.processor, c.parameterId);
        // A menu shows up as one more child of the editor, counted from here.
        const auto children = window.editor.getNumChildComponents();
        window.click ({ slider.getWidth() / 2, slider.getHeight() / 2 }, right);
        // The right click leaves the slider's value alone for every control.
        EXPECT_EQ (plainValue (window.processor, c.parameterId), value);
        const auto hasMenu = *c.channelModeId != 0;
        // For the drive character control, which has no menu, both checks expect false.
        EXPECT_EQ (window.editor.getNumChildComponents() > children, hasMenu);
        EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), hasMenu);
        vm::test::pumpMessages (30);
    }
}

} // namespace
