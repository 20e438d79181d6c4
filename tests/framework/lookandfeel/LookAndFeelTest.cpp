/*
 * Checks the framework's LookAndFeel, a subclass of the JUCE look-and-feel, in five areas: its
 * colour defaults, its embedded typefaces, the fonts it picks for labels and buttons, its
 * confirm-dialog layout, and its drawing of scrollbars, labels, carets, file rows and filled path
 * buttons. The typefaces are shared through a reference-counted JUCE SharedResourcePointer, and
 * the tests check that sharing directly. Most tests build a fresh LookAndFeel and attach it to
 * plain JUCE components. They then either read back colours, fonts and bounds, or render into an
 * off-screen ARGB image and inspect pixel alpha and colour. Each test that attaches the
 * look-and-feel with setLookAndFeel sets it back to nullptr before the test ends, so no component
 * still refers to it when it is destroyed.
 */
#include "framework/lookandfeel/LookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using vm::pluginCore::LookAndFeel;

// One expected default: a colour id and the exact ARGB value the look-and-feel must report for it.
struct ColourCase
{
    int id;
    juce::uint32 argb;
};

TEST (LookAndFeel, SetsTheFrameworkColourDefaults)
{
    LookAndFeel lf;

    // Each entry must be explicitly specified on the look-and-feel, not merely resolved through a
    // fallback, and must hold exactly this ARGB; two entries expect fully transparent black.
    const ColourCase cases[] = {
        { 0xC89320, 0xff111111 },  { 0xC89321, 0xffeeeeee },  { 0xCEF0210, 0xffd3d3d3 }, { 0xCEF14A0, 0xff000000 },
        { 0xCBDEF31, 0xff0c0c0c }, { 0xCBDEF32, 0xffeeeeee }, { 0xC32AADA, 0xff111111 }, { 0xC32AADB, 0xffaaaaaa },
        { 0xC32AADC, 0xfff2f2f2 }, { 0xC32AADD, 0xfff08080 }, { 0x1004011, 0x00000000 }, { 0x1004012, 0x00000000 },
        { 0xC324433, 0xff111111 }, { 0xC321192, 0xff111111 }, { 0xC19910, 0xff111111 },  { 0x1320100, 0xff555555 },
        { 0x1320101, 0xff555555 }, { 0x1320102, 0xff555555 }, { 0x1320103, 0xffffffff }, { 0x1320104, 0xffd3d3d3 },
        { 0x1320105, 0xffdfdfdf },
    };

    for (const auto& c : cases)
    {
        // Tags any failure with the id in hex, so a mismatch names the table entry that failed.
        SCOPED_TRACE (juce::String::toHexString (c.id).toStdString());
        EXPECT_TRUE (lf.isColourSpecified (c.id));
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.argb);
    }

    // Everything else keeps the V4 default scheme.
    juce::LookAndFeel_V4 v4;
    // A sample of ids outside the table must give the same colour as a default-constructed
    // LookAndFeel_V4, so these are left at the V4 scheme.
    for (const auto id : { (int) juce::Label::textColourId, (int) juce::TextButton::buttonColourId,
                           (int) juce::ScrollBar::thumbColourId, (int) juce::PopupMenu::backgroundColourId })
        EXPECT_EQ (lf.findColour (id), v4.findColour (id));
}

