/*
 * Tests the product editor as a host opens it: its default size, size limits and aspect ratio, and
 * the header, main panel and footer bands at several window sizes. It also covers the tooltip
 * display that follows a setting shared by every instance, the product fonts and band lines in
 * real pixels, the look-and-feel shared between instances, and recolouring on a theme change. Most
 * tests build a ProductEditorRig, which owns the processor and opens its editor, and skip
 * themselves without a display. The in-window tests use the ProductEditorInWindow fixture, which
 * shows the editor at 1050 x 413 before each test and closes leftover menus after it.
 */
#include "tests/product/editor/ProductEditorTestSupport.h"
#include "framework/editor/ForegroundProcessCheck.h"

namespace
{
using vm::test::ProductEditorRig;

/** Colours equal but for the rounding of the theme's saturation round trip. */
::testing::AssertionResult nearlyEqual (juce::Colour a, juce::Colour b)
{
    // Compares alpha, red, green and blue separately and fails on the first channel that differs
    // by more than one step; for example 0x20 against 0x21 passes, 0x20 against 0x22 fails, and
    // the message shows both colours with their alpha.
    for (auto [x, y] : { std::pair { a.getAlpha(), b.getAlpha() }, std::pair { a.getRed(), b.getRed() },
                         std::pair { a.getGreen(), b.getGreen() }, std::pair { a.getBlue(), b.getBlue() } })
        if (std::abs ((int) x - (int) y) > 1)
            return ::testing::AssertionFailure() << a.toDisplayString (true) << " is not " << b.toDisplayString (true);

    return ::testing::AssertionSuccess();
}

TEST (ProductEditor, OpensAtTheDefaultSizeWithTheProductsLimitsAndRatio)
{
    SKIP_WITHOUT_DISPLAY();
    ProductEditorRig rig;
    auto& editor = *rig.editor;

    // The expected height follows the ratio: 1050 / 2.54 = 413.4, kept as 413, and the processor's
    // stored size must match the editor's, as checked below.
    EXPECT_EQ (editor.getWidth(), 1050);
    EXPECT_EQ (editor.getHeight(), 413);
    EXPECT_EQ (rig.processor.editorWidth, 1050);
    EXPECT_EQ (rig.processor.editorHeight, 413);
    EXPECT_DOUBLE_EQ (editor.getFixedAspectRatio(), 2.54);

    const auto limits = editor.getSizeLimits();
    EXPECT_EQ (limits.minWidth, 200);
    EXPECT_EQ (limits.minHeight, 200);
    EXPECT_EQ (limits.maxWidth, 10000);
    EXPECT_EQ (limits.maxHeight, 10000);

    // The host finds the parameter behind a knob.
    EXPECT_EQ (editor.getControlParameterIndex (*editor.getMainComponent().driveKnob.slider),
               rig.processor.parameters.getParameter ("drive")->getParameterIndex());
}

//==============================================================================
struct BandsCase
{
    // The window size the editor is shown at.
    int width, height;
    // Expected heights of the three bands; in each case below header plus main plus footer equals
    // the window height.
    int headerHeight, mainHeight, footerHeight;
};

class ProductEditorBands : public ::testing::TestWithParam<BandsCase> {};

TEST_P (ProductEditorBands, StackHeaderMainPanelAndFooterAtFifteenAndEightPercent)
{
    const auto& c = GetParam();
    // Skipped when the primary display's work area is smaller than the case, since the editor
    // would shrink itself to fit and the expected bands would not hold.
    SKIP_UNLESS_DISPLAY_HOLDS (c.width, c.height);
    ProductEditorRig rig;
    rig.showInWindow (c.width, c.height);
    auto& editor = *rig.editor;
    // ASSERT rather than EXPECT: if the window did not get the size asked for, every band check
    // below would fail for that same reason.
    ASSERT_EQ (editor.getBounds().getWidth(), c.width);
    ASSERT_EQ (editor.getBounds().getHeight(), c.height);

    EXPECT_EQ (editor.getHeader().getBounds(), juce::Rectangle<int> (0, 0, c.width, c.headerHeight));
    EXPECT_EQ (editor.getMainComponent().getBounds(), juce::Rectangle<int> (0, c.headerHeight, c.width, c.mainHeight));
    // The footer is anchored at the bottom, so its top is the height minus its own height, e.g.
    // 413 - 33 = 380.
    EXPECT_EQ (editor.getFooter().getBounds(),
               juce::Rectangle<int> (0, c.height - c.footerHeight, c.width, c.footerHeight));
    // Saves an image of the editor at this size, named after its width and height.
    vm::test::saveSnapshot (editor, "product-editor-" + juce::String (c.width) + "x" + juce::String (c.height));
}

// Header is 15 % and footer 8 % of the height, truncated, and the main panel takes the rest: for
// 200, 30 + 16 leaves 154; for 1226, 183.9 and 98.08 become 183 and 98, leaving 945.
INSTANTIATE_TEST_SUITE_P (Sizes, ProductEditorBands, ::testing::Values (
    BandsCase { 508, 200, 30, 154, 16 },
    BandsCase { 1050, 413, 61, 319, 33 },     // 61.95 and 33.04, truncated
    BandsCase { 3114, 1226, 183, 945, 98 }));

//==============================================================================
TEST (ProductEditor, TooltipDisplayFollowsTheSharedSettingChangedByAnotherInstance)
{
    SKIP_WITHOUT_DISPLAY();
    ProductEditorRig first;
    // A second instance in the same process, so that its change to the shared tooltip setting
    // reaches the first.
    ProductEditorRig second;
    auto& display = first.editor->getFooter().tooltipDisplay;
    auto& timer = first.editor->getTooltipSettingTimer();

    EXPECT_TRUE (display.isVisible());
    EXPECT_TRUE (timer.isTimerRunning());
    // The first editor rechecks the shared setting every 10000 ms; the test calls the callback
    // directly instead of waiting for it.
    EXPECT_EQ (timer.getTimerInterval(), 10000);

    // The other instance's footer menu turns tooltips off: this editor follows at its next refresh.
    second.editor->getFooter().handleFooterMenuResult (2);
    // Menu result 2 is Off: the editor that chose hides its display at once, while the other still
    // shows its own until its timer fires.
    EXPECT_FALSE (second.editor->getFooter().tooltipDisplay.isVisible());
    EXPECT_TRUE (display.isVisible());
    timer.callback();
    EXPECT_FALSE (display.isVisible());

    // A newly opened editor starts with the display hidden.
    first.close();
    // Reopening creates a new editor from the same processor, which reads the shared setting, now
    // Off, when it is built.
    first.open();
    EXPECT_FALSE (first.editor->getFooter().tooltipDisplay.isVisible());

    // A setting read back from the file is text.
    first.settings.tree().setProperty ("showTooltips", "1", nullptr);
    first.editor->getTooltipSettingTimer().callback();
    EXPECT_TRUE (first.editor->getFooter().tooltipDisplay.isVisible());
}

using ProductEditorInWindow = vm::test::ProductEditorInWindow;

TEST_F (ProductEditorInWindow, FooterShowsTheHoveredKnobsTooltipInTheProductFonts)
{
    // The foreground rule has tests of its own. Here this process counts as in front: under Wine a window that
    // another test process brings forward on the display they share takes the foreground from this one,
    // although each has a desktop of its own.
    using vm::pluginCore::ForegroundProcessCheck;
    // Forces the foreground query to report this process as in front, so the tooltip appears
    // whichever test window holds the foreground; the guard puts the default query back when the
    // test ends, also when a failed assertion returns early.
    ForegroundProcessCheck::setQueryForTesting ([] { return true; });
    const juce::ScopeGuard restoreQuery { [] { ForegroundProcessCheck::setQueryForTesting ({}); } };

    auto& editor = *rig->editor;
    auto& display = editor.getFooter().tooltipDisplay;
    const auto& productLook = editor.getProductLookAndFeel();
    // The display's fonts must be the same typefaces as the product look-and-feel's, checked by
    // name for both the regular and the bold font.
    EXPECT_EQ (display.regularFont.getTypefaceName(), productLook.regularFont.getTypefaceName());
    EXPECT_TRUE (display.regularFont.getTypefaceName().containsIgnoreCase ("Montserrat"));
    EXPECT_EQ (display.boldFont.getTypefaceName(), productLook.boldFont.getTypefaceName());

    auto& drive = *editor.getMainComponent().driveKnob.slider;
    // Sends a mouse move through the window's peer to the knob's centre, as the window system
    // would deliver it.
    vm::test::hoverThroughWindow (drive);
    const auto expected = juce::translate ("Adjusts the amount of drive/distortion applied to the signal");
    // Pumps messages for up to 2000 ms until the footer shows the knob's translated tooltip; on
    // failure it prints what is shown and whether the mouse source sees the knob under it, which
    // tells a hover that never arrived from a display that did not update.
    ASSERT_TRUE (vm::test::pumpMessagesUntil ([&] { return display.text == expected; }, 2000))
        << "shown: \"" << display.text << "\"; the knob under the mouse: "
        << (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == &drive);
    // A few more message rounds so the display has painted before the snapshot.
    vm::test::pumpMessages (20);
    vm::test::saveSnapshot (editor, "product-editor-tooltip-drive-1050x413");
}

TEST_F (ProductEditorInWindow, LinesUnderTheHeaderAndAboveTheFooterAreTheBandsBackgroundBrightened)
{
    auto& editor = *rig->editor;
    // Renders the editor with its children into an image at scale 1, so pixel positions equal
    // component coordinates.
    const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    const auto mainTop = editor.getMainComponent().getY();
    const auto footerTop = editor.getFooter().getY();
    // These tops follow the 1050 x 413 bands: the header is 61 high and the footer starts at 413 -
    // 33 = 380.
    ASSERT_EQ (mainTop, 61);
    ASSERT_EQ (footerTop, 380);

    // Header and footer backgrounds are 0xff141313; brightened by 0.03 each channel gains 6.
    for (const auto x : { 5, 525, 1040 })
    {
        // Three columns, near the left edge, the middle and the right edge, so a line drawn only
        // part of the way fails.
        EXPECT_EQ (shot.getPixelAt (x, mainTop).getARGB(), 0xff1a1919u) << x;
        // The row under the header line expects 0xff171616, which lies between the line's value
        // and the band background, while the row under the footer line is the plain footer
        // background.
        EXPECT_EQ (shot.getPixelAt (x, mainTop + 1).getARGB(), 0xff171616u) << x;
        EXPECT_EQ (shot.getPixelAt (x, footerTop).getARGB(), 0xff1a1919u) << x;
        EXPECT_EQ (shot.getPixelAt (x, footerTop + 1).getARGB(), 0xff141313u) << x;
    }
}

TEST (ProductEditor, EditorsOfTwoInstancesShareOneProductLookAndFeelUntilTheLastCloses)
{
    SKIP_WITHOUT_DISPLAY();
    {
        ProductEditorRig first;
        first.showInWindow (1050, 413);
        // The address of the product look-and-feel; every later check compares addresses, so
        // sharing means one object, not equal settings.
        auto* shared = &first.editor->getProductLookAndFeel();
        // While a product editor is open, that same object is also JUCE's default look-and-feel.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
        EXPECT_EQ (&first.editor->getLookAndFeel(), shared);

        ProductEditorRig second;
        second.showInWindow (1050, 413);
        // The second instance's editor gets the same object rather than a new one.
        EXPECT_EQ (&second.editor->getProductLookAndFeel(), shared);

        // Closing the first editor leaves the shared object in place, and it stays the default
        // while the second is open.
        first.close();
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
        EXPECT_EQ (&second.editor->getLookAndFeel(), shared);
        // Repaints and runs messages so the second editor draws with the shared object after the
        // first has gone.
        second.editor->repaint();
        vm::test::pumpMessages (50);
    }

    // The last one closed: JUCE's own default is back, neither the product's nor the framework's.
    EXPECT_EQ (dynamic_cast<vm::pluginCore::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (ProductEditor, ThemeChangeRecoloursTheSharedLookAndFeelAndTheMenuHighlight)
{
    SKIP_WITHOUT_DISPLAY();
    ProductEditorRig rig;
    auto& editor = *rig.editor;

    // A theme with distinct main, lfoA and lfoB colours; lfoB carries alpha 0x80 so that the check
    // below covers alpha.
    vm::Brolt2::Theme theme;
    theme.colours = { juce::Colour (0xff20a040), juce::Colour (0xff804020), juce::Colour (0x80204080) };
    theme.name = "Green";
    rig.processor.themeStore.applyTheme (theme);
    // applyTheme changes the store; the editor is told separately, so the test calls
    // onThemeChanged itself.
    editor.onThemeChanged();

    const auto& lookAndFeel = editor.getProductLookAndFeel();
    EXPECT_TRUE (nearlyEqual (lookAndFeel.mainColour, theme.colours.main));
    EXPECT_TRUE (nearlyEqual (lookAndFeel.lfoAColour, theme.colours.lfoA));
    EXPECT_TRUE (nearlyEqual (lookAndFeel.lfoBColour, theme.colours.lfoB));     // alpha kept
    // The header's popup-menu highlighted text colour must follow the theme's main colour as well.
    EXPECT_TRUE (nearlyEqual (editor.getHeader().findColour (juce::PopupMenu::highlightedTextColourId),
                              theme.colours.main));
}

} // namespace
