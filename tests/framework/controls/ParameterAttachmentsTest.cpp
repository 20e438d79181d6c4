/*
 * Checks how parameters bind to controls: a callback attachment made by the processor, the
 * oversampling combo box, tab buttons, a two-value slider attachment, and the component visibility
 * observer. Each fixture test builds a fresh processor, changes parameters directly or from a
 * worker thread, and pumps the message loop so queued updates reach the controls.
 * HostEventRecorder reports what the host saw as a letter string: "b" begin gesture, "s" set, "e"
 * end gesture. Successive expectations rely on each sequenceFor call reporting only the events
 * since the previous call.
 */
#include "framework/controls/ComponentVisibilityObserver.h"
#include "framework/controls/PluginComboBoxControl.h"
#include "framework/controls/TabAttachment.h"
#include "framework/controls/TwoValueSliderAttachment.h"
#include "product/processor/PluginAudioProcessor.h"
#include "support/HostEventRecorder.h"
#include "tests/framework/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
 #include <dlfcn.h>
#endif
#include <thread>
#include <vector>

namespace
{
using vm::test::HostEventRecorder;

// Shared helpers that read and write parameters in their plain units rather than the normalised
// 0..1 range.
struct AttachmentFixture : public ::testing::Test
{
    // Fresh per test, so every parameter starts from its default value.
    vm::Brolt2::PluginAudioProcessor processor;

    // Looks a parameter up by id and records a test failure naming the id if it is missing.
    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    int indexOf (const juce::String& id) { return param (id).getParameterIndex(); }

    // Converts the normalised value back to the parameter's own range, so tests compare against
    // the numbers the user sees.
    float plain (const juce::String& id) { return param (id).convertFrom0to1 (param (id).getValue()); }

    // Goes through setValueNotifyingHost, so an attached recorder logs one "s" for each call.
    void setPlain (const juce::String& id, float v) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (v)); }

    /** A host change made on another thread, as automation arrives on the audio thread. */
    void setPlainFromAudioThread (const juce::String& id, float v)
    {
        // Joined before returning, so the parameter has already changed, but any work that
        // listeners post to the message thread still waits for a message pump.
        std::thread t ([this, id, v] { setPlain (id, v); });
        t.join();
    }
};

//==============================================================================
TEST_F (AttachmentFixture, ParameterAttachmentSendsTheCurrentValueAndIsNullForUnknownIds)
{
    // An unknown id yields no attachment rather than one bound to nothing.
    EXPECT_EQ (processor.makeParameterAttachment ("noSuchParameter", [] (float) {}), nullptr);

    // Set before the attachment exists, so the only way the callback can see 40 is through the
    // value it is sent on creation.
    setPlain ("drive", 40.0f);
    std::vector<float> received;
    auto attachment = processor.makeParameterAttachment ("drive", [&] (float v) { received.push_back (v); });

    ASSERT_NE (attachment, nullptr);
    // Exactly one call at creation, with nothing queued from the earlier setPlain.
    ASSERT_EQ (received.size(), 1u);
    EXPECT_NEAR (received[0], 40.0f, 1e-4f);
}

TEST_F (AttachmentFixture, ParameterAttachmentFollowsTheHostWithoutWritingBack)
{
    std::vector<float> received;
    auto attachment = processor.makeParameterAttachment ("drive", [&] (float v) { received.push_back (v); });
    HostEventRecorder host (processor);

    // Two callbacks are expected in total: the one sent on creation plus this update, delivered
    // through the message loop.
    setPlainFromAudioThread ("drive", 75.0f);
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return received.size() == 2; }));
    EXPECT_NEAR (received.back(), 75.0f, 1e-4f);

    vm::test::pumpMessages();
    // Only the "s" from setPlain itself: the attachment passes the value to its callback without
    // setting the parameter again.
    EXPECT_EQ (host.sequenceFor (indexOf ("drive")), "s");
    EXPECT_NEAR (plain ("drive"), 75.0f, 1e-4f);
}

