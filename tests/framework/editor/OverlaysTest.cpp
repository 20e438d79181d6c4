/*
 * Tests the update change-log overlay, the read-only text display and the confirm dialog. Layout
 * tests install the framework look-and-feel as the default through FrameworkLook, because
 * positions, button widths and colours come from it. They then compare bounds against worked pixel
 * values and colours against derived shades. Some tests also paint the component into an image and
 * save it as a PNG in the test artefacts folder. The callback tests click before and after
 * assigning the callbacks, and pump messages because button clicks are delivered asynchronously.
 */
#include "framework/editor/ConfirmDialogComponent.h"
#include "framework/editor/DisplayTextComponent.h"
#include "framework/lookandfeel/LookAndFeel.h"
#include "framework/update/UpdateChangeLogComponent.h"
#include "tests/framework/editor/EditorTestSupport.h"
#include "support/HostEventRecorder.h"

#include <gtest/gtest.h>

namespace
{
using vm::test::FrameworkLook;
using vm::pluginCore::ConfirmDialogComponent;
using vm::pluginCore::DisplayTextComponent;
using vm::pluginCore::UpdateChangeLogComponent;

TEST (ChangeLogOverlay, LaysOutItsPanelAt1000x600)
{
    FrameworkLook look;
    UpdateChangeLogComponent overlay;
    overlay.setSize (1000, 600);

    // The expected panel is centred and covers 70% of each side, 1000 x 0.7 = 700 at x 150 and 600
    // x 0.7 = 420 at y 90.
    EXPECT_EQ (overlay.getPanelBounds(), juce::Rectangle<int> (150, 90, 700, 420));
    // margin 21: inner area 658 x 378 at (171, 111); title row 45, gap 15, button row 45 at y 444.
    EXPECT_EQ (overlay.titleLabel.getBounds(), juce::Rectangle<int> (171, 111, 658, 45));
    // The text area starts below the title and gap at 111 + 45 + 15 = 171, and it ends at the
    // button row, so its height is 444 - 171 = 273.
    EXPECT_EQ (overlay.textDisplay.getBounds(), juce::Rectangle<int> (171, 171, 658, 273));
    // The button row ends at 444 + 45 = 489, which is the inner area's bottom, 111 + 378.
    EXPECT_EQ (overlay.closeButton.getBottom(), 489);
    EXPECT_EQ (overlay.closeButton.getY(), 444);
    // The close button's right edge lines up with the inner area's right edge, 171 + 658 = 829.
    EXPECT_EQ (overlay.closeButton.getRight(), 829);
    EXPECT_EQ (overlay.downloadButton.getY(), 444);
    EXPECT_EQ (overlay.downloadButton.getRight(), overlay.closeButton.getX() - 45);
    EXPECT_FLOAT_EQ (overlay.textDisplay.editor.getFont().getHeight(), 22.5f);

    // Both buttons, laid out from width 0, are as wide as the look-and-feel says their text needs
    // at the size they got, so the text is drawn whole; laying out again keeps them.
    for (auto* button : { &overlay.closeButton, &overlay.downloadButton })
        EXPECT_GE (button->getWidth(), look.lookAndFeel.getTextButtonWidthToFitText (*button, button->getHeight()))
            << button->getButtonText();
    // A second layout pass must reproduce the same bounds, so the button widths do not drift from
    // one layout to the next.
    const auto closeBounds = overlay.closeButton.getBounds();
    const auto downloadBounds = overlay.downloadButton.getBounds();
    overlay.resized();
    EXPECT_EQ (overlay.closeButton.getBounds(), closeBounds);
    EXPECT_EQ (overlay.downloadButton.getBounds(), downloadBounds);
    // The editor sits 1 px inside the 658 x 273 display, which gives 656 x 271.
    EXPECT_EQ (overlay.textDisplay.editor.getBounds(), juce::Rectangle<int> (1, 1, 656, 271));

    // The text display takes the panel colour darkened by 1 / 1.1 and a contrasting text colour.
    overlay.setColour (UpdateChangeLogComponent::backgroundColourId, juce::Colour (0xff6e6e6e));
    const auto shade = overlay.textDisplay.findColour (DisplayTextComponent::backgroundColourId);
    // 0x6e is 110, and 110 / 1.1 = 100, which is 0x64 in each channel.
    EXPECT_EQ (shade, juce::Colour (0xff646464));
    EXPECT_EQ (overlay.textDisplay.editor.findColour (juce::TextEditor::backgroundColourId), shade);
    EXPECT_EQ (overlay.textDisplay.findColour (DisplayTextComponent::textColourId), shade.contrasting (0.8f));

    overlay.setChangeLogText ("Version 9\n- faster");
    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    juce::Graphics g (image);
    overlay.paintEntireComponent (g, true);
    // (5, 5) lies outside the panel and shows the translucent black backdrop, while (500, 100)
    // lies inside the panel, which spans x 150 to 850 and y 90 to 510.
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0x66000000));
    EXPECT_EQ (image.getPixelAt (500, 100).getARGB(), juce::Colour (0xff6e6e6e).getARGB());

    const juce::File folder (BROLT2_TEST_ARTEFACTS_DIR);
    folder.createDirectory();
    juce::FileOutputStream out (folder.getChildFile ("change-log-overlay-1000x600.png"));
    // A JUCE FileOutputStream on an existing file starts at its end, so rewinding and truncating
    // replaces an older snapshot instead of appending to it.
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Clicks made before any callback is set must do nothing. After that, each button calls its own
// callback once.
TEST (ChangeLogOverlay, ButtonsCallTheirCallbacksAndAnEmptyPageOpensNothing)
{
    UpdateChangeLogComponent overlay;
    int closes = 0, downloads = 0;
    overlay.closeButton.triggerClick();
    overlay.downloadButton.triggerClick();
    // triggerClick posts the click as a message, so the callbacks only run once messages are
    // pumped.
    vm::test::pumpMessages (20);

    overlay.onCloseClicked = [&] { ++closes; };
    overlay.onDownloadClicked = [&] { ++downloads; };
    overlay.setDownloadUrl ({});
    overlay.closeButton.triggerClick();
    overlay.downloadButton.triggerClick();
    vm::test::pumpMessages (20);
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (downloads, 1);
    EXPECT_TRUE (overlay.downloadUrl.isEmpty());
}

