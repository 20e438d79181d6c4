#include <gtest/gtest.h> // before the X11 headers, whose macros clash with its names

#if defined (__linux__)
 // The X11 declarations, so the test can set window properties on its own windows.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>
 #include <unistd.h>
#endif

#include "framework/editor/ForegroundProcessCheck.h"
#include "framework/editor/PluginMoveDetector.h"
#include "framework/editor/WindowChangeWatch.h"
#include "support/ForeignWindows.h"

#include <functional>
#include <optional>
#include <utility>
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

/** Lets the window system's news of what this test just did reach the detector's watch. */
void hearWindowSystem()
{
   #if defined (__linux__)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xSync (juce::XWindowSystem::getInstance()->getDisplay(), False);
    }
    juce::SharedResourcePointer<vm::pluginCore::WindowChangeWatch>()->synchronise();
   #endif
}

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
    hearWindowSystem();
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
    hearWindowSystem();
    detector.timerCallback();
    EXPECT_EQ (recorder.moves, movesBefore + 2);
    EXPECT_EQ (recorder.scales, std::vector<bool> { false }) << "scale 1 is no even integer scale";

    detector.removeListener (&recorder);
}

TEST (PluginMoveDetector, FollowsAnEditorPutIntoAWindowAfterItWasMade)
{
    if (! haveDisplay())
        GTEST_SKIP() << "No display: window tests need one (run them under xvfb-run).";

    // As a plug-in wrapper does: the editor (and its detector) is made first, then put into a window.
    ForegroundStandIn foreground;
    juce::Component editor;
    editor.setBounds (0, 0, 200, 100);
    PluginMoveDetector detector (editor);
    Recorder recorder;
    detector.addListener (&recorder);
    detector.timerCallback();
    EXPECT_EQ (recorder.moves, 0);

    juce::Component window;
    window.setBounds (120, 80, 200, 100);
    window.addAndMakeVisible (editor);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    pump (30);

    detector.timerCallback();
    EXPECT_EQ (recorder.moves, 1) << "the window's first position";
    window.setTopLeftPosition (160, 90);
    hearWindowSystem();
    detector.timerCallback();
    EXPECT_EQ (recorder.moves, 2);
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

TEST (WindowChangeWatch, HearsTheWindowsThatHoldAWindowMoveAndFollowsItToANewParent)
{
    if (! haveDisplay())
        GTEST_SKIP() << "No display: window tests need one (run them under xvfb-run).";

    // Two host windows, and an editor's window inside the first, as a host embeds a plug-in's.
    juce::Component hostA, hostB, editor;
    hostA.setBounds (40, 40, 200, 150);
    hostB.setBounds (300, 40, 200, 150);
    for (auto* host : { &hostA, &hostB })
    {
        host->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host->setVisible (true);
    }
    editor.setBounds (10, 10, 100, 100);
    editor.addToDesktop (0, hostA.getWindowHandle());
    editor.setVisible (true);
    pump (30);

    juce::SharedResourcePointer<vm::pluginCore::WindowChangeWatch> watch;
    ASSERT_TRUE (watch->isListening());
    auto* window = editor.getWindowHandle();
    EXPECT_EQ (watch->getMoves (window), 0u) << "not watched yet";
    watch->watch (window);

    auto moves = watch->getMoves (window);
    EXPECT_GE (moves, 1u);
    const auto movedSince = [&]
    {
        hearWindowSystem();
        const auto now = watch->getMoves (window);
        return std::exchange (moves, now) != now;
    };

    hostA.setTopLeftPosition (60, 50);
    EXPECT_TRUE (movedSince()) << "the window that holds it moved";
    hostB.setTopLeftPosition (320, 60);
    EXPECT_FALSE (movedSince()) << "another window moved";
    EXPECT_FALSE (movedSince()) << "nothing moved";

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xReparentWindow (juce::XWindowSystem::getInstance()->getDisplay(),
                                                          (::Window) (juce::pointer_sized_uint) window,
                                                          (::Window) (juce::pointer_sized_uint) hostB.getWindowHandle(), 5, 5);
    }
    EXPECT_TRUE (movedSince()) << "it changed parent";
    hostB.setTopLeftPosition (340, 70);
    EXPECT_TRUE (movedSince()) << "its new parent moved";
    hostA.setTopLeftPosition (80, 60);
    EXPECT_FALSE (movedSince()) << "its old parent moved";

    watch->unwatch (window);
    EXPECT_EQ (watch->getMoves (window), 0u);

    // A change of the root window's active-window property (here appending nothing, which leaves its value
    // as it was for the other tests on this screen) is heard.
    const auto activeWindowChanges = watch->getActiveWindowChanges();
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        auto* x11 = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        x11->xChangeProperty (display, x11->xDefaultRootWindow (display), x11->xInternAtom (display, "_NET_ACTIVE_WINDOW", False),
                              XA_WINDOW, 32, PropModeAppend, nullptr, 0);
    }
    hearWindowSystem();
    EXPECT_GT (watch->getActiveWindowChanges(), activeWindowChanges);
}