TEST_F (AttachmentFixture, ParameterAttachmentGesturesReachTheHostAsBeginSetEnd)
{
    auto attachment = processor.makeParameterAttachment ("drive", [] (float) {});
    HostEventRecorder host (processor);

    attachment->beginGesture();
    attachment->setValueAsPartOfGesture (20.0f);
    attachment->setValueAsPartOfGesture (30.0f);
    attachment->endGesture();
    // Two values inside one begin/end pair reach the host as "bsse".
    EXPECT_EQ (host.sequenceFor (indexOf ("drive")), "bsse");

    // A complete gesture wraps one set in its own begin and end, giving "bse".
    attachment->setValueAsCompleteGesture (55.0f);
    EXPECT_EQ (host.sequenceFor (indexOf ("drive")), "bse");
    EXPECT_NEAR (plain ("drive"), 55.0f, 1e-4f);

    // The edit reaches the processor's undo history once the tree has caught up.
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return processor.undoManager.canUndo(); }));
}

//==============================================================================
TEST_F (AttachmentFixture, ComboBoxFollowsTheParameterAndClampsToItsItems)
{
    // The control builds its combo box from the parameter's choices; item ids are the choice index
    // plus one.
    vm::pluginCore::PluginComboBoxControl control (processor, "oversampling");
    auto& box = control.comboBox;
    HostEventRecorder host (processor);
    const auto index = indexOf ("oversampling");

    // Four items, and the default index 0 selects id 1.
    ASSERT_EQ (box.getNumItems(), 4);
    EXPECT_EQ (box.getSelectedId(), 1);

    // Plain value 2 selects id 3 (index 2 + 1), synchronously because the change happens on the
    // message thread.
    setPlain ("oversampling", 2.0f);
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (host.sequenceFor (index), "s");

    // Choices past the listed names select the last item, without touching the parameter.
    setPlainFromAudioThread ("oversampling", 7.0f);
    // Index 7 has no item, so the box shows the last id, 4.
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return box.getSelectedId() == 4; }));
    vm::test::pumpMessages();
    // Still just the setPlain "s": showing the clamped item does not write 3 back to the
    // parameter.
    EXPECT_EQ (host.sequenceFor (index), "s");
    EXPECT_NEAR (plain ("oversampling"), 7.0f, 1e-4f);

    // A user selection of id 2 writes index 1 as one complete gesture.
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (host.sequenceFor (index), "bse");
    EXPECT_NEAR (plain ("oversampling"), 1.0f, 1e-4f);
}

//==============================================================================
struct TabRow : public juce::Component
{
    // Three plain buttons that stand in for a row of tabs.
    TabRow()
    {
        for (auto* button : { &a, &b, &c })
            addAndMakeVisible (*button);
    }

    juce::TextButton a { "A" }, b { "B" }, c { "C" };
};

