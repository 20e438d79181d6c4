#include "framework/controls/FrameAlignedTimer.h"
#include "support/HostEventRecorder.h"
#include "tests/framework/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using vm::pluginCore::FrameAlignedTimer;

/** The timer calls on the window's frames while its component is in one and on a timer of its own
    otherwise, before, after and without a window, and after the component is gone. */
TEST (FrameAlignedTimer, CallsOnTheWindowsFramesWhileItHasOneAndOnItsOwnTimerOtherwise)
{
    SKIP_WITHOUT_DISPLAY();
    auto window = std::make_unique<juce::Component>();
    juce::Component child;
    window->setBounds (0, 0, 100, 100);
    child.setBounds (10, 10, 20, 20);
    window->addAndMakeVisible (child);

    int calls = 0;
    FrameAlignedTimer timer (child, [&calls] { ++calls; });
    const auto callsCome = [&]
    {
        const auto before = calls;
        return vm::test::pumpMessagesUntil ([&] { return calls >= before + 3; }, 2000);
    };

    EXPECT_FALSE (timer.isTimerRunning());
    timer.startTimer (20);
    EXPECT_EQ (timer.getTimerInterval(), 20);
    EXPECT_FALSE (timer.ridesOnDisplayFrames()) << "no window yet";
    EXPECT_TRUE (callsCome());

    window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window->setVisible (true);
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return timer.ridesOnDisplayFrames(); }));
    EXPECT_TRUE (callsCome());

    // Taken off the desktop, the window tells nobody: its frames stop, and the timer takes over.
    window->removeFromDesktop();
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return ! timer.ridesOnDisplayFrames(); }, 3000));
    EXPECT_TRUE (callsCome());

    timer.stopTimer();
    const auto stoppedAt = calls;
    vm::test::pumpMessages (100);
    EXPECT_EQ (calls, stoppedAt);

    // Started in a window whose component is then deleted: the calls go on, on the timer.
    FrameAlignedTimer orphan (*window, [&calls] { ++calls; });
    window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    orphan.startTimer (20);
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return orphan.ridesOnDisplayFrames(); }));
    window.reset();
    EXPECT_FALSE (orphan.ridesOnDisplayFrames());
    EXPECT_TRUE (callsCome());
}

} // namespace