TEST (LookAndFeel, ComponentsReadTheirOwnColourBeforeTheLookAndFeels)
{
    LookAndFeel lf;
    juce::Component parent, child;
    parent.setLookAndFeel (&lf);
    parent.addChildComponent (child);

    // The child has no look-and-feel of its own, so the lookup climbs to the parent's and finds
    // the default header background there.
    EXPECT_EQ (child.findColour (LookAndFeel::headerBackgroundColourId).getARGB(), 0xff111111u);

    // A colour set on the child wins over the look-and-feel, but only for the child: the parent
    // still reads the default.
    child.setColour (LookAndFeel::headerBackgroundColourId, juce::Colour (0xff123456));
    EXPECT_EQ (child.findColour (LookAndFeel::headerBackgroundColourId).getARGB(), 0xff123456u);
    EXPECT_EQ (parent.findColour (LookAndFeel::headerBackgroundColourId).getARGB(), 0xff111111u);

    // Removing the override makes the child fall back to the look-and-feel again.
    child.removeColour (LookAndFeel::headerBackgroundColourId);
    EXPECT_EQ (child.findColour (LookAndFeel::headerBackgroundColourId).getARGB(), 0xff111111u);
    parent.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, LoadsTheEmbeddedTypefaces)
{
    LookAndFeel lf;

    // Each embedded typeface is checked by family and style name.
    EXPECT_EQ (lf.barlowRegular.getTypefaceName(), "Barlow");
    EXPECT_EQ (lf.barlowSemiBold.getTypefaceName(), "Barlow");
    EXPECT_EQ (lf.barlowBold.getTypefaceName(), "Barlow");
    EXPECT_EQ (lf.barlowMonoMedium.getTypefaceName(), "Azeret Mono");
    EXPECT_EQ (lf.barlowSemiBold.getTypefaceStyle(), "SemiBold");
    EXPECT_EQ (lf.barlowBold.getTypefaceStyle(), "Bold");

    // The drawing fonts must reuse the very typeface objects of the embedded set: pointer
    // equality, not just equal names.
    EXPECT_EQ (lf.regularFont.getTypefacePtr(), lf.barlowRegular.getTypefacePtr());
    EXPECT_EQ (lf.boldFont.getTypefacePtr(), lf.barlowSemiBold.getTypefacePtr());
    EXPECT_EQ (lf.getPopupMenuFont().getTypefacePtr(), lf.barlowRegular.getTypefacePtr());
    EXPECT_FLOAT_EQ (lf.valueFont.getHeight(), 14.0f);

    // A real typeface draws glyphs: "W" is wider than "i".
    EXPECT_GT (lf.regularFont.getStringWidthFloat ("W"), lf.regularFont.getStringWidthFloat ("i"));
}

TEST (LookAndFeel, FontsAreSharedByAllLookAndFeelsAndReleasedWithTheLast)
{
    using Fonts = juce::SharedResourcePointer<LookAndFeel::VmFonts>;

    {
        auto first = std::make_unique<LookAndFeel>();
        auto second = std::make_unique<LookAndFeel>();
        // Both instances point at the one VmFonts object held by SharedResourcePointer, whose
        // reference count tracks how many holders are alive.
        EXPECT_EQ (&first->fonts.get(), &second->fonts.get());
        EXPECT_EQ (first->regularFont.getTypefacePtr(), second->regularFont.getTypefacePtr());
        EXPECT_EQ (first->fonts.getReferenceCount(), 2);

        // Destroying one holder lowers the count but keeps the object alive for the other.
        first.reset();
        EXPECT_EQ (second->fonts.getReferenceCount(), 1);
    }

    // Both holders are gone, so the next holder builds a fresh set.
    Fonts probe;
    // A bare pointer created after every holder is gone starts at a count of 1, which shows the
    // old set was released; the new LookAndFeel then joins it at 2.
    EXPECT_EQ (probe.getReferenceCount(), 1);
    LookAndFeel third;
    EXPECT_EQ (third.fonts.getReferenceCount(), 2);
    EXPECT_EQ (&third.fonts.get(), &probe.get());
    // The rebuilt set has its typefaces loaded again.
    EXPECT_NE (third.barlowBold.getTypefacePtr().get(), nullptr);
}

//==============================================================================
TEST (LookAndFeel, LabelFontFollowsItsSliderAndProperties)
{
    LookAndFeel lf;

    juce::Slider rotary (juce::Slider::RotaryHorizontalDrag, juce::Slider::NoTextBox);
    juce::Label inRotary;
    rotary.addAndMakeVisible (inRotary);
    inRotary.setSize (60, 20);
    // A 20-pixel-high label inside a rotary slider gets height 18; with fontScale 0.5 it gets 10.
    EXPECT_FLOAT_EQ (lf.getLabelFont (inRotary).getHeight(), 18.0f);

    inRotary.getProperties().set ("fontScale", 0.5);
    EXPECT_FLOAT_EQ (lf.getLabelFont (inRotary).getHeight(), 10.0f);

    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    juce::Label inVertical;
    vertical.addAndMakeVisible (inVertical);
    inVertical.setSize (30, 100);
    // With the vertical property, the 30x100 label in a vertical slider gets 18; without it, 60.
    inVertical.getProperties().set ("vertical", true);
    EXPECT_FLOAT_EQ (lf.getLabelFont (inVertical).getHeight(), 18.0f);
    inVertical.getProperties().remove ("vertical");
    EXPECT_FLOAT_EQ (lf.getLabelFont (inVertical).getHeight(), 60.0f);

    juce::Label plain;
    plain.setSize (100, 25);
    // A plain 100x25 label outside any slider gets height 20 and the regular typeface; the bold
    // property switches it to the bold one.
    EXPECT_FLOAT_EQ (lf.getLabelFont (plain).getHeight(), 20.0f);
    EXPECT_EQ (lf.getLabelFont (plain).getTypefacePtr(), lf.regularFont.getTypefacePtr());

    plain.getProperties().set ("bold", true);
    EXPECT_EQ (lf.getLabelFont (plain).getTypefacePtr(), lf.boldFont.getTypefacePtr());

    // The font keeps heights inside its own limits.
    plain.setSize (100, 0);
    // With zero height the result is 0.1, not 0.
    EXPECT_FLOAT_EQ (lf.getLabelFont (plain).getHeight(), 0.1f);

    // The shared fonts themselves are never resized.
    EXPECT_FLOAT_EQ (lf.fonts->barlowRegular.getHeight(), 14.0f);
    // This look-and-feel gives labels no border inset.
    EXPECT_EQ (lf.getLabelBorderSize (plain), juce::BorderSize<int>());
}