TEST_F (AttachmentFixture, TabsFollowTheParameterAndSetItOnClick)
{
    const juce::String id = "lfo0Waveform";
    // Set before the attachment, so its initial state has to light button b.
    setPlain (id, 1.0f);

    TabRow row;
    // Buttons map in list order to choice indices; the undo manager receives the edits made by
    // clicks.
    vm::pluginCore::TabAttachment tabs (param (id), { &row.a, &row.b, nullptr, &row.c }, &processor.undoManager);
    HostEventRecorder host (processor);
    const auto index = indexOf (id);

    // Cast to uint32 before the modulo so that negative hashes still give a group in 0..65534.
    const auto group = (int) ((juce::uint32) id.hashCode() % 65535u);
    for (auto* b : { &row.a, &row.b, &row.c })
    {
        // The attachment groups the buttons as radio buttons, tags them with the parameter id and
        // makes them toggle on click.
        EXPECT_EQ (b->getRadioGroupId(), group);
        EXPECT_EQ (b->getComponentID(), id);
        EXPECT_TRUE (b->getClickingTogglesState());
    }

    // The null entry is skipped: button c stands for index 2.
    EXPECT_TRUE (row.b.getToggleState());

    // With the null entry skipped, index 2 lights c and unlights b through radio grouping.
    setPlain (id, 2.0f);
    EXPECT_TRUE (row.c.getToggleState());
    EXPECT_FALSE (row.b.getToggleState());
    EXPECT_EQ (host.sequenceFor (index), "s");

    // A click sets index 0 as one complete gesture, "bse".
    row.a.triggerClick();
    // Pumps until the toggle state has settled, since the click is handled through the message
    // loop.
    vm::test::pumpMessagesUntil ([&] { return row.a.getToggleState(); });
    EXPECT_NEAR (plain (id), 0.0f, 1e-4f);
    EXPECT_EQ (host.sequenceFor (index), "bse");

    // Re-clicking the lit tab re-sends its index, which changes nothing.
    row.a.triggerClick();
    vm::test::pumpMessages();
    EXPECT_TRUE (row.a.getToggleState());
    EXPECT_NEAR (plain (id), 0.0f, 1e-4f);
    // The host sees nothing for the repeated click.
    EXPECT_EQ (host.sequenceFor (index), "");

    // Indices without a tab change nothing.
    setPlain (id, 5.0f);
    // Index 5 has no button, so a keeps its lit state.
    EXPECT_TRUE (row.a.getToggleState());
}

TEST (TabAttachment, AnIdHashingToAMultipleOf65535LeavesTheTabsUngrouped)
{
    // "tab115709" hashes to a multiple of 65535 (the group id is taken modulo 65535, not 65536).
    juce::AudioParameterChoice choice (juce::ParameterID { "tab115709", 1 }, "Tabs", { "a", "b" }, 0);
    TabRow row;
    vm::pluginCore::TabAttachment tabs (choice, { &row.a, &row.b }, nullptr);

    // Confirms the premise: this id's group number works out to 0.
    EXPECT_EQ ((juce::uint32) juce::String ("tab115709").hashCode() % 65535u, 0u);
    // Radio group 0 means no group in JUCE, yet the buttons still toggle on click and the default
    // index lights a.
    EXPECT_EQ (row.a.getRadioGroupId(), 0);
    EXPECT_TRUE (row.a.getClickingTogglesState());
    EXPECT_TRUE (row.a.getToggleState());
}

TEST_F (AttachmentFixture, TabsSurviveADeletedButton)
{
    const juce::String id = "filterType";
    TabRow row;
    auto extra = std::make_unique<juce::TextButton> ("D");
    row.addAndMakeVisible (*extra);
    // The fourth button stands for index 3.
    vm::pluginCore::TabAttachment tabs (param (id), std::vector<juce::Button*> { &row.a, &row.b, &row.c, extra.get() },
                                        nullptr);

    // Destroys the button while the attachment still holds it in its list.
    extra.reset();
    // Index 3 belonged to the deleted button; the change must not reach it, and a stays lit.
    setPlain (id, 3.0f);
    EXPECT_TRUE (row.a.getToggleState());

    // The attachment keeps working for the remaining buttons.
    setPlain (id, 1.0f);
    EXPECT_TRUE (row.b.getToggleState());
}

