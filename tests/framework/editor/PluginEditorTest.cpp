/*
 * Tests for the plugin editor, each driven through an EditorTestProcessor with a fresh
 * EditorSettings. The initial size comes from the processor's fields, then from the shared
 * settings, then from a default, and is always corrected to the 2.54 ratio. Other tests cover
 * fitting to the primary display's work area, the bottom-right resize corner, the parameter index
 * the host asks for, the shared look-and-feel and menu dismissal. The UpdateDecision fixture
 * points the processor at a LocalHttpServer, so that the version and change-log requests can be
 * counted and answered locally. Tests that need a real display return early through
 * SKIP_WITHOUT_DISPLAY.
 */
#include "tests/framework/editor/EditorTestSupport.h"

#include "support/HostEventRecorder.h"
#include "support/LocalHttpServer.h"

#include <cmath>

namespace
{
using vm::test::EditorSettings;
using vm::test::EditorTestProcessor;
using vm::test::TestEditor;

// The editor fits itself into this work area, so the expected sizes in the fitting tests depend on
// the machine's primary display; callers skip first when no display is present.
juce::Rectangle<int> primaryUserArea()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
}

/** A mouse event whose press was at `down` and which is now at `now`, for driving drags directly. */
juce::MouseEvent makeDragEvent (juce::Component& c, juce::Point<float> down, juce::Point<float> now)
{
    // The event time and the press time are the same instant, and the event has one click with no
    // drag flag; only the two positions differ between events.
    const auto time = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), now,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, time, down, time, 1, false);
}

//==============================================================================
struct InitialSizeCase
{
    // Used as the suffix of the generated test name, through the lambda passed to
    // INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // In the cases below, -1 and 0 both mean that the processor holds no size.
    int processorWidth, processorHeight;
    const char* settingWidth;   // nullptr: not set
    const char* settingHeight;
    // Always at the 2.54 ratio in the cases below, for example 762 / 300 = 2.54.
    int expectedWidth, expectedHeight;
};

class EditorInitialSize : public ::testing::TestWithParam<InitialSizeCase> {};

TEST_P (EditorInitialSize, ComesFromProcessorThenSettingsThenDefaultWithinTheRatio)
{
    SKIP_WITHOUT_DISPLAY();
    const auto& c = GetParam();
    EditorSettings settings;
    // A property is written only for a non-null case, so a missing value stays absent from the
    // tree rather than becoming an empty string.
    if (c.settingWidth != nullptr)  settings.tree().setProperty ("defaultWidth", c.settingWidth, nullptr);
    if (c.settingHeight != nullptr) settings.tree().setProperty ("defaultHeight", c.settingHeight, nullptr);

    EditorTestProcessor processor;
    processor.editorWidth = c.processorWidth;
    processor.editorHeight = c.processorHeight;
    auto editor = processor.openEditor();

    EXPECT_TRUE (editor->isInitialised());
    EXPECT_EQ (editor->getWidth(), c.expectedWidth);
    EXPECT_EQ (editor->getHeight(), c.expectedHeight);

    // The size is stored in the processor, but the first sizing writes nothing into the shared settings.
    EXPECT_EQ (processor.editorWidth, c.expectedWidth);
    EXPECT_EQ (processor.editorHeight, c.expectedHeight);
    // An absent property reads back as an empty string, so a null case expects "".
    EXPECT_EQ (settings.get ("defaultWidth"), c.settingWidth != nullptr ? c.settingWidth : "");
    EXPECT_EQ (settings.get ("defaultHeight"), c.settingHeight != nullptr ? c.settingHeight : "");

    // The limits are the same whichever source supplied the size.
    EXPECT_EQ (editor->constrainer.getMinimumWidth(), 200);
    EXPECT_EQ (editor->constrainer.getMinimumHeight(), 200);
    EXPECT_DOUBLE_EQ (editor->constrainer.getFixedAspectRatio(), 2.54);
}