TEST (LookAndFeel, TextButtonFontFitsItsButton)
{
    LookAndFeel lf;

    juce::TextButton fits ("OK");
    fits.setSize (300, 40);
    // A short text in a 40-pixel button gets 28, which is 0.7 x 40: the cap named below.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (fits, 40).getHeight(), 28.0f);

    // A long text in a narrow button shrinks below the 0.7 cap: 0.9 x the height that fits the width.
    juce::TextButton narrow ("A rather long button text");
    narrow.setSize (60, 40);
    // Deriving the expected height from getFontHeightToFitWidth keeps the check independent of the
    // embedded typeface's glyph widths.
    const auto fit = vm::pluginCore::getFontHeightToFitWidth (lf.regularFont, 60, 40, narrow.getButtonText());
    EXPECT_LT (fit, 40);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (narrow, 40).getHeight(), (float) fit * 0.9f);
    // The fitted height really fits: the text's width at that height stays within the 60-pixel
    // button, plus half a pixel for rounding.
    EXPECT_LE (lf.regularFont.withHeight ((float) fit).getStringWidthFloat (narrow.getButtonText()), 60.5f);
}

TEST (LookAndFeel, FontHeightToFitWidthScalesDownOnlyWhenTooWide)
{
    LookAndFeel lf;
    // width is the rounded-up width of "Preset" at height 20, so the text just fits at 20.
    const auto width = (int) std::ceil (lf.regularFont.withHeight (20.0f).getStringWidthFloat ("Preset"));

    // At or above the fitting width, the requested height of 20 is returned unchanged; it never
    // grows.
    EXPECT_EQ (vm::pluginCore::getFontHeightToFitWidth (lf.regularFont, width, 20, "Preset"), 20);
    EXPECT_EQ (vm::pluginCore::getFontHeightToFitWidth (lf.regularFont, width + 50, 20, "Preset"), 20);
    // A narrower width scales the height linearly and truncates; for example, width 50 gives (25 /
    // 50) x 20 = 10.
    EXPECT_EQ (vm::pluginCore::getFontHeightToFitWidth (lf.regularFont, width / 2, 20, "Preset"),
               (int) ((float) (width / 2) / (float) width * 20.0f));
    // Zero width gives height 0.
    EXPECT_EQ (vm::pluginCore::getFontHeightToFitWidth (lf.regularFont, 0, 20, "Preset"), 0);
}

