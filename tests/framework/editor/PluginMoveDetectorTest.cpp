#include <gtest/gtest.h> // before the X11 headers, whose macros clash with its names

#if defined (__linux__)
 // The X11 declarations, so the test can set window properties on its own windows.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>
 #include <unistd.h>
#endif

#include "framework/editor/ForegroundProcessCheck.h"
#include "framework/editor/PluginMoveDetector.h"

#include <vector>

#if defined (_WIN32)
 #include <windows.h>
#endif

namespace
{
using vm::pluginCore::ForegroundProcessCheck;
using vm::pluginCore::PluginMoveDetector;

bool haveDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

struct Recorder : PluginMoveDetector::Listener
{
    void hostWindowMoved() override                      { ++moves; }
    void hostActivationChanged (bool inBackground) override { activations.push_back (inBackground); }
    void displayScaleChanged (bool even) override        { scales.push_back (even); }

    int moves = 0;
    std::vector<bool> activations, scales;
};

struct ForegroundStandIn
{
    ForegroundStandIn()  { ForegroundProcessCheck::setQueryForTesting ([this] { return inForeground; }); }
    ~ForegroundStandIn() { ForegroundProcessCheck::setQueryForTesting ({}); }
    bool inForeground = true;
};

TEST (PluginMoveDetector, ReportsEachActivationChangeOnceAndIgnoresMovesWhileInTheBackground)
{
    if (! haveDisplay())
        GTEST_SKIP() << "No display: window tests need one (run them under xvfb-run).";

    ForegroundStandIn foreground;
    juce::Component window;
    window.setBounds (100, 100, 300, 200);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    pump (30);

    PluginMoveDetector detector (window);
    Recorder recorder;
    detector.addListener (&recorder);
    EXPECT_EQ (recorder.scales, std::vector<bool> { false }) << "a new listener hears the scale state at once";

    detector.timerCallback();
    detector.timerCallback();
    EXPECT_TRUE (recorder.activations.empty());
    const auto movesBefore = recorder.moves;

    foreground.inForeground = false;
    detector.timerCallback();
    detector.timerCallback();
    EXPECT_EQ (recorder.activations, std::vector<bool> { true });

    // Moved while another application is in front: noticed only once the host is back.
    window.setTopLeftPosition (180, 140);
    detector.timerCallback();
    EXPECT_EQ (recorder.moves, movesBefore);

    foreground.inForeground = true;
    detector.timerCallback();
    EXPECT_EQ (recorder.activations, (std::vector<bool> { true, false }));
    EXPECT_EQ (recorder.moves, movesBefore + 1);

    // One event per tick while the position changes, none while it stays.
    detector.timerCallback();
    EXPECT_EQ (recorder.moves, movesBefore + 1);
    window.setTopLeftPosition (220, 160);
    detector.timerCallback();
    EXPECT_EQ (recorder.moves, movesBefore + 2);
    EXPECT_EQ (recorder.scales, std::vector<bool> { false }) << "scale 1 is no even integer scale";

    detector.removeListener (&recorder);
}

TEST (PluginMoveDetector, AComponentThatIsNotInAWindowProducesNoMoveEvents)
{
    ForegroundStandIn foreground;
    juce::Component parent, editor;
    parent.addAndMakeVisible (editor);
    parent.setBounds (0, 0, 200, 100);
    editor.setBounds (0, 0, 100, 100);

    PluginMoveDetector detector (editor);
    Recorder recorder;
    detector.addListener (&recorder);
    parent.setTopLeftPosition (50, 50);
    detector.timerCallback();
    EXPECT_EQ (recorder.moves, 0);
    detector.removeListener (&recorder);
}

#if defined (__linux__)
/** Sets or removes a 32-bit property of a window of this test. */
void setWindowProperty (::Window window, const char* name, Atom type, unsigned long value, bool remove = false)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto atom = x11->xInternAtom (display, name, False);