// Worked defaults: with nothing usable the size is 1050 x 900, and the height is then derived from
// the width, 1050 / 2.54 = 413.4, which rounds to 413. "wide" is not a number and "0" is not a
// usable size, so the last-but-one case falls back to that default. In the last case the
// processor's zeros fall through to the settings, 508 x 200.
INSTANTIATE_TEST_SUITE_P (
    Sources, EditorInitialSize,
    ::testing::Values (
        InitialSizeCase { "NothingStoredGives1050x900CorrectedToTheRatio", -1, -1, nullptr, nullptr, 1050, 413 },
        InitialSizeCase { "ProcessorSizeWinsOverSettings", 762, 300, "1270", "500", 762, 300 },
        InitialSizeCase { "SettingsUsedWhenTheProcessorHasNone", -1, -1, "1270", "500", 1270, 500 },
        InitialSizeCase { "TextThatIsNoNumberCountsAsAbsent", -1, -1, "wide", "0", 1050, 413 },
        InitialSizeCase { "ZeroInTheProcessorCountsAsAbsent", 0, 0, "508", "200", 508, 200 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST (PluginEditor, AnEditorWiderThanTheWorkAreaShrinksKeepingItsRatioAndStoresOnlyAfterInitialising)
{
    SKIP_WITHOUT_DISPLAY();
    EditorSettings settings;
    const auto area = primaryUserArea();

    EditorTestProcessor processor;
    // This is 400 pixels wider than the work area, with the height at the ratio, so the fit has to
    // shrink both sides.
    processor.editorWidth = area.getWidth() + 400;
    processor.editorHeight = juce::roundToInt ((float) processor.editorWidth / 2.54f);
    auto editor = processor.openEditor();

    // The fitted width is the work area less 10, with the height taken from the ratio; for a
    // 1920-wide area that is 1910 and 1910 / 2.54 = 751.97, giving 752.
    const auto expectedWidth = area.getWidth() - 10;
    const auto expectedHeight = juce::roundToInt ((float) expectedWidth / 2.54f);
    EXPECT_EQ (editor->getWidth(), expectedWidth);
    EXPECT_EQ (editor->getHeight(), expectedHeight);
    EXPECT_EQ (processor.editorWidth, expectedWidth);
    EXPECT_EQ (processor.editorHeight, expectedHeight);
    // The fit during opening updates the processor but not the shared settings.
    EXPECT_EQ (settings.get ("defaultWidth"), "");

    // Once initialised, every accepted resize is written back to the shared settings as text.
    editor->setSize (1016, 400);
    EXPECT_EQ (processor.editorWidth, 1016);
    EXPECT_EQ (settings.get ("defaultWidth"), "1016");
    EXPECT_EQ (settings.get ("defaultHeight"), "400");

    // After a fit, the work area bounds what the corner and the host may ask for.
    EXPECT_EQ (editor->constrainer.getMaximumWidth(), area.getWidth());
    // The maximum width is the whole work-area width, while the maximum height leaves 90 pixels
    // spare.
    EXPECT_EQ (editor->constrainer.getMaximumHeight(), area.getHeight() - 90);
}

TEST (PluginEditor, AFreeShapedEditorTallerThanTheWorkAreaLosesOnlyHeight)
{
    SKIP_WITHOUT_DISPLAY();
    EditorSettings settings;
    const auto area = primaryUserArea();

    EditorTestProcessor processor;
    auto editor = processor.openEditor();
    // A ratio of 0 turns off the fixed aspect, so an oversized height is clipped to the work area
    // less 100 and the width stays at 800.
    editor->ratio = 0.0;
    editor->setSize (800, area.getHeight() + 300);

    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), area.getHeight() - 100);
    // The clipped height is what gets stored, as text.
    EXPECT_EQ (settings.get ("defaultHeight"), juce::String (area.getHeight() - 100));
}

TEST (PluginEditor, ResizeCornerSitsBottomRightAndDragsWithinTheRatioAndLimits)
{
    SKIP_WITHOUT_DISPLAY();
    EditorSettings settings;
    EditorTestProcessor processor;
    auto editor = processor.openEditor();
    juce::Component& corner = *editor->cornerResizer; // its mouse handlers are public through the base

    const auto checkCorner = [&]
    {
        // The corner is a square with sides of 5 % of the editor height, rounded; at a height of
        // 413 that is 20.65, giving 21.
        const auto s = juce::roundToInt ((float) editor->getHeight() * 0.05f);
        EXPECT_EQ (corner.getBounds(), juce::Rectangle<int> (editor->getWidth() - s, editor->getHeight() - s, s, s));
        EXPECT_TRUE (corner.isVisible());
        EXPECT_TRUE (corner.isAlwaysOnTop());
    };
    checkCorner();

    // Drag the corner 254 pixels right: the ratio keeps the height in step.
    const auto start = corner.getLocalBounds().getCentre().toFloat();
    corner.mouseDown (makeDragEvent (corner, start, start));
    corner.mouseDrag (makeDragEvent (corner, start, start + juce::Point<float> (254.0f, 100.0f)));
    corner.mouseUp (makeDragEvent (corner, start, start + juce::Point<float> (254.0f, 100.0f)));

    // The starting width of 1050 plus 254 gives 1304. The vertical movement of 100 is overridden
    // by the ratio, so the height becomes about 1304 / 2.54 = 513.
    EXPECT_NEAR (editor->getWidth(), 1304, 1);
    EXPECT_NEAR (editor->getHeight(), editor->getWidth() / 2.54, 1.0);
    EXPECT_EQ (settings.get ("defaultWidth"), juce::String (editor->getWidth()));
    // A drag counts as an accepted resize after initialising, so both sides are written to the
    // settings.
    EXPECT_EQ (settings.get ("defaultHeight"), juce::String (editor->getHeight()));
    checkCorner();

    // Dragging far up and left stops at the minimum height, the width following the ratio.
    const auto start2 = corner.getLocalBounds().getCentre().toFloat();
    corner.mouseDown (makeDragEvent (corner, start2, start2));
    corner.mouseDrag (makeDragEvent (corner, start2, start2 - juce::Point<float> (2000.0f, 2000.0f)));
    // The minimum height of 200 gives a width of 200 × 2.54 = 508.
    EXPECT_EQ (editor->getHeight(), 200);
    EXPECT_NEAR (editor->getWidth(), 508, 1);
    checkCorner();
}

TEST (PluginEditor, AZeroSizeIsNeverStored)
{
    SKIP_WITHOUT_DISPLAY();
    EditorSettings settings;
    EditorTestProcessor processor;
    auto editor = processor.openEditor();
    const auto width = processor.editorWidth;

    // A zero size must leave the processor's stored width unchanged and must never reach the
    // settings as "0".
    editor->setSize (0, 0);
    EXPECT_EQ (processor.editorWidth, width);
    EXPECT_NE (settings.get ("defaultWidth"), "0");
    EXPECT_NE (settings.get ("defaultHeight"), "0");
}

TEST (PluginEditor, MovingOntoAnotherDisplayRefitsAndMovingWithinOneDoesNot)
{
    SKIP_WITHOUT_DISPLAY();
    EditorSettings settings;
    EditorTestProcessor processor;
    auto editor = processor.openEditor();
    ASSERT_TRUE (editor->lastDisplayArea.has_value());

    // Within the same display nothing is refitted, so nothing is stored again.
    processor.editorWidth = -1;
    editor->hostWindowMoved();
    EXPECT_EQ (processor.editorWidth, -1);

    // A display known by another area (the display list changed, or the window went elsewhere) refits.
    editor->lastDisplayArea = juce::Rectangle<int> (5000, 0, 800, 600);
    // The stored area is made up and matches no real display, so the move is treated as a change
    // of display and triggers a refit.
    editor->hostWindowMoved();
    EXPECT_EQ (processor.editorWidth, editor->getWidth());
    // After the refit, the remembered area becomes the total area of the display the editor is now
    // measured against.
    EXPECT_EQ (*editor->lastDisplayArea, juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea);
}

//==============================================================================
TEST (PluginEditor, HostAsksForTheParameterUnderTheMouse)
{
    // This test has no display check, because the lookup needs no window.
    EditorSettings settings;
    EditorTestProcessor processor;
    auto editor = processor.openEditor();

    // Converts a parameter id into the index that the host-facing lookup returns.
    const auto indexOf = [&] (const char* id) { return processor.parameters.getParameter (id)->getParameterIndex(); };

    EXPECT_EQ (editor->getControlParameterIndex (*editor->slider.slider), indexOf ("drive"));
    EXPECT_EQ (editor->getControlParameterIndex (*editor->toggle.button), indexOf ("filterEnabled"));

    // The slider control wins over an enclosing toggle control and over the component's own id.
    editor->plain.setComponentID ("wet");
    // A component outside the slider and toggle controls resolves through its component id.
    EXPECT_EQ (editor->getControlParameterIndex (editor->plain), indexOf ("wet"));
    editor->slider.slider->setComponentID ("dry");
    // The enclosing slider control's parameter still wins, even after the slider is given another
    // parameter's id.
    EXPECT_EQ (editor->getControlParameterIndex (*editor->slider.slider), indexOf ("drive"));

    juce::Component loose;
    // A component with no id, or with an id matching no parameter, gives -1; a matching id gives
    // that parameter's index.
    EXPECT_EQ (editor->getControlParameterIndex (loose), -1);
    loose.setComponentID ("noSuchParameter");
    EXPECT_EQ (editor->getControlParameterIndex (loose), -1);
    loose.setComponentID ("crush");
    EXPECT_EQ (editor->getControlParameterIndex (loose), indexOf ("crush"));
}

TEST (PluginEditor, OpenEditorsShareOneDefaultLookAndFeelReleasedWithTheLast)
{
    EditorSettings settings;
    EditorTestProcessor processorA, processorB;

    {
        auto first = processorA.openEditor();
        // The first editor installs the shared instance as the global default and uses it itself.
        auto* shared = &first->sharedLookAndFeel->lookAndFeel;
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
        EXPECT_EQ (&first->getLookAndFeel(), shared);

        auto second = processorB.openEditor();
        // A second editor reuses the same instance rather than making its own.
        EXPECT_EQ (&second->sharedLookAndFeel->lookAndFeel, shared);

        first.reset();
        // Closing one of two editors keeps the shared instance as the default.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
    }

    // Once the last editor is gone, the default is no longer the product look-and-feel.
    EXPECT_EQ (dynamic_cast<vm::pluginCore::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (PluginEditor, HostGoingToTheBackgroundOrMovingDismissesMenus)
{
    SKIP_WITHOUT_DISPLAY();
    EditorSettings settings;
    EditorTestProcessor processor;
    auto editor = processor.openEditor();
    // The editor gets a temporary native window so that menus and the move watch have a peer to
    // attach to.
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    vm::test::pumpMessages (150); // the watch's first tick on the desktop reports a move

    // Each open popup menu counts as one modal component.
    const auto modalCount = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
    const auto openMenu = [&]
    {
        juce::PopupMenu menu;
        menu.addItem (1, "one");
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (editor.get()));
    };

    openMenu();
    ASSERT_EQ (modalCount(), 1);
    // Per these expectations, false leaves the menu open and true dismisses it.
    editor->hostActivationChanged (false);
    EXPECT_EQ (modalCount(), 1) << "coming back leaves menus open";

    editor->hostActivationChanged (true);
    EXPECT_EQ (modalCount(), 0);
    // Lets the dismissed menu finish closing before the next one opens.
    vm::test::pumpMessages (30);

    openMenu();
    ASSERT_EQ (modalCount(), 1);
    editor->hostWindowMoved();
    EXPECT_EQ (modalCount(), 0);

    openMenu();
    ASSERT_EQ (modalCount(), 1);
    // Losing keyboard focus dismisses menus as well.
    editor->focusLost (juce::Component::focusChangedDirectly);
    EXPECT_EQ (modalCount(), 0);
    vm::test::pumpMessages (30);
}

//==============================================================================
class UpdateDecision : public ::testing::Test
{
protected:
    // One day in milliseconds: 24 × 60 × 60 × 1000.
    static constexpr juce::int64 day = 86'400'000;

    void SetUp() override
    {
        // Taken before anything runs, so stored times can be checked as at least this value.
        now = juce::Time::currentTimeMillis();
        server = std::make_unique<vm::test::LocalHttpServer> ([this] (const std::string& path)
        {
            // Any path naming the change-log page gets the change log; every other request gets
            // the version reply.
            if (path.find ("changeLogWin.php") != std::string::npos)
                return vm::test::LocalHttpServer::Reply { 200, changeLog, true, false };
            return vm::test::LocalHttpServer::Reply { 200, versionReply, true, false };
        });
        // Both the version request and the change-log request therefore go to the local server.
        processor.releaseNotesUrl = server->getAddress();
    }

    std::unique_ptr<TestEditor> open (juce::int64 lastChangeLogTime)
    {
        // Written before opening, so the editor sees this value when it is constructed.
        settings.tree().setProperty ("lastChangeLogTime", juce::String (lastChangeLogTime), nullptr);
        return processor.openEditor();
    }

    // Reports whether any request recorded so far asked for the change-log page.
    bool changeLogRequested()
    {
        for (const auto& r : server->getRequests())
            if (r.find ("changeLogWin.php") != std::string::npos)
                return true;
        return false;
    }

    juce::int64 now = 0;
    // Expected back verbatim in the overlay's text display.
    std::string changeLog = "Version 9.0.0\n- faster\n- **bolder**";
    // The release date here is 0; tests replace this reply before opening the editor when they
    // need a different one.
    std::string versionReply = "winVersion:9.0.0;winReleaseDate:0";
    EditorSettings settings;
    EditorTestProcessor processor;
    std::unique_ptr<vm::test::LocalHttpServer> server;
};

TEST_F (UpdateDecision, NoNewerVersionOnlyRecordsTheCheck)
{
    // open (0) stores 0 as the last time the change log was offered.
    auto editor = open (0);
    // No newer version: the check time is recorded, lastChangeLogTime stays "0" and nothing is
    // fetched.
    editor->versionInfoReceived (false, now);
    EXPECT_GE (settings.get ("lastVersionCheck").getLargeIntValue(), now);
    EXPECT_EQ (settings.get ("lastChangeLogTime"), "0");
    // Gives any asynchronous fetch 200 ms to reach the server before asserting that none did.
    vm::test::pumpMessages (200);
    EXPECT_FALSE (changeLogRequested());
    EXPECT_FALSE (editor->isChangeLogShown());
}

TEST_F (UpdateDecision, OldReleaseWithRecentlyOfferedLogOnlyRecordsTheCheck)
{
    // The log was last offered 3 days ago, under a week, so even a newer version released 2 days
    // ago fetches nothing.
    auto editor = open (now - 3 * day);
    editor->versionInfoReceived (true, now - 2 * day);
    EXPECT_GE (settings.get ("lastVersionCheck").getLargeIntValue(), now);
    vm::test::pumpMessages (200);
    EXPECT_FALSE (changeLogRequested());
}

TEST_F (UpdateDecision, LogOfferedOverAWeekAgoIsFetchedShownAndClosed)
{
    SKIP_WITHOUT_DISPLAY();
    // Offered 8 days ago, over a week, so the same newer version now leads to a fetch.
    auto editor = open (now - 8 * day);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);

    editor->versionInfoReceived (true, now - 2 * day);
    // Waits for the fetch and display for up to 5 seconds.
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return editor->isChangeLogShown(); }, 5000));
    EXPECT_TRUE (changeLogRequested());

    auto& overlay = editor->changeLogComponent;
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getBounds(), editor->getLocalBounds());
    EXPECT_EQ (overlay.textDisplay.editor.getText(), juce::String (changeLog));
    EXPECT_GE (settings.get ("lastChangeLogTime").getLargeIntValue(), now);
    // While the overlay covers the whole editor, the controls under it are disabled and only the
    // overlay accepts input.
    EXPECT_FALSE (editor->slider.isEnabled());
    EXPECT_FALSE (editor->toggle.isEnabled());
    EXPECT_TRUE (overlay.isEnabled());
    vm::test::saveSnapshot (*editor, "editor-change-log-overlay");

    // Closing restores the controls and the resize corner.
    overlay.closeButton.triggerClick();
    vm::test::pumpMessages (30);
    EXPECT_FALSE (editor->isChangeLogShown());
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (editor->slider.isEnabled());
    EXPECT_TRUE (editor->toggle.isEnabled());
    EXPECT_TRUE (editor->cornerResizer->isEnabled());
    vm::test::saveSnapshot (*editor, "editor");
}