//==============================================================================
TEST (LookAndFeel, ConfirmDialogCentresItsButtonsUnderTheMessage)
{
    LookAndFeel lf;
    juce::Component dialog;
    dialog.setLookAndFeel (&lf);
    juce::Label message;
    juce::TextButton cancel ("Cancel"), confirm ("Import");
    for (auto* c : std::initializer_list<juce::Component*> { &message, &cancel, &confirm })
        dialog.addAndMakeVisible (c);

    cancel.setBounds (0, 0, 200, 50);
    confirm.setBounds (0, 0, 200, 50);
    dialog.setSize (500, 200);

    // m = 10, d = 480, label height (190 / 3) = 63, button height 50, gap (int) 32.16 = 32, top 2 x 63 - 25.
    const auto cancelWidth = lf.getTextButtonWidthToFitText (cancel, 50);
    const auto confirmWidth = lf.getTextButtonWidthToFitText (confirm, 50);
    lf.layoutConfirmDialog (dialog, message, cancel, confirm);

    // The message takes the full inner width, 500 - 2 x 10 = 480, and a third of the 190 pixels
    // left after the margins.
    EXPECT_EQ (message.getBounds(), juce::Rectangle<int> (10, 10, 480, 63));
    EXPECT_FLOAT_EQ (message.getFont().getHeight(), 37.5f);
    EXPECT_EQ (message.getFont().getTypefacePtr(), lf.regularFont.getTypefacePtr());

    // The button pair plus the 32-pixel gap is centred about x = 240, half of d; for example,
    // widths 80 and 90 give 240 - round(202 x 0.5) = 139.
    const auto cancelX = 240 - juce::roundToInt ((float) (cancelWidth + confirmWidth + 32) * 0.5f);
    EXPECT_EQ (cancel.getBounds(), juce::Rectangle<int> (cancelX, 101, cancelWidth, 50));
    EXPECT_EQ (confirm.getBounds(), juce::Rectangle<int> (cancelX + cancelWidth + 32, 101, confirmWidth, 50));
    EXPECT_GT (cancelWidth, 50);

    // A tiny dialog places everything without negative sizes.
    dialog.setSize (0, 0);
    // A 0x0 dialog must clamp every computed size at zero rather than go negative.
    lf.layoutConfirmDialog (dialog, message, cancel, confirm);
    EXPECT_EQ (message.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (cancel.getHeight(), 0);
    dialog.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (LookAndFeel, ScrollbarCoveringItsWholeRangeDrawsNothing)
{
    LookAndFeel lf;
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lf);
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white);
    bar.setRangeLimits (0.0, 100.0);
    bar.setCurrentRange (0.0, 100.0);

    juce::Image image (juce::Image::ARGB, 20, 100, true);
    {
        juce::Graphics g (image);
        // Thumb start 0 and size 100 cover the whole 100-pixel track, so nothing is drawn and the
        // centre pixel stays transparent.
        lf.drawScrollbar (g, bar, 0, 0, 20, 100, true, 0, 100, false, false);
    }
    EXPECT_EQ (image.getPixelAt (10, 50).getAlpha(), 0);

    bar.setCurrentRange (0.0, 50.0);
    {
        juce::Graphics g (image);
        // The image is reused without clearing, which works here only because the first draw left
        // it empty; the vertical thumb now spans y 10 to 50.
        lf.drawScrollbar (g, bar, 0, 0, 20, 100, true, 10, 40, false, false);
    }
    // A pixel inside the thumb is opaque white; pixels at y = 5 and y = 60 lie outside it and stay
    // clear.
    EXPECT_EQ (image.getPixelAt (10, 30).getARGB(), 0xffffffffu);
    EXPECT_EQ (image.getPixelAt (10, 5).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 60).getAlpha(), 0);
    bar.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, LabelDrawsItsTextDimmedWhenDisabled)
{
    LookAndFeel lf;
    juce::Label label ({}, "MMMM");
    label.setLookAndFeel (&lf);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label.setSize (80, 30);

    // Renders the label into a fresh transparent image and returns the highest alpha found: with a
    // transparent outline, this is the opacity of the white text.
    const auto brightest = [&]
    {
        juce::Image image (juce::Image::ARGB, 80, 30, true);
        {
            juce::Graphics g (image);
            lf.drawLabel (g, label);
        }
        int maxAlpha = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                maxAlpha = juce::jmax (maxAlpha, (int) image.getPixelAt (x, y).getAlpha());
        return maxAlpha;
    };

    EXPECT_EQ (brightest(), 255);
    label.setEnabled (false);
    // Disabled text peaks near 102 of 255, about 40 % opacity, with 2 of slack for antialiasing.
    EXPECT_NEAR (brightest(), 102, 2);
    label.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, CaretIsOnePixelWide)
{
    LookAndFeel lf;
    juce::TextEditor editor;
    std::unique_ptr<juce::CaretComponent> caret (lf.createCaretComponent (&editor));
    // The requested width of 7 is replaced by 1, while x, y and height are kept.
    caret->setCaretPosition ({ 5, 6, 7, 20 });
    EXPECT_EQ (caret->getBounds(), juce::Rectangle<int> (5, 6, 1, 20));
}