//==============================================================================
TEST_F (AttachmentFixture, TwoValueSliderBindsBothThumbsAndWritesNudgesBack)
{
    setPlain ("dry", -30.0f);
    setPlain ("wet", 0.0f);

    juce::Slider slider (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
    // "dry" drives the minimum thumb and "wet" the maximum thumb.
    vm::pluginCore::TwoValueSliderAttachment attachment (processor.parameters, { "dry", "wet" }, slider);

    // The slider takes its range, -48 to 18, from the parameters.
    EXPECT_DOUBLE_EQ (slider.getMinimum(), -48.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 18.0);
    EXPECT_NEAR (slider.getMinValue(), -30.0, 1e-4);
    EXPECT_NEAR (slider.getMaxValue(), 0.0, 1e-4);
    // Slider text is produced by the dry parameter's own getText.
    EXPECT_EQ (slider.getTextFromValue (-6.0), param ("dry").getText (param ("dry").convertTo0to1 (-6.0f), 0));

    // A host change from another thread arrives through the message loop.
    setPlainFromAudioThread ("wet", 6.0f);
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return std::abs (slider.getMaxValue() - 6.0) < 1e-3; }));

    // A minimum above the maximum pushes the maximum thumb, and the pushed value reaches its parameter.
    setPlain ("dry", 10.0f);
    // Dry 10 above wet 6 pushes the maximum thumb up to 10, and that pushed value is written to
    // "wet".
    EXPECT_NEAR (slider.getMinValue(), 10.0, 1e-3);
    EXPECT_NEAR (slider.getMaxValue(), 10.0, 1e-3);
    EXPECT_NEAR (plain ("wet"), 10.0f, 1e-3f);

    // Moving a thumb sets its parameter.
    slider.setMinValue (-12.0, juce::sendNotificationSync);
    EXPECT_NEAR (plain ("dry"), -12.0f, 1e-3f);
}

TEST_F (AttachmentFixture, TwoValueSliderIgnoresChangesWhileTheRightButtonIsHeld)
{
    juce::Slider slider (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
    vm::pluginCore::TwoValueSliderAttachment attachment (processor.parameters, { "dry", "wet" }, slider);

    const auto saved = juce::ModifierKeys::currentModifiers;
    // Fakes a held right mouse button through the global modifier state.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    slider.setMinValue (-40.0, juce::sendNotificationSync);
    // Restored before the assertions, so a failing check cannot leave the global state changed for
    // later tests.
    juce::ModifierKeys::currentModifiers = saved;

    // Both parameters still read -6, the value they had before the move.
    EXPECT_NEAR (plain ("dry"), -6.0f, 1e-4f);
    EXPECT_NEAR (plain ("wet"), -6.0f, 1e-4f);
}

//==============================================================================
TEST (ComponentVisibilityObserver, ReportsTheComponentAndItsWindowTogether)
{
    // Needs a real display, because the window is put on the desktop.
    SKIP_WITHOUT_DISPLAY();
    juce::Component window, child;
    window.setBounds (0, 0, 100, 100);
    child.setBounds (10, 10, 20, 20);
    window.addAndMakeVisible (child);

    std::vector<bool> reports;
    // Observes the child, so visibility depends on both the child and its top-level window.
    vm::pluginCore::GuiUtils::ComponentVisibilityObserver observer (child);
    observer.onVisibilityChanged = [&] (bool v) { reports.push_back (v); };

    // Without a window nothing is showing, so nothing changes.
    observer.pimpl.timerCallback();
    EXPECT_TRUE (reports.empty());

    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    // Putting the window on the desktop makes the child show, which is reported as true.
    vm::test::pumpMessagesUntil ([&] { return ! reports.empty() && reports.back(); });
    ASSERT_FALSE (reports.empty());
    EXPECT_TRUE (reports.back());

    // Child visibility changes are reported at once, without a pump or timer tick.
    child.setVisible (false);
    EXPECT_FALSE (reports.back());
    child.setVisible (true);
    EXPECT_TRUE (reports.back());

    const auto count = reports.size();
    window.removeFromDesktop();
    // Taking the window off the desktop is only noticed on the next poll, which then reports
    // false.
    observer.pimpl.timerCallback();
    EXPECT_GT (reports.size(), count);
    EXPECT_FALSE (reports.back());
}

/** Minimises a window: on Linux marks it iconic the way a window manager does, through its "WM_STATE"
    property (the virtual display has no window manager to ask), and waits until the window has heard of it;
    on Windows asks the system. */
bool markWindowMinimised (juce::ComponentPeer& peer)
{
   #if JUCE_WINDOWS
    peer.setMinimised (true);
    return peer.isMinimised();
   #else
    // Resolves Xlib at run time through dlopen, and returns false if the library or any needed
    // symbol is missing.
    auto* x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using ChangeProperty = int (*) (void*, unsigned long, unsigned long, unsigned long, int, int, const unsigned char*, int);
    using Sync = int (*) (void*, int);
    using CloseDisplay = int (*) (void*);
    auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));
    auto changeProperty = reinterpret_cast<ChangeProperty> (::dlsym (x11, "XChangeProperty"));
    auto sync = reinterpret_cast<Sync> (::dlsym (x11, "XSync"));
    auto closeDisplay = reinterpret_cast<CloseDisplay> (::dlsym (x11, "XCloseDisplay"));
    if (! (openDisplay && internAtom && changeProperty && sync && closeDisplay))
        return false;

    // A null name opens the display named by the DISPLAY environment variable.
    auto* display = openDisplay (nullptr);
    if (display == nullptr)
        return false;

    // Passing 0 for only_if_exists creates the atom if the server does not have it yet.
    const auto wmState = internAtom (display, "WM_STATE", 0);
    const long iconic[2] = { 3, 0 }; // IconicState, no icon window
    // Writes two 32-bit items of type WM_STATE onto the peer's native window, replacing any
    // earlier value.
    changeProperty (display, (unsigned long) (juce::pointer_sized_uint) peer.getNativeHandle(), wmState, wmState, 32,
                    0 /* PropModeReplace */, reinterpret_cast<const unsigned char*> (iconic), 2);
    // Flushes the request to the server before the connection closes.
    sync (display, 0);
    closeDisplay (display);

    // The window hears of its new state through the property's change event.
    return vm::test::pumpMessagesUntil ([&peer] { return peer.isMinimised(); }, 2000);
   #endif
}

