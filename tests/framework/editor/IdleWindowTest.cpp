#include "support/HostEventRecorder.h"
#include "tests/framework/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** Counts its paints. */
class PaintCounter : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkgrey);
        ++paints;
    }

    int paints = 0;
};

/** A window with nothing to paint and no frame listener stops its display frames (on Linux at once, then
    ticking once a second until it releases its back buffer 3 s after its last paint). Whatever comes next
    must start them again: a repaint must still reach the window, and a frame listener added then must get
    its frames. */
TEST (IdleWindow, RepaintsAndFrameListenersStillWorkAfterTheWindowWentQuiet)
{
    SKIP_WITHOUT_DISPLAY();
    PaintCounter window;
    window.setBounds (0, 0, 120, 80);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return window.paints > 0; }, 3000));

    const auto waitTillQuiet = [] { vm::test::pumpMessages (3500); };

    waitTillQuiet();
    const auto paintsBefore = window.paints;
    window.repaint();
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return window.paints > paintsBefore; }, 2000))
        << "a repaint of a quiet window was never painted";

    waitTillQuiet();
    int frames = 0;
    {
        juce::VBlankAttachment attachment (&window, [&frames] { ++frames; });
        EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return frames >= 3; }, 2000))
            << "a frame listener of a quiet window got no frames";
    }

    // Two listeners, one leaving: the other keeps its frames.
    int framesA = 0, framesB = 0;
    auto a = std::make_unique<juce::VBlankAttachment> (&window, [&framesA] { ++framesA; });
    juce::VBlankAttachment b (&window, [&framesB] { ++framesB; });
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return framesA >= 1 && framesB >= 1; }, 2000));
    a.reset();
    const auto framesBBefore = framesB;
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return framesB >= framesBBefore + 3; }, 2000));
}

} // namespace