TEST (LookAndFeel, FileRowsPlaceIconNameSizeAndDate)
{
    LookAndFeel lf;
    juce::TimeSliceThread thread ("file list");
    // No file filter is given; the list serves only as the component whose colours
    // drawFileBrowserRow reads.
    juce::DirectoryContentsList contents (nullptr, thread);
    juce::FileListComponent list (contents);
    list.setColour (juce::TreeView::backgroundColourId, juce::Colours::black);
    list.setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colours::white);

    // A solid red icon, so its pixels can be told apart from the white name and the grey size and
    // date.
    juce::Image icon (juce::Image::ARGB, 16, 16, true);
    icon.clear (icon.getBounds(), juce::Colours::red);

    const auto draw = [&] (int width, bool isDirectory)
    {
        juce::Image row (juce::Image::ARGB, width, 20, true);
        juce::Graphics g (row);
        lf.drawFileBrowserRow (g, width, 20, {}, "Preset", &icon, "1 KB", "today", isDirectory, false, 0, list);
        return row;
    };
    // Scans columns from `from` up to `to`, top to bottom in each, and returns the first x holding
    // a matching pixel, or -1.
    const auto firstColumn = [] (const juce::Image& row, std::function<bool (juce::Colour)> match, int from, int to)
    {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < row.getHeight(); ++y)
                if (match (row.getPixelAt (x, y)))
                    return x;
        return -1;
    };
    const auto isRed = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 50; };
    // isText accepts only bright pixels with equal red and blue, so white text matches and the red
    // icon does not; isGrey accepts a red channel between 31 and 119.
    const auto isText = [] (juce::Colour c) { return c.getBrightness() > 0.5f && c.getRed() == c.getBlue(); };
    const auto isGrey = [] (juce::Colour c) { return c.getRed() > 30 && c.getRed() < 120; };

    // With an icon: the icon inside (2, 2, 26, 16), the name from 1.5 x 20 = 30.
    auto wide = draw (600, false);
    // The 16-pixel icon centred in the 26-wide slot starting at 2 begins at 2 + (26 - 16) / 2 = 7.
    EXPECT_EQ (firstColumn (wide, isRed, 0, 40), 7);
    // Antialiased glyph edges blur the first text column, so the name is only required to start
    // within 4 pixels of x = 30.
    EXPECT_GE (firstColumn (wide, isText, 0, 420), 30);
    EXPECT_LT (firstColumn (wide, isText, 0, 420), 34);
    // Size and date texts in grey, right-aligned in (420, 0, 52) and (480, 0, 112).
    EXPECT_GE (firstColumn (wide, isGrey, 420, 600), 420);
    // The last 8 columns stay free of grey, so the right-aligned date ends by x = 592 (480 + 112).
    EXPECT_EQ (firstColumn (wide, isGrey, 592, 600), -1);

    // A folder row shows its name alone.
    EXPECT_EQ (firstColumn (draw (600, true), isGrey, 420, 600), -1);

    // Without the folder icon the name starts at 0.5 x 20 = 10.
    list.getProperties().set ("noFolderIcon", true);
    auto plain = draw (600, false);
    // Without an icon, no red appears and the name moves left to start near x = 10.
    EXPECT_EQ (firstColumn (plain, isRed, 0, 40), -1);
    EXPECT_GE (firstColumn (plain, isText, 0, 420), 10);
    EXPECT_LT (firstColumn (plain, isText, 0, 420), 14);
}

//==============================================================================
/** The bounds of the pixels drawn at least half opaque, and the colour at the centre. */
struct Drawn
{
    juce::Rectangle<int> bounds;
    juce::Colour centre;
};

// Renders the button through drawFilledPathButton into a transparent image of the button's size,
// then measures the box of pixels at least half opaque.
Drawn drawPathButton (LookAndFeel& lf, vm::pluginCore::FilledPathButton& button, bool highlighted, bool down,
                      juce::BorderSize<int> inset = {})
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    {
        juce::Graphics g (image);
        lf.drawFilledPathButton (g, button, highlighted, down, inset);
    }

    // The bounds start inverted so the first qualifying pixel sets them; right stays -1 when no
    // pixel qualifies.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() >= 128)
            {
                left = juce::jmin (left, x); right = juce::jmax (right, x);
                top = juce::jmin (top, y); bottom = juce::jmax (bottom, y);
            }

    // Nothing was drawn, so the bounds are empty and only the centre colour is returned.
    if (right < 0)
        return { {}, image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2) };

    // The +1 turns the inclusive pixel indices into a width and height.
    return { { left, top, right - left + 1, bottom - top + 1 }, image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2) };
}