TEST_F (UpdateDecision, DailyCheckAtOpeningShowsTheLogOfAFreshRelease)
{
    SKIP_WITHOUT_DISPLAY();
    settings.tree().setProperty ("checkForUpdates", "1", nullptr);
    // The last check was a day and one second ago, so one is due at opening.
    settings.tree().setProperty ("lastVersionCheck", juce::String (now - day - 1000), nullptr);
    // A release date one hour ago.
    versionReply = "winVersion:9.0.0;winReleaseDate:" + std::to_string (now - 3600000);

    // With lastChangeLogTime set to now, the week rule cannot be what shows the log; the recent
    // release date is.
    auto editor = open (now);
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return editor->isChangeLogShown(); }, 5000));
    EXPECT_GE (settings.get ("lastVersionCheck").getLargeIntValue(), now);

    // The download button with no product page only closes.
    editor->changeLogComponent.downloadButton.triggerClick();
    vm::test::pumpMessages (30);
    EXPECT_FALSE (editor->isChangeLogShown());
}

TEST_F (UpdateDecision, CheckNotDueOrSwitchedOffSendsNothing)
{
    // A check that went ahead would have its thread running as the editor opens (it pauses about a
    // quarter of a second before its request), and the request would reach the server soon after: the
    // editor is kept open while that could happen.
    const auto expectNothingSent = [this] (const char* situation)
    {
        // Only the saved settings differ between the calls, and each call opens a new editor.
        auto editor = open (0);
        EXPECT_FALSE (editor->updateChecker->isThreadRunning()) << situation;
        EXPECT_FALSE (vm::test::pumpMessagesUntil ([this] { return ! server->getRequests().empty(); }, 600)) << situation;
    };

    settings.tree().setProperty ("checkForUpdates", "1", nullptr);
    // The last check was 60 seconds short of a day ago, so no check is due yet.
    settings.tree().setProperty ("lastVersionCheck", juce::String (now - day + 60000), nullptr);
    expectNothingSent ("not due");

    settings.tree().setProperty ("checkForUpdates", "0", nullptr);
    // Checks switched off, with no time of a previous check stored.
    settings.tree().setProperty ("lastVersionCheck", "", nullptr);
    expectNothingSent ("switched off");

    // The same watch sees a check that is due.
    settings.tree().setProperty ("checkForUpdates", "1", nullptr);
    // Reports an older version, so this check ends without showing a log.
    versionReply = "winVersion:1.0.0;winReleaseDate:0";
    auto editor = open (0);
    // Either the checker thread is still running or its request has already arrived.
    EXPECT_TRUE (editor->updateChecker->isThreadRunning() || ! server->getRequests().empty());
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([this] { return ! server->getRequests().empty(); }, 5000));
}

TEST_F (UpdateDecision, EmptyChangeLogShowsNothingAndFarFutureDatesDoNotOverflow)
{
    auto editor = open (now);
    // An empty change log shows no overlay.
    editor->changeLogReceived ({});
    EXPECT_FALSE (editor->isChangeLogShown());

    // A release date at the int64 maximum must lead to no fetch.
    editor->versionInfoReceived (true, std::numeric_limits<juce::int64>::max());
    vm::test::pumpMessages (200);
    EXPECT_FALSE (changeLogRequested());
}

} // namespace