TEST (ComponentVisibilityObserver, MinimisedWindowReadsAsHiddenWhileTheComponentIsVisible)
{
    SKIP_WITHOUT_DISPLAY();
    juce::Component window, child;
    window.setBounds (0, 0, 100, 100);
    window.addAndMakeVisible (child);
    child.setBounds (0, 0, 10, 10);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);

    std::vector<bool> reports;
    vm::pluginCore::GuiUtils::ComponentVisibilityObserver observer (child);
    observer.onVisibilityChanged = [&] (bool v) { reports.push_back (v); };
    observer.pimpl.timerCallback();
    ASSERT_FALSE (reports.empty());
    ASSERT_TRUE (reports.back());

    // A false result fails the test, since the later checks need a minimised window.
    ASSERT_TRUE (markWindowMinimised (*window.getPeer()));
    observer.pimpl.timerCallback();
    // The child itself stays visible; only the minimised window makes the observer report hidden.
    EXPECT_TRUE (child.isVisible());
    EXPECT_FALSE (reports.back());
}

TEST (ComponentVisibilityObserver, ADeletedComponentReadsAsHidden)
{
    SKIP_WITHOUT_DISPLAY();
    auto window = std::make_unique<juce::Component>();
    window->setBounds (0, 0, 50, 50);
    window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window->setVisible (true);

    std::vector<bool> reports;
    // Here the observed component is the top-level window itself.
    vm::pluginCore::GuiUtils::ComponentVisibilityObserver observer (*window);
    observer.onVisibilityChanged = [&] (bool v) { reports.push_back (v); };
    observer.pimpl.timerCallback();
    ASSERT_FALSE (reports.empty());
    EXPECT_TRUE (reports.back());

    // Deletes the observed component while the observer still exists.
    window.reset();
    observer.pimpl.timerCallback();
    // The next poll reports a component that no longer exists as hidden.
    EXPECT_FALSE (reports.back());
}

} // namespace