TEST (ForegroundProcessCheck, ReadsTheActiveWindowAndItsProcessFromTheWindowSystem)
{
    if (! haveDisplay())
        GTEST_SKIP() << "No display: window tests need one (run them under xvfb-run).";

    // Windows of this test stand in for the root window (which holds the active-window property) and for
    // the active windows, so the shared screen's own properties are never touched.
    juce::Component holderComponent, activeComponent, otherComponent;
    for (auto* c : { &holderComponent, &activeComponent, &otherComponent })
    {
        c->setBounds (0, 0, 50, 50);
        c->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    }

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto windowOf = [] (juce::Component& c) { return (::Window) (juce::pointer_sized_uint) c.getWindowHandle(); };
    const auto holder = windowOf (holderComponent), active = windowOf (activeComponent), other = windowOf (otherComponent);
    const auto isOurs = [&] { return ForegroundProcessCheck::isActiveWindowOfThisProcess (display, holder); };
    const auto thisProcess = (unsigned long) ::getpid();

    ForegroundProcessCheck::forgetReadings(); // what other tests' readings kept
    EXPECT_TRUE (isOurs()) << "no active window named";

    setWindowProperty (holder, "_NET_ACTIVE_WINDOW", XA_WINDOW, active);
    setWindowProperty (active, "_NET_WM_PID", XA_CARDINAL, thisProcess);
    EXPECT_TRUE (isOurs());

    // A window's process is read once while it stays active (here a change no real window makes goes
    // unseen), and read again for each window made active.
    setWindowProperty (other, "_NET_WM_PID", XA_CARDINAL, thisProcess + 1);
    setWindowProperty (holder, "_NET_ACTIVE_WINDOW", XA_WINDOW, other);
    EXPECT_FALSE (isOurs());
    setWindowProperty (other, "_NET_WM_PID", XA_CARDINAL, thisProcess);
    EXPECT_FALSE (isOurs()) << "read again while the same window stayed active";
    setWindowProperty (holder, "_NET_ACTIVE_WINDOW", XA_WINDOW, active);
    EXPECT_TRUE (isOurs());

    // A window whose process is not known yet counts as ours until it names one.
    setWindowProperty (other, "_NET_WM_PID", XA_CARDINAL, 0, true);
    setWindowProperty (holder, "_NET_ACTIVE_WINDOW", XA_WINDOW, other);
    EXPECT_TRUE (isOurs()) << "a window without a process id";
    setWindowProperty (other, "_NET_WM_PID", XA_CARDINAL, thisProcess + 1);
    EXPECT_FALSE (isOurs()) << "a window that named its process after it became active";

    setWindowProperty (holder, "_NET_ACTIVE_WINDOW", XA_WINDOW, 0);
    EXPECT_TRUE (isOurs()) << "no window active";

    EXPECT_TRUE (ForegroundProcessCheck::isActiveWindowOfThisProcess (nullptr, holder)) << "no display";
}

/** Names a window active on the root window, as a window manager does, and puts back what the root window
    held: the screen is shared with other test processes, so the tests that use it run alone
    (tests/CMakeLists.txt). */
class ScopedRootActiveWindow
{
public:
    ScopedRootActiveWindow()
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::XWindowSystemUtilities::GetXProperty property (display, root, x11->xInternAtom (display, name, False),
                                                             0, 1, false, XA_WINDOW);

        if (property.success && property.actualType == XA_WINDOW && property.actualFormat == 32 && property.numItems > 0)
            previous = *reinterpret_cast<unsigned long*> (property.data);
    }

    ~ScopedRootActiveWindow() { setWindowProperty (root, name, XA_WINDOW, previous.value_or (0), ! previous.has_value()); }

    void set (void* nativeWindow) { setWindowProperty (root, name, XA_WINDOW, (unsigned long) (juce::pointer_sized_uint) nativeWindow); }