// Sixty lines cannot fit in the 58 px editor, so the text must be taller than the editor for it to
// scroll.
TEST (TextDisplay, IsReadOnlyWrappedAndScrolls)
{
    FrameworkLook look;
    DisplayTextComponent display;
    display.setSize (200, 60);

    juce::String text;
    for (int i = 0; i < 60; ++i)
        text << "line " << i << " of a long change log\n";
    display.setText (text);

    EXPECT_TRUE (display.editor.isReadOnly());
    EXPECT_TRUE (display.editor.isMultiLine());
    EXPECT_FALSE (display.editor.isCaretVisible());
    EXPECT_EQ (display.editor.getBounds(), juce::Rectangle<int> (1, 1, 198, 58));
    EXPECT_GT (display.editor.getTextHeight(), display.editor.getHeight());

    // A typed key must leave the text unchanged, because the editor is read-only.
    display.editor.keyPressed (juce::KeyPress ('x', {}, 'x'));
    EXPECT_EQ (display.editor.getText(), text);
}

TEST (ConfirmDialog, ReportsTheChoiceAndUsesTheLookAndFeelLayout)
{
    FrameworkLook look;
    ConfirmDialogComponent dialog ("Import the presets?", "no", "yes");
    // A click with no onResult set must be harmless, and pumping afterwards delivers any message
    // it posted.
    dialog.cancelButton.triggerClick(); // no callback yet: nothing happens
    dialog.confirmButton.triggerClick();
    vm::test::pumpMessages (20);

    std::vector<bool> results;
    dialog.onResult = [&] (bool confirmed) { results.push_back (confirmed); };
    dialog.cancelButton.triggerClick();
    dialog.confirmButton.triggerClick();
    vm::test::pumpMessages (20);
    // The results arrive in click order, cancel reporting false and confirm reporting true.
    EXPECT_EQ (results, (std::vector<bool> { false, true }));

    dialog.setSize (600, 200);
    EXPECT_FALSE (dialog.messageLabel.getBounds().isEmpty());
    EXPECT_FALSE (dialog.confirmButton.getBounds().isEmpty());
    EXPECT_LT (dialog.cancelButton.getRight(), dialog.confirmButton.getX());
    // Buttons laid out from width 0 are as wide as the look-and-feel says their text needs at
    // the size they got, so the text is drawn whole.
    for (auto* button : { &dialog.cancelButton, &dialog.confirmButton })
        EXPECT_GE (button->getWidth(), look.lookAndFeel.getTextButtonWidthToFitText (*button, button->getHeight()))
            << button->getButtonText();
    EXPECT_EQ (dialog.messageLabel.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (dialog.messageLabel.findColour (juce::Label::textColourId),
               look.lookAndFeel.findColour (ConfirmDialogComponent::textColourId));
    // The dialog is opaque exactly when the look-and-feel's background colour is fully opaque.
    EXPECT_EQ (dialog.isOpaque(), look.lookAndFeel.findColour (ConfirmDialogComponent::backgroundColourId).isOpaque());

    juce::Image image (juce::Image::ARGB, 600, 200, true);
    juce::Graphics g (image);
    dialog.paintEntireComponent (g, true);
    const juce::File folder (BROLT2_TEST_ARTEFACTS_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile ("confirm-dialog-600x200.png");
    // The old file is deleted first, because the stream would otherwise append to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// The dialog's layout comes from the framework look-and-feel, so under a plain one all three
// children keep empty bounds.
TEST (ConfirmDialog, ALookAndFeelWithoutTheLayoutLeavesTheChildrenUnplaced)
{
    FrameworkLook look;
    juce::LookAndFeel_V4 plain;
    ConfirmDialogComponent dialog ("Sure?", "no", "yes");
    // The plain look has none of the dialog's colours: give them to the dialog itself.
    dialog.setColour (ConfirmDialogComponent::backgroundColourId, juce::Colours::white);
    dialog.setColour (ConfirmDialogComponent::textColourId, juce::Colours::black);
    dialog.setLookAndFeel (&plain);
    dialog.setSize (600, 200);
    EXPECT_TRUE (dialog.messageLabel.getBounds().isEmpty());
    EXPECT_TRUE (dialog.cancelButton.getBounds().isEmpty());
    EXPECT_TRUE (dialog.confirmButton.getBounds().isEmpty());
    dialog.setLookAndFeel (nullptr);
}

} // namespace