    if (remove)
        x11->xDeleteProperty (display, window, atom);
    else
        x11->xChangeProperty (display, window, atom, type, 32, PropModeReplace,
                              reinterpret_cast<unsigned char*> (&value), 1);

    x11->xSync (display, False);
}

TEST (ForegroundProcessCheck, ReadsTheActiveWindowAndItsProcessFromTheWindowSystem)
{
    if (! haveDisplay())
        GTEST_SKIP() << "No display: window tests need one (run them under xvfb-run).";

    // Two windows of this test stand in for the root window (which holds the active-window property) and
    // for the active window, so the shared screen's own properties are never touched.
    juce::Component holderComponent, activeComponent;
    for (auto* c : { &holderComponent, &activeComponent })
    {
        c->setBounds (0, 0, 50, 50);
        c->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    }

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto holder = (::Window) (juce::pointer_sized_uint) holderComponent.getWindowHandle();
    const auto active = (::Window) (juce::pointer_sized_uint) activeComponent.getWindowHandle();

    EXPECT_TRUE (ForegroundProcessCheck::isActiveWindowOfThisProcess (display, holder)) << "no active window named";

    setWindowProperty (holder, "_NET_ACTIVE_WINDOW", XA_WINDOW, active);
    setWindowProperty (active, "_NET_WM_PID", XA_CARDINAL, (unsigned long) ::getpid());
    EXPECT_TRUE (ForegroundProcessCheck::isActiveWindowOfThisProcess (display, holder));

    setWindowProperty (active, "_NET_WM_PID", XA_CARDINAL, (unsigned long) ::getpid() + 1);
    EXPECT_FALSE (ForegroundProcessCheck::isActiveWindowOfThisProcess (display, holder));

    setWindowProperty (active, "_NET_WM_PID", XA_CARDINAL, 0, true);
    EXPECT_TRUE (ForegroundProcessCheck::isActiveWindowOfThisProcess (display, holder)) << "a window without a process id";

    setWindowProperty (holder, "_NET_ACTIVE_WINDOW", XA_WINDOW, 0);
    EXPECT_TRUE (ForegroundProcessCheck::isActiveWindowOfThisProcess (display, holder)) << "no window active";

    EXPECT_TRUE (ForegroundProcessCheck::isActiveWindowOfThisProcess (nullptr, holder)) << "no display";
}
#endif

#if defined (_WIN32)
/** The process that owns the foreground window, or 0 when there is none. */
DWORD foregroundProcess()
{
    DWORD processId = 0;
    if (auto* window = GetForegroundWindow())
        GetWindowThreadProcessId (window, &processId);
    return processId;
}

TEST (ForegroundProcessCheck, ComparesTheProcessOfTheForegroundWindowWithThisOne)
{
    if (! haveDisplay())
        GTEST_SKIP() << "No display: window tests need one (run them under xvfb-run).";

    juce::Component window;
    window.setBounds (100, 100, 200, 100);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    pump (20);

    // The desktop's own window, which the shell's process owns, in front: another process.
    ASSERT_TRUE (SetForegroundWindow (GetDesktopWindow()));
    pump (20);
    ASSERT_NE (foregroundProcess(), 0u);
    ASSERT_NE (foregroundProcess(), GetCurrentProcessId());
    EXPECT_FALSE (ForegroundProcessCheck::isThisProcessInForeground());

    window.toFront (true);
    pump (20);
    ASSERT_EQ (GetForegroundWindow(), (HWND) window.getWindowHandle());
    EXPECT_TRUE (ForegroundProcessCheck::isThisProcessInForeground());

    // Closing the active window leaves none in front until the user picks one.
    window.removeFromDesktop();
    pump (20);
    ASSERT_EQ (GetForegroundWindow(), nullptr);
    EXPECT_TRUE (ForegroundProcessCheck::isThisProcessInForeground()) << "no foreground window";
}
#endif

} // namespace