private:
    static constexpr auto name = "_NET_ACTIVE_WINDOW";
    juce::X11Symbols* x11 = juce::X11Symbols::getInstance();
    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    ::Window root = x11->xDefaultRootWindow (display);
    std::optional<unsigned long> previous;
};

/** How many requests `poll` sends to the X server on JUCE's connection, which the foreground check reads on. */
template <typename Poll>
unsigned long requestsSentBy (Poll&& poll)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto before = NextRequest (display);
    poll();
    return NextRequest (display) - before;
}

/** Several editors open in one host while another application is in front, as a host meets them: each
    editor's window is watched by its move detector, and the root window names the active window. Each
    editor window's answer is read from the X server once and kept until the watch hears a change that may
    alter it. */
TEST (ForegroundOnTheSharedScreen, EachEditorWindowKeepsItsAnswerUntilTheWatchHearsAChange)
{
    if (! haveDisplay())
        GTEST_SKIP() << "No display: window tests need one (run them under xvfb-run).";

    vm::test::ForeignWindows foreign; // made first and ended last: it may come to hold an editor's window
    ASSERT_TRUE (foreign.isRunning());

    // Two editors, each in a host window of this process.
    juce::Component hostA, hostB, editorA, editorB;
    hostA.setBounds (40, 40, 200, 150);
    hostB.setBounds (300, 40, 200, 150);
    for (auto [host, editor] : { std::pair { &hostA, &editorA }, std::pair { &hostB, &editorB } })
    {
        host->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host->setVisible (true);
        editor->setBounds (10, 10, 100, 100);
        editor->addToDesktop (0, host->getWindowHandle());
        editor->setVisible (true);
    }
    pump (30);

    ForegroundProcessCheck::forgetReadings(); // what other tests' readings kept
    PluginMoveDetector detectorA (editorA), detectorB (editorB);
    juce::SharedResourcePointer<vm::pluginCore::WindowChangeWatch> watch;
    ASSERT_TRUE (watch->isListening());
    ASSERT_NE (watch->getMoves (editorA.getWindowHandle()), 0u) << "the detector watches its editor's window";

    ScopedRootActiveWindow active;
    std::vector<bool> answers;

    // Polls both editors in turn, as their displays do, and returns the requests the polls sent.
    const auto poll = [&] (int rounds)
    {
        answers.clear();
        return requestsSentBy ([&]
        {
            for (int i = 0; i < rounds; ++i)
                for (auto* editor : { &editorA, &editorB })
                    answers.push_back (ForegroundProcessCheck::isThisProcessInForeground (editor));
        });
    };
    const auto bothAre = [] (bool a, bool b, int rounds)
    {
        std::vector<bool> expected;
        for (int i = 0; i < rounds; ++i)
            expected.insert (expected.end(), { a, b });
        return expected;
    };

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool a, b;
    };

    const std::vector<Step> steps {
        { "another process's window active",       [&] { active.set (foreign.other); },            false, false },
        { "a host window of this process active",  [&] { active.set (hostA.getWindowHandle()); }, true,  true },
        { "another process's window active again", [&] { active.set (foreign.holder); },           false, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.change();
        hearWindowSystem();
        EXPECT_GT (poll (1), 0u) << "read again after the active window changed";
        EXPECT_EQ (answers, bothAre (step.a, step.b, 1));
        EXPECT_EQ (poll (50), 0u) << "each answer read once";
        EXPECT_EQ (answers, bothAre (step.a, step.b, 50));
    }

    // The first editor's window put inside the active window of the other process, as a host that runs its
    // plug-ins in a process of their own does: that window's answer is read again, the other's is kept.
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xReparentWindow (display,
                                                          (::Window) (juce::pointer_sized_uint) editorA.getWindowHandle(),
                                                          (::Window) (juce::pointer_sized_uint) foreign.holder, 0, 0);
    }
    hearWindowSystem();
    bool inFront = false;
    EXPECT_GT (requestsSentBy ([&] { inFront = ForegroundProcessCheck::isThisProcessInForeground (&editorA); }), 0u);
    EXPECT_TRUE (inFront) << "held by the active window";
    EXPECT_EQ (requestsSentBy ([&] { inFront = ForegroundProcessCheck::isThisProcessInForeground (&editorB); }), 0u)
        << "the other editor's answer is kept";
    EXPECT_FALSE (inFront);
    EXPECT_EQ (poll (50), 0u);
    EXPECT_EQ (answers, bothAre (true, false, 50));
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