// A 10x10 square; the button scales it to fill its drawing area.
juce::Path squarePath()
{
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    return p;
}

TEST (LookAndFeel, PathButtonFillsItsWholeAreaAtFullHoverAndNinetyPercentAtNone)
{
    LookAndFeel lf;
    vm::pluginCore::FilledPathButton button ("square", squarePath());
    button.setLookAndFeel (&lf);
    button.setSize (100, 100);
    button.setColour (LookAndFeel::pathButtonPathColourId, juce::Colour (0xff0000ff));
    button.setColour (LookAndFeel::pathButtonPathOverColourId, juce::Colour (0xff00ff00));
    button.setColour (LookAndFeel::pathButtonPathOnColourId, juce::Colour (0xffff0000));

    // Margins min(3, 10 % of the size): area (3, 3, 94, 94); at hover 0 it shrinks to 84.6 about its centre.
    const auto hovered = drawPathButton (lf, button, true, false);
    EXPECT_EQ (hovered.bounds, juce::Rectangle<int> (3, 3, 94, 94));
    EXPECT_EQ (hovered.centre, juce::Colour (0xff00ff00));

    const auto idle = drawPathButton (lf, button, false, false);
    // Shrinking to 0.9 x 94 = 84.6 about centre 50 spans 7.7 to 92.3; pixels 7 and 92 are only 30
    // % covered, so the half-opaque box is 8 to 91, which is 84 wide.
    EXPECT_EQ (idle.bounds, juce::Rectangle<int> (8, 8, 84, 84));
    EXPECT_EQ (idle.centre, juce::Colour (0xff0000ff));

    // The inset comes off the area (13, 3, 84, 94); the square path keeps its proportions, centred.
    const auto inset = drawPathButton (lf, button, true, false, juce::BorderSize<int> (0, 10, 0, 0));
    // The inset area is taller than it is wide, so the square fits at 84 and is centred vertically
    // at 3 + (94 - 84) / 2 = 8.
    EXPECT_EQ (inset.bounds, juce::Rectangle<int> (13, 8, 84, 84));

    // Held down (not triggered on mouse-down) counts as on.
    EXPECT_EQ (drawPathButton (lf, button, true, true).centre, juce::Colour (0xffff0000));

    // Disabled: never highlighted, drawn at half alpha.
    button.setEnabled (false);
    // Alpha is halved, and red and green stay 0: the base blue is used, not the over or on
    // colours.
    const auto disabled = drawPathButton (lf, button, true, false);
    EXPECT_NEAR (disabled.centre.getAlpha(), 128, 1);
    EXPECT_EQ (disabled.centre.getRed(), 0);
    EXPECT_EQ (disabled.centre.getGreen(), 0);

    // A button narrower than its inset draws nothing.
    button.setEnabled (true);
    // Insets of 60 on each side exceed the 100-pixel width and leave no area to draw in.
    EXPECT_TRUE (drawPathButton (lf, button, true, false, juce::BorderSize<int> (0, 60, 0, 60)).bounds.isEmpty());
    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, PathButtonTurnsByItsRotateProperty)
{
    LookAndFeel lf;
    juce::Path bar;
    bar.addRectangle (0.0f, 0.0f, 10.0f, 2.0f);
    vm::pluginCore::FilledPathButton button ("bar", bar);
    button.setSize (100, 100);
    button.setColour (LookAndFeel::pathButtonPathColourId, juce::Colours::white);
    button.setColour (LookAndFeel::pathButtonPathOverColourId, juce::Colours::white);

    const auto flat = drawPathButton (lf, button, true, false).bounds;
    // The 10x2 bar keeps its 5:1 proportions, so its drawn width exceeds four times its height.
    EXPECT_GT (flat.getWidth(), 4 * flat.getHeight());

    // A rotate of 0.25 swaps the drawn proportions, as the check below shows.
    button.getProperties().set ("rotate", 0.25);
    const auto turned = drawPathButton (lf, button, true, false).bounds;
    EXPECT_GT (turned.getHeight(), 4 * turned.getWidth());
}
} // namespace
