/*
 * Tests the tooltip strip's bold markup, its default text, its font size and text inset, and how
 * it behaves inside a live editor window. The layout tests build a TooltipDisplayComponent, set
 * its text, call updateTextLayout and compare the attributed text, split by segmentsOf into plain
 * and bold runs. The window tests put the test processor's editor on the desktop, send mouse moves
 * straight to a window's peer, and pump the message loop until the display's timer shows the
 * expected text. The foreground query is replaced through
 * ForegroundProcessCheck::setQueryForTesting, and ForegroundStandIn's destructor puts it back even
 * when an assertion leaves its scope early.
 */
#include "framework/editor/ForegroundProcessCheck.h"
#include "framework/editor/TooltipDisplayComponent.h"
#include "tests/framework/editor/EditorTestSupport.h"

#include "framework/editor/PluginMoveDetector.h"
#include "support/ForeignWindows.h"
#include "support/HostEventRecorder.h"

#include <gtest/gtest.h>

namespace
{
using vm::test::FrameworkLook;
using vm::pluginCore::ForegroundProcessCheck;
using vm::pluginCore::TooltipDisplayComponent;

// One run of laid-out text and its style; the operator== below lets gtest compare whole vectors of
// these.
struct Segment
{
    juce::String text;
    bool bold;
};

/** The laid-out text as runs of plain and bold text (the toolkit joins neighbouring runs of one style), empty
    runs left out. */
std::vector<Segment> segmentsOf (const TooltipDisplayComponent& display)
{
    std::vector<Segment> result;
    const auto& attributed = display.attributedText;

    // Walks every attribute run in layout order, so the result keeps the text's reading order.
    for (int i = 0; i < attributed.getNumAttributes(); ++i)
    {
        const auto& a = attributed.getAttribute (i);
        // Runs with empty ranges carry no text and would only add noise to the expected vectors.
        if (a.range.isEmpty())
            continue;

        const bool bold = a.font.isBold();
        // Also checks each run's colour against its style's colour id, so every markup comparison
        // verifies colours as well.
        EXPECT_EQ (a.colour, display.findColour (bold ? TooltipDisplayComponent::boldTextColourId
                                                       : TooltipDisplayComponent::textColourId));
        // The run's range indexes the laid-out text, which has the marks already removed.
        result.push_back ({ attributed.getText().substring (a.range.getStart(), a.range.getEnd()), bold });
    }

    return result;
}

// EXPECT_EQ on vectors compares elements with this, so both the text and the style must match.
bool operator== (const Segment& a, const Segment& b) { return a.text == b.text && a.bold == b.bold; }

// Makes gtest print a failing segment readably, for example bold "amount".
void PrintTo (const Segment& s, std::ostream* os) { *os << (s.bold ? "bold \"" : "plain \"") << s.text << "\""; }

/** Restores the platform's foreground query when a test is done with its stand-in. */
struct ForegroundStandIn
{
    // The lambda captures the bool by reference, so the caller's variable must outlive this
    // object, and each later query reads its current value.
    explicit ForegroundStandIn (bool& inForeground)
    {
        ForegroundProcessCheck::setQueryForTesting ([&inForeground] { return inForeground; });
    }
    // Runs on scope exit, so the query is reset even when an ASSERT inside the scope returns
    // early.
    ~ForegroundStandIn() { ForegroundProcessCheck::setQueryForTesting ({}); }
};

//==============================================================================
struct MarkupCase
{
    // Becomes the generated test's name through the lambda at the end of the instantiation, so it
    // must be unique and a valid identifier.
    const char* name;
    const char* tooltip;
    std::vector<Segment> expected;
};

class TooltipMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P (TooltipMarkup, TextBetweenPairedMarksIsBoldAndTheMarksAreDropped)
{
    // Declared before the display, so it is destroyed after it.
    FrameworkLook look;
    TooltipDisplayComponent display;
    display.text = GetParam().tooltip;
    display.updateTextLayout();
    EXPECT_EQ (segmentsOf (display), GetParam().expected);
}

// Marks pair up from the left: in "a **b** c ** d" the first two enclose "b" and the third,
// lacking a partner, is dropped; a dropped mark keeps the spaces around it, which gives "Before
// after" with two spaces.
INSTANTIATE_TEST_SUITE_P (
    Cases, TooltipMarkup,
    ::testing::Values (
        MarkupCase { "PairedMarks", "Drive **amount** of saturation",
                     { { "Drive ", false }, { "amount", true }, { " of saturation", false } } },
        MarkupCase { "SingleMarkLeavesTheRestPlain", "Before ** after", { { "Before  after", false } } },
        MarkupCase { "ThirdMarkIsUnpaired", "a **b** c ** d", { { "a ", false }, { "b", true }, { " c  d", false } } },
        MarkupCase { "BoldAtBothEnds", "**x**y**z**", { { "x", true }, { "y", false }, { "z", true } } },
        MarkupCase { "NoMarks", "plain text", { { "plain text", false } } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// With no text set, the display lays out defaultText as a single run in the default text colour.
TEST (TooltipDisplay, EmptyTextShowsTheDefaultTextInItsColour)
{
    FrameworkLook look;
    TooltipDisplayComponent display;
    display.defaultText = "hover a control";
    display.updateTextLayout();
    ASSERT_EQ (display.attributedText.getNumAttributes(), 1);
    EXPECT_EQ (display.attributedText.getText(), "hover a control");
    EXPECT_EQ (display.attributedText.getAttribute (0).colour,
               look.lookAndFeel.findColour (TooltipDisplayComponent::defaultTextColourId));
}

// A strip 24 pixels high must yield 12 pixel regular and bold fonts and an opaque component, so
// the whole image is painted.
TEST (TooltipDisplay, A24PixelStripUses12PixelFontsAndStartsItsText8PixelsIn)
{
    FrameworkLook look;
    TooltipDisplayComponent display;
    display.setFonts (look.lookAndFeel.regularFont, look.lookAndFeel.boldFont);
    display.setSize (300, 24);
    EXPECT_FLOAT_EQ (display.regularFont.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (display.boldFont.getHeight(), 12.0f);
    EXPECT_TRUE (display.isOpaque());

    display.text = "IIII";
    display.updateTextLayout();
    juce::Image image (juce::Image::RGB, 300, 24, true);
    juce::Graphics g (image);
    display.paintEntireComponent (g, true);

    const auto background = look.lookAndFeel.findColour (TooltipDisplayComponent::backgroundColourId);
    int firstInk = -1;
    // Scans columns left to right and stops at the first pixel that differs from the background;
    // the vertical strokes of "IIII" put ink right at the text's start, which must lie 8 to 11
    // pixels in.
    for (int x = 0; x < 300 && firstInk < 0; ++x)
        for (int y = 0; y < 24; ++y)
            if (image.getPixelAt (x, y) != background)
            {
                firstInk = x;
                break;
            }

    EXPECT_GE (firstInk, 8);
    EXPECT_LT (firstInk, 12);
}

//==============================================================================
/** An editor in a real window, the mouse moved over its controls by the window system. */
class TooltipInEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a display no window can be created, so the test is skipped instead of failing.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "No display: editor window tests need one (run them under xvfb-run).";

        editor = processor.openEditor();
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        vm::test::makeActiveWindow (*editor);
        // Pumping lets the window system deliver activation and the first paint before a test
        // starts hovering.
        vm::test::pumpMessages (50);
    }

    void TearDown() override
    {
        // The editor is destroyed before pumping, so messages queued for its window are handled
        // while the fixture is still alive.
        editor.reset();
        vm::test::pumpMessages (20);
    }

    /** Moves the mouse over the component: the window's peer is handed the move as the window system's
        event handler hands it on. The shared screen's pointer is left where it is (test processes run side
        by side on one virtual screen), and no window of these tests lies under it. */
    static void hover (juce::Component& c)
    {
        // The component's centre in screen coordinates, converted to the peer's local space below.
        const auto screenPos = c.getScreenBounds().getCentre();

        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->globalToLocal (screenPos.toFloat()), juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        // Confirms the desktop now reports this component under the mouse, which is what the
        // display's timer reads.
        EXPECT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &c);
    }

    /** Lets the display's timer run until it shows `expected`. */
    bool shows (const juce::String& expected)
    {
        // Returns false if the text never matches within 2000 ms, so callers can ASSERT on it.
        return vm::test::pumpMessagesUntil ([&] { return editor->tooltips.text == expected; }, 2000);
    }

    vm::test::EditorSettings settings;
    vm::test::EditorTestProcessor processor;
    std::unique_ptr<vm::test::TestEditor> editor;
};

TEST_F (TooltipInEditor, FollowsTheHoveredControlAndGoesBlankWhileAnotherProcessIsInFront)
{
    auto& display = editor->tooltips;
    auto& sliderView = *editor->slider.slider;

    hover (sliderView);
    ASSERT_TRUE (shows ("Drive: the **amount** of saturation"));
    EXPECT_EQ (segmentsOf (display), (std::vector<Segment> { { "Drive: the ", false }, { "amount", true }, { " of saturation", false } }));
    vm::test::saveSnapshot (*editor, "editor-tooltip-drive");

    hover (*editor->toggle.button);
    const auto toggleTip = editor->toggle.button->getTooltip();
    ASSERT_TRUE (toggleTip.isNotEmpty());
    ASSERT_TRUE (shows (toggleTip));

    // The query now reports another process in front, so the display must clear even though the
    // mouse has not moved.
    bool inForeground = false;
    {
        ForegroundStandIn standIn (inForeground);
        ASSERT_TRUE (shows ({}));
        EXPECT_EQ (display.attributedText.getText(), "");

        // Flipping the shared bool is enough: the display returns to the toggle's tooltip without
        // another hover.
        inForeground = true;
        ASSERT_TRUE (shows (toggleTip));
    }

    // A modal window (a dialog, say) blocks the control, whose tooltip then does not show.
    {
        juce::Component modal;
        // Placed at x 1400, clear of the editor at 40,40, so only its modal state, not its area,
        // blocks the control.
        modal.setBounds (1400, 400, 200, 100);
        modal.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        modal.setVisible (true);
        modal.enterModalState (false);
        EXPECT_TRUE (shows ({}));
        modal.exitModalState (0);
    }
    // Lets the end of the modal state take effect before the tooltip is expected back.
    vm::test::pumpMessages (20);
    EXPECT_TRUE (shows (toggleTip));

    // Over a component without a tooltip the display clears.
    hover (editor->plain);
    // A component with no tooltip clears the display rather than leaving the previous text.
    EXPECT_TRUE (shows ({}));
}

/** A host that runs its plug-ins in a process of their own puts the editor's window into one of its own
    windows, which is in front while the user works in it: the tooltips show then, and the move detector
    counts the host as in front; a window of another process in front still hides them. */
TEST_F (TooltipInEditor, ShowsWhileTheWindowOfAnotherProcessThatHoldsTheEditorIsInFront)
{
    vm::test::ForeignWindows foreign;
    ASSERT_TRUE (foreign.isRunning());

    // The editor becomes a child of foreign's holder window, so the window in front belongs to
    // another process.
    editor->addToDesktop (0, foreign.holder);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    vm::test::pumpMessages (50);

    vm::test::ScopedForegroundWindow front;
    ASSERT_TRUE (front.set (foreign.holder));

    vm::pluginCore::PluginMoveDetector detector (*editor);
    struct : vm::pluginCore::PluginMoveDetector::Listener
    {
        void hostWindowMoved() override {}
        void hostActivationChanged (bool inBackground) override { activations.push_back (inBackground); }
        std::vector<bool> activations;
    } heard;
    detector.addListener (&heard);

    hover (*editor->slider.slider);
    EXPECT_TRUE (shows ("Drive: the **amount** of saturation"));
    vm::test::saveSnapshot (*editor, "editor-tooltip-in-another-process-window");
    EXPECT_TRUE (ForegroundProcessCheck::isThisProcessInForeground (editor.get()));
    // Without the editor to trace to its holding window, the check sees another process in front
    // and returns false.
    EXPECT_FALSE (ForegroundProcessCheck::isThisProcessInForeground()) << "by its process alone";

    ASSERT_TRUE (front.set (foreign.other));
    EXPECT_TRUE (shows ({}));
    // Called directly so the detector polls now instead of waiting for its timer.
    detector.timerCallback();

    ASSERT_TRUE (front.set (foreign.holder));
    EXPECT_TRUE (shows ("Drive: the **amount** of saturation"));
    detector.timerCallback();
    // One change per poll: true when the other window came to the front, false when the holder
    // returned.
    EXPECT_EQ (heard.activations, (std::vector<bool> { true, false }));

    // heard is declared after detector and is destroyed first, so it must leave the listener list
    // before then.
    detector.removeListener (&heard);
    // Takes the editor out of the holder window before foreign is destroyed at the end of the
    // test.
    editor->removeFromDesktop();
}

TEST_F (TooltipInEditor, AComponentOfAnotherWindowLeavesTheDisplayAsItIs)
{
    hover (*editor->slider.slider);
    ASSERT_TRUE (shows ("Drive: the **amount** of saturation"));

    juce::Component other;
    juce::TextButton otherButton ("other");
    otherButton.setTooltip ("another window's tooltip");
    other.setBounds (1400, 100, 300, 200);
    otherButton.setBounds (0, 0, 300, 200);
    other.addAndMakeVisible (otherButton);
    other.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    other.setVisible (true);
    vm::test::pumpMessages (50);

    hover (otherButton);
    ASSERT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &otherButton);
    // Gives the display's timer time to react; hovering another window must leave its text as it
    // was.
    vm::test::pumpMessages (120);
    EXPECT_EQ (editor->tooltips.text, "Drive: the **amount** of saturation");
}

} // namespace
