/*
 * Tests the product look-and-feel on its own and inside editors: its colour scheme and theme
 * colours, the per-process shared fonts, font heights scaled by category, scale and the enclosing
 * editor's height, corner sizes, hover shadows, slider and header layouts, and the pixels it draws
 * for labels, buttons, tick boxes, tracks, menus and modulation marks. ProductLookAndFeel builds a
 * processor, a look-and-feel and a 1050 by 413 editor. ProductLookAndFeelInWindow also puts that
 * editor on the desktop and feeds mouse events through its peer. Pixel checks draw onto
 * transparent images and measure them with inkBounds, maxAlpha, sameImage and closeColour, and one
 * test writes a contact sheet PNG to the artefacts folder.
 */
#include "framework/compat/JuceCompat.h"
#include "product/editor/Brolt2LookAndFeel.h"
#include "product/editor/FontFallback.h"
#include "product/editor/ModulatedKnobControl.h"
#include "product/editor/TimeNoteSlider.h"
#include "product/processor/PluginAudioProcessor.h"
#include "tests/framework/editor/EditorTestSupport.h"
#include "tests/support/CanvasEditor.h"

#include "support/HostEventRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using vm::Brolt2::Brolt2LookAndFeel;
using vm::Brolt2::FontFallback;

/** An editor of a given size: the look-and-feel scales fonts and corners to the nearest one. */
using SizedEditor = brolt2::test::CanvasEditor;

/** The product's processor, its look-and-feel, and an editor of the product's default size, 1050 x 413. */
class ProductLookAndFeel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Built before the look-and-feel is assigned. The editor's width and height are set by
        // hand afterwards, since nothing here fits the editor to a display.
        editor = std::make_unique<SizedEditor> (processor, 1050, 413);
        editor->setLookAndFeel (&lf);
        lf.editorWidth = 1050;  // as the editor base writes it after fitting the editor to its display
        lf.editorHeight = 413;
    }

    // Children are removed and the look-and-feel is detached before the editor goes, so no
    // component still refers to `lf` when the members are destroyed.
    void TearDown() override
    {
        editor->removeAllChildren();
        editor->setLookAndFeel (nullptr);
        editor.reset();
    }

    // Declared first so that it outlives the editor, which is constructed with it.
    vm::Brolt2::PluginAudioProcessor processor;
    Brolt2LookAndFeel lf;
    std::unique_ptr<SizedEditor> editor;
};

/** The bounds of the pixels whose alpha is at least `threshold`. */
juce::Rectangle<int> inkBounds (const juce::Image& image, int threshold = 128)
{
    // Starts with inverted extents. If no pixel reaches the threshold, `right` stays −1 and an
    // empty rectangle is returned; a single inked pixel at (3, 4) gives (3, 4, 1, 1).
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() >= threshold)
            {
                left = juce::jmin (left, x); right = juce::jmax (right, x);
                top = juce::jmin (top, y); bottom = juce::jmax (bottom, y);
            }

    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

int maxAlpha (const juce::Image& image)
{
    // An image with no ink gives 0.
    int result = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());
    return result;
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    // Images of different sizes are never equal; pixels of equal-sized images are compared
    // exactly, with no tolerance.
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** Each channel within `tolerance` of the expected colour's. */
::testing::AssertionResult closeColour (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    // The tolerance covers alpha too, and a failure prints both colours in full.
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

//==============================================================================
struct ColourCase
{
    // A colour id, checked as a plain number against the table.
    int id;
    juce::uint32 defaultTheme;  // 1: the theme's main colour
};

// Covers three sources of colour: the ids the scheme sets from the background and theme colours,
// how a theme change alters only the main-coloured ids, and ids left to the framework's
// look-and-feel.
TEST (Brolt2LookAndFeelColours, SchemeFollowsTheBackgroundAndTheThemesMainColour)
{
    constexpr juce::uint32 main = 1;
    const ColourCase cases[] = {
        { 0x1000700, 0xfc161515 }, { 0x1000600, 0xffd0d0d0 }, { 0x1000601, 0xff171616 }, { 0x1000900, 0xff161515 },
        { 0x1000800, main },       { 0x1001800, 0xff161515 }, { 0x1001810, 0xffd0d0d0 }, { 0x1001820, 0xffd0d0d0 },
        { 0x1000280, 0x00000000 }, { 0x1000281, 0xffc8c8c8 }, { 0x1000283, 0x00000000 }, { 0x1001200, 0xff171616 },
        { 0x1001300, main },       { 0x1001310, 0xff444444 }, { 0x1001400, 0xffa2a2a2 }, { 0x1001600, 0xffbcbcbc },
        { 0x1001700, 0x00000000 }, { 0x1000100, 0xff222121 }, { 0x1000101, 0x00000000 }, { 0x1000102, 0xffd7d7d7 },
        { 0x1000103, main },       { 0x1006501, 0xffc8c8c8 }, { 0x1000400, 0xff747373 }, { 0x1001C00, 0xffc8c8c8 },
        { 0x1000AF0, 0xff151414 }, { 0x1000AF1, 0xff444444 }, { 0xC89320, 0xff141414 },  { 0xC89321, 0xffffffff },
        { 0xCBDEF31, 0xff100f0f }, { 0xCBDEF32, 0xffffffff }, { 0xC32AADA, 0xff171616 }, { 0xC32AADB, 0xffb6b6b6 },
        { 0xC32AADC, 0xffffffff }, { 0xC32AADD, 0xfff08080 }, { 0xC324433, 0xff141313 }, { 0xC19910, 0xff141313 },
        { 0xC321192, 0xff141313 }, { 0x1320103, main },       { 0x1320104, 0xff444444 }, { 0x1320105, 0xff808080 },
    };

    Brolt2LookAndFeel lf;
    EXPECT_EQ (lf.backgroundColour.getARGB(), 0xff171616u);
    EXPECT_EQ (lf.mainColour.getARGB(), 0xffb91b18u);
    EXPECT_EQ (lf.lfoAColour.getARGB(), 0xffc69858u);
    EXPECT_EQ (lf.lfoBColour.getARGB(), 0xff4c84d6u);

    // Cases marked with the sentinel `main` expect the main colour passed in; all other cases
    // expect their literal ARGB value.
    const auto check = [&] (juce::Colour themeMain)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String::toHexString (c.id).toStdString());
            EXPECT_EQ (lf.findColour (c.id).getARGB(), c.defaultTheme == main ? themeMain.getARGB() : c.defaultTheme);
        }
    };

    check (juce::Colour (0xffb91b18));

    // A theme sets the main and LFO colours and re-applies the scheme: only the main-coloured ids change.
    lf.mainColour = juce::Colour (0xff2fa36b);
    lf.lfoAColour = juce::Colour (0xffe0c040);
    lf.lfoBColour = juce::Colour (0xffa05ad6);
    // Changing the fields alone does not update the colour ids; the scheme has to be applied again
    // before the check.
    lf.applyColourScheme();
    check (juce::Colour (0xff2fa36b));

    // Ids the scheme leaves alone keep the framework's values, then JUCE's V4 ones.
    vm::pluginCore::LookAndFeel framework;
    for (const auto id : { 0xCEF0210, 0xCEF14A0, 0x1004011, 0x1320100, (int) juce::ComboBox::backgroundColourId })
        EXPECT_EQ (lf.findColour (id), framework.findColour (id));
}

//==============================================================================
TEST (Brolt2LookAndFeelFonts, EmbeddedFontsAreSharedPerProcessAndReplaceTheFrameworksRegularAndValueFonts)
{
    using Shared = juce::SharedResourcePointer<Brolt2LookAndFeel::Fonts>;
    {
        // Two look-and-feels share one Fonts object through SharedResourcePointer. Their regular,
        // value and bold fonts are the same typefaces as the shared ones, so identical typeface
        // pointers are expected.
        auto first = std::make_unique<Brolt2LookAndFeel>();
        auto second = std::make_unique<Brolt2LookAndFeel>();

        EXPECT_EQ (first->mainFont.getTypefaceName(), "Montserrat");
        EXPECT_EQ (first->monoFont.getTypefaceName(), "Azeret Mono");
        EXPECT_EQ (first->monoFont.getTypefaceStyle(), "Light");
        EXPECT_EQ (first->regularFont.getTypefacePtr(), first->mainFont.getTypefacePtr());
        EXPECT_EQ (first->valueFont.getTypefacePtr(), first->monoFont.getTypefacePtr());
        EXPECT_EQ (first->boldFont.getTypefacePtr(), first->barlowSemiBold.getTypefacePtr());

        EXPECT_EQ (&first->productFonts.get(), &second->productFonts.get());
        EXPECT_EQ (first->mainFont.getTypefacePtr(), second->mainFont.getTypefacePtr());
        EXPECT_EQ (first->productFonts.getReferenceCount(), 2);
        // The count falls from 2 to 1, which shows that each look-and-feel holds exactly one
        // reference.
        first.reset();
        EXPECT_EQ (second->productFonts.getReferenceCount(), 1);

        // Alert windows: Montserrat at JUCE's own heights.
        EXPECT_FLOAT_EQ (second->getAlertWindowTitleFont().getHeight(), 18.0f);
        EXPECT_FLOAT_EQ (second->getAlertWindowMessageFont().getHeight(), 16.0f);
        EXPECT_FLOAT_EQ (second->getAlertWindowFont().getHeight(), 14.0f);
        EXPECT_EQ (second->getAlertWindowFont().getTypefacePtr(), second->mainFont.getTypefacePtr());
    }

    // The last holder is gone: the next one builds a fresh pair.
    Shared probe;
    EXPECT_EQ (probe.getReferenceCount(), 1);
    EXPECT_GT (probe->mainFont.getStringWidthFloat ("W"), probe->mainFont.getStringWidthFloat ("i"));
    EXPECT_FLOAT_EQ (probe->monoFont.getStringWidthFloat ("W"), probe->monoFont.getStringWidthFloat ("i"));
}

TEST_F (ProductLookAndFeel, FontHeightsFollowTheCategoryTheScaleAndTheEnclosingEditorsHeight)
{
    struct Case
    {
        juce::var category, fontScale;
        int editorHeight;  // 0: outside any editor
        float expected;
    };

    // Worked cases: with no category, 45 at height 1226 halves to 22.5 at 613. Category 6 gives
    // 140 with scale 2 and 35 with scale 0.5 outside an editor, so its base is 70. The string "5"
    // outside an editor gives the same 60 as category 5 at full height (30 at 613). Categories 7
    // and −1 both give 36, and category 0 with scale 0.5 stays at 45.
    const Case cases[] = {
        { {}, {}, 1226, 45.0f },  { {}, {}, 613, 22.5f },   { 0, 0.5, 1226, 45.0f }, { 1, {}, 1226, 50.0f },
        { 2, {}, 1226, 60.0f },   { 4, {}, 1226, 45.0f },   { 5, {}, 613, 30.0f },   { 6, 2.0, 1226, 140.0f },
        { 7, {}, 1226, 36.0f },   { -1, {}, 1226, 36.0f },  { {}, {}, 0, 45.0f },    { 6, 0.5, 0, 35.0f },
        { "5", {}, 0, 60.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category.toString() + " / " + c.fontScale.toString() + " / " + juce::String (c.editorHeight));
        // The editor needs a positive height. With editorHeight 0 the panel is never added, so the
        // value does not matter then.
        SizedEditor sized (processor, 3114, juce::jmax (1, c.editorHeight));
        juce::Component panel;
        juce::Label label;
        panel.addAndMakeVisible (label);
        if (c.editorHeight > 0)
            sized.addAndMakeVisible (panel);

        if (! c.category.isVoid())
            label.getProperties().set ("cat", c.category);
        if (! c.fontScale.isVoid())
            label.getProperties().set ("fontScale", c.fontScale);

        EXPECT_FLOAT_EQ (lf.getFontHeightFor (label), c.expected);
        EXPECT_FLOAT_EQ (lf.getLabelFont (label).getHeight(), c.expected);
        // Detaches the panel before this iteration's locals are destroyed.
        sized.removeAllChildren();
    }
}

TEST_F (ProductLookAndFeel, ControlsTakeTheMonoFontForValuesAndMontserratElsewhere)
{
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    juce::ComboBox box;
    juce::Label inSlider, inBox, plain;
    juce::TextButton button ("Save");
    editor->addAndMakeVisible (slider);
    editor->addAndMakeVisible (box);
    editor->addAndMakeVisible (plain);
    editor->addAndMakeVisible (button);
    slider.addAndMakeVisible (inSlider);
    box.addAndMakeVisible (inBox);

    // Labels inside a slider or a combo box take the mono font, and a free label takes the main
    // font.
    const auto mono = lf.monoFont.getTypefacePtr(), montserrat = lf.mainFont.getTypefacePtr();
    EXPECT_EQ (lf.getLabelFont (inSlider).getTypefacePtr(), mono);
    EXPECT_EQ (lf.getLabelFont (inBox).getTypefacePtr(), mono);
    EXPECT_EQ (lf.getLabelFont (plain).getTypefacePtr(), montserrat);
    EXPECT_EQ (lf.getSliderPopupFont (slider).getTypefacePtr(), mono);

    // 45 design units in a 413-pixel editor; the text button ignores the height it is given.
    const auto expected = 45.0f / 1226.0f * 413.0f;
    EXPECT_FLOAT_EQ (lf.getLabelFont (plain).getHeight(), expected);
    EXPECT_FLOAT_EQ (lf.getSliderPopupFont (slider).getHeight(), expected);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 200).getHeight(), expected);
    EXPECT_EQ (lf.getTextButtonFont (button, 200).getTypefacePtr(), montserrat);

    // Menus scale with the editor's width, never below 11.
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 17.5f);
    lf.editorWidth = 600;
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 11.0f);
    EXPECT_EQ (lf.getPopupMenuFont().getTypefacePtr(), montserrat);

    // The shared fonts themselves keep their height.
    EXPECT_FLOAT_EQ (lf.productFonts->mainFont.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (lf.productFonts->monoFont.getHeight(), 14.0f);
    editor->removeAllChildren();
}

TEST_F (ProductLookAndFeel, CornersScaleWithTheEditorsWidth)
{
    juce::TextButton button;
    // A button outside any editor gets the full corner size of 10.
    EXPECT_FLOAT_EQ (lf.getScaledCornerSize (button), 10.0f);

    // Linear in the editor's width against 3114: 1557 gives 5, and 1050 gives 10 × 1050 / 3114 ≈
    // 3.37187.
    for (const auto& [width, expected] : { std::pair { 3114, 10.0f }, std::pair { 1557, 5.0f }, std::pair { 1050, 3.3718690f } })
    {
        SizedEditor sized (processor, width, 413);
        juce::Component panel;
        sized.addAndMakeVisible (panel);
        panel.addAndMakeVisible (button);
        EXPECT_NEAR (lf.getScaledCornerSize (button), expected, 1.0e-5f);
        panel.removeAllChildren();
    }
}

//==============================================================================
/** The product editor's size, on the desktop, with the mouse handed to its window by its peer (the shared
    screen's pointer is left where it is). */
class ProductLookAndFeelInWindow : public ProductLookAndFeel
{
protected:
    void SetUp() override
    {
        // Skips before the base SetUp, so `editor` stays null and TearDown does nothing.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "No display: editor window tests need one (run them under xvfb-run).";

        ProductLookAndFeel::SetUp();
        editor->setTopLeftPosition (40, 40);
        // The peer must exist before `mouse` can use it, and pumping lets the window come up.
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        vm::test::pumpMessages (30);
    }

    void TearDown() override
    {
        if (editor != nullptr)
        {
            // Moves the mouse outside the editor so no hover state is left behind, and dismisses
            // menus before the base teardown destroys the editor.
            mouse (*editor, { -50, -50 }, {});
            juce::PopupMenu::dismissAllActiveMenus();
            vm::test::pumpMessages (20);
            ProductLookAndFeel::TearDown();
        }
    }

    /** A mouse move (or, with a button held, a drag) to a point of a component. */
    static void mouse (juce::Component& c, juce::Point<int> local, juce::ModifierKeys mods)
    {
        // The point is converted to screen coordinates and then into the peer's local space, since
        // handleMouseEvent takes peer-relative positions. Empty modifiers mean a move; a held
        // button makes it a press or drag.
        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto screen = c.localPointToGlobal (local).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screen), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }
};

TEST_F (ProductLookAndFeelInWindow, ShadowsRiseUnderTheMouseAndSinkWhenPressedOrDisabled)
{
    juce::Component panel;
    juce::TextButton button ("Save");
    editor->addAndMakeVisible (panel);
    panel.setBounds (100, 100, 200, 100);
    panel.addAndMakeVisible (button);
    button.setBounds (10, 10, 100, 40);

    using P = juce::Point<int>;
    // Not under the mouse: (1, 1). Hovered: (1, 2). Pressed or disabled: (0, 0).
    EXPECT_EQ (Brolt2LookAndFeel::getShadowOffset (button), P (1, 1));

    mouse (button, { 50, 20 }, {});
    EXPECT_EQ (Brolt2LookAndFeel::getShadowOffset (button), P (1, 2));
    // A parent reports the hover and press state of a child that is under the mouse.
    EXPECT_EQ (Brolt2LookAndFeel::getShadowOffset (panel), P (1, 2));  // the mouse is over a child

    mouse (button, { 50, 20 }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (Brolt2LookAndFeel::getShadowOffset (button), P (0, 0));
    EXPECT_EQ (Brolt2LookAndFeel::getShadowOffset (panel), P (0, 0));
    mouse (button, { 50, 20 }, {});
    EXPECT_EQ (Brolt2LookAndFeel::getShadowOffset (button), P (1, 2));

    // Disabled, by itself or through its parent: no shadow offset even under the mouse.
    panel.setEnabled (false);
    EXPECT_EQ (Brolt2LookAndFeel::getShadowOffset (button), P (0, 0));
    panel.setEnabled (true);
    button.setEnabled (false);
    EXPECT_EQ (Brolt2LookAndFeel::getShadowOffset (button), P (0, 0));

    // Moving to an empty spot of the editor clears the hover, so after re-enabling the button is
    // back at the resting offset.
    mouse (*editor, { 900, 350 }, {});
    button.setEnabled (true);
    EXPECT_EQ (Brolt2LookAndFeel::getShadowOffset (button), P (1, 1));
    editor->removeAllChildren();
}


//==============================================================================
/** The knob's rotary arc and the angle of a slider position on it. */
constexpr float knobStart = 3.9444442f, knobEnd = 8.6219263f;

// Maps 0 to knobStart and 1 to knobEnd. Proportion 0.5 gives about 6.2832, which is 2π, the top of
// the knob.
float knobAngle (float proportion) { return knobStart + proportion * (knobEnd - knobStart); }

/** The ring of a rotary knob drawn in `area` (the slider's bounds in the image): its centre, outer radius and
    ring width, as the look-and-feel lays it out for a slider that is not under the mouse. */
struct Ring
{
    // For a 120 by 120 slider: size 119, outer radius 53.55, ring width ≈ 4.52.
    explicit Ring (juce::Rectangle<int> area)
        : centre (area.toFloat().getCentre()),
          size ((float) juce::jmin (area.getWidth(), area.getHeight()) - 1.0f),
          outer (0.45f * size), width (0.038f * size)
    {
    }

    /** The pixel at an angle on a radius. */
    juce::Point<int> at (float radius, float angle) const
    {
        // Angles run clockwise from twelve o'clock, so x uses sin, y uses −cos, and the result is
        // floored to a pixel.
        return { (int) std::floor (centre.x + radius * std::sin (angle)), (int) std::floor (centre.y - radius * std::cos (angle)) };
    }

    // The middle of the ring band, half a ring width inside the outer radius.
    juce::Point<int> onRing (float angle) const { return at (outer - width * 0.5f, angle); }
    // Just outside the ring, by 1.5 times the larger of 1.5 and half the ring width. For a 120
    // pixel knob that is 53.55 + 1.5 × 2.26 ≈ 56.94.
    float outerOrbit() const { return outer + 1.5f * juce::jmax (1.5f, width * 0.5f); }

    juce::Point<float> centre;
    float size, outer, width;
};

void setParameter (vm::Brolt2::PluginAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    // Plain values are converted to the parameter's normalised range, and hosts are notified as
    // they would be for a user edit.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** A value pop-up like the slider's: the value text in the slider pop-up font. */
struct ValueBubble : juce::BubbleComponent
{
    ValueBubble (Brolt2LookAndFeel& l, juce::Slider& s) : lf (l), slider (s) {}

    void getContentSize (int& w, int& h) override
    {
        const auto font = lf.getSliderPopupFont (slider);
        // The bubble is sized from the same popup font the slider uses: text width plus 18 by 1.6
        // times the font height, both rounded up.
        w = (int) std::ceil (font.getStringWidthFloat (text)) + 18;
        h = (int) std::ceil (font.getHeight() * 1.6f);
    }

    void paintContent (juce::Graphics& g, int w, int h) override
    {
        g.setFont (lf.getSliderPopupFont (slider));
        // Looks the tooltip text colour up through the slider's parents as well.
        g.setColour (slider.findColour (juce::TooltipWindow::textColourId, true));
        g.drawFittedText (text, 0, 0, w, h, juce::Justification::centred, 1);
    }

    Brolt2LookAndFeel& lf;
    juce::Slider& slider;
    juce::String text { "62.00 %" };
};

/** Every product widget on one board of the product's default size, under the product's header. */
struct WidgetBoard
{
    WidgetBoard (vm::Brolt2::PluginAudioProcessor& p, Brolt2LookAndFeel& l, SizedEditor& board)
        : processor (p), lf (l), editor (board), header (p),
          plainKnob (p, p.lfoA, p.lfoB, "drive", "driveModDepth", "driveModSource", "drive", true),
          modKnob (p, p.lfoA, p.lfoB, "crush", "crushModDepth", "crushModSource", "crush", true),
          fullModKnob (p, p.lfoA, p.lfoB, "downsamp", "downsampModDepth", "downsampModSource", "dwsp", true),
          disabledKnob (p, p.lfoA, p.lfoB, "filterFreq", "filterFreqModDepth", "filterFreqModSource", "freq", false),
          filledKnob (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow),
          emptyKnob (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow),
          bar (juce::Slider::LinearBar, juce::Slider::NoTextBox),
          horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox),
          range (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox),
          vertical (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow),
          bubble (l, bar)
    {
        // Both LFO depths are at full, so the modulated knobs show their modulation. Crush is half
        // modulated by source 0 and downsample fully by source 1, while filter frequency belongs
        // to the disabled knob.
        setParameter (p, "lfo0Depth", 100.0f);
        setParameter (p, "lfo1Depth", 100.0f);
        setParameter (p, "drive", 62.0f);
        setParameter (p, "driveModDepth", 0.0f);
        setParameter (p, "crush", 70.0f);
        setParameter (p, "crushModDepth", 50.0f);
        setParameter (p, "crushModSource", 0.0f);
        setParameter (p, "downsamp", 90.0f);
        setParameter (p, "downsampModDepth", 100.0f);
        setParameter (p, "downsampModSource", 1.0f);
        setParameter (p, "filterFreqModDepth", 40.0f);

        editor.addAndMakeVisible (header);
        header.setBounds (0, 0, 1050, 61);

        // Knobs are 120 pixels wide with a 10 pixel gap, so x moves on by 130 each time.
        int x = 20;
        for (auto* knob : { &plainKnob, &modKnob, &fullModKnob, &disabledKnob })
        {
            editor.addAndMakeVisible (knob);
            knob->setBounds (x, 80, 120, 120);
            x += 130;
        }
        disabledKnob.setEnabled (false);

        for (auto* knob : { &filledKnob, &emptyKnob })
        {
            knob->setRotaryParameters (knobStart, knobEnd, true);
            knob->setRange (0.0, 100.0, 0.01);
            knob->setNumDecimalPlacesToDisplay (2);
            knob->setTextValueSuffix (" %");
            editor.addAndMakeVisible (knob);
            knob->setBounds (x, 80, 120, 120);
            x += 130;
        }
        // The "filled" property is set on only one of the two plain rotary sliders, so the two
        // draw differently.
        filledKnob.getProperties().set ("filled", true);
        filledKnob.setValue (60.0);
        emptyKnob.setValue (0.0);

        for (auto* slider : { &bar, &horizontal, &range, &vertical })
            slider->setRange (0.0, 1.0, 0.01);

        bar.setValue (0.45);
        horizontal.setValue (0.7);
        range.setMinAndMaxValues (0.2, 0.65);
        vertical.setValue (0.4);
        vertical.setNumDecimalPlacesToDisplay (1);
        vertical.setTextValueSuffix (" ms");
        editor.addAndMakeVisible (bar);
        bar.setBounds (20, 235, 220, 28);
        editor.addAndMakeVisible (horizontal);
        horizontal.setBounds (20, 280, 220, 24);
        editor.addAndMakeVisible (range);
        range.setBounds (20, 320, 220, 24);
        editor.addAndMakeVisible (vertical);
        vertical.setBounds (260, 225, 70, 170);

        editor.addAndMakeVisible (bubble);
        bubble.setAlwaysOnTop (true);
        bubble.setPosition (&bar, 2, 8);

        preset.setButtonText ("preset name");
        on.setButtonText ("on");
        on.setClickingTogglesState (true);
        on.setToggleState (true, juce::dontSendNotification);
        off.setButtonText ("Disabled");
        off.setEnabled (false);
        left.setButtonText ("left aligned");
        left.getProperties().set ("JustificationLeft", true);
        int y = 225;
        for (auto* button : { &preset, &on, &off, &left })
        {
            editor.addAndMakeVisible (button);
            button->setBounds (345, y, 150, 34);
            y += 44;
        }

        filter.setButtonText ("filter");
        filter.setToggleState (true, juce::dontSendNotification);
        dither.setButtonText ("dither");
        phat.setButtonText ("phat");
        phat.setToggleState (true, juce::dontSendNotification);
        phat.setEnabled (false);
        shaded.setButtonText ("knob shadow");
        shaded.getProperties().set ("knobShadow", true);
        y = 225;
        for (auto* toggle : { &filter, &dither, &phat, &shaded })
        {
            editor.addAndMakeVisible (toggle);
            toggle->setBounds (520, y, 150, 30);
            y += 40;
        }

        box.addItemList ({ "off", "2x", "4x", "8x" }, 1);
        box.setSelectedId (3, juce::dontSendNotification);
        editor.addAndMakeVisible (box);
        box.setBounds (700, 225, 110, 30);

        caption.setText (juce::String::fromUTF8 ("\xe2\x88\x86\xcf\x86"), juce::dontSendNotification);
        caption.getProperties().set ("cat", 2);
        caption.setJustificationType (juce::Justification::centred);
        editor.addAndMakeVisible (caption);
        caption.setBounds (700, 275, 110, 30);

        plain.setText (juce::String::fromUTF8 ("F i l t e r  90\xc2\xb0"), juce::dontSendNotification);
        plain.getProperties().set ("cat", 2);
        editor.addAndMakeVisible (plain);
        plain.setBounds (700, 315, 160, 30);

        editor.addAndMakeVisible (resizer);
        // The resizer fills the last 16 by 16 pixels of the 1050 by 413 board.
        resizer.setBounds (1050 - 16, 413 - 16, 16, 16);
    }

    ~WidgetBoard()
    {
        // The board's widgets are members that die before the editor, so they are detached from it
        // first.
        editor.removeAllChildren();
    }

    /** What the product editor does on a theme change. */
    void applyTheme (vm::Brolt2::ThemeColours colours)
    {
        // The look-and-feel's fields are set before applyColourScheme, which reads them.
        // sendLookAndFeelChange makes the components pick up the new colours, and the modulated
        // knobs refresh their own theme colours.
        processor.themeStore.applyTheme ({ colours, "test", {} });
        lf.mainColour = colours.main;
        lf.lfoAColour = colours.lfoA;
        lf.lfoBColour = colours.lfoB;
        lf.applyColourScheme();
        editor.sendLookAndFeelChange();

        for (auto* knob : { &plainKnob, &modKnob, &fullModKnob, &disabledKnob })
            knob->updateThemeColours();
    }

    /** The LFO marks of the modulated knobs: where the LFO is now and, on the crush knob, where it was. */
    void setModulationMarks()
    {
        for (auto* knob : { &modKnob, &fullModKnob, &disabledKnob })
        {
            // Current and previous values are equal on every knob, so there is no trail, except on
            // the crush knob whose previous values are then set apart. Smoothing is on, no snap
            // frames are pending and waveform 0 is selected, so a trail can be drawn.
            knob->currentModValues[0] = 0.25f;
            knob->currentModValues[1] = 0.7f;
            knob->previousModValues[0] = 0.25f;
            knob->previousModValues[1] = 0.7f;
            knob->hasPreviousModValues = true;
            knob->smoothModTrail.store (true);
            knob->snapFrames.store (0);
            knob->modWaveform = 0;
        }
        modKnob.previousModValues[0] = 0.9f;
        modKnob.previousModValues[1] = 0.1f;
    }

    /** A popup menu with a section header, a ticked item, a separator, a sub-menu and a disabled item,
        opened from the combo box (value font) or from the header's menu button (regular font). */
    void openMenu (bool fromHeader)
    {
        juce::PopupMenu more;
        more.addItem (20, "Copy");
        more.addItem (21, "Paste");

        juce::PopupMenu menu;
        menu.addSectionHeader ("Oversampling");
        menu.addItem (1, "off");
        menu.addItem (2, "2x", true, true);
        menu.addItem (3, "4x");
        menu.addSeparator();
        menu.addSubMenu ("More", more);
        menu.addItem (4, "8x (disabled)", false);

        // The target decides the font of the menu, as the caption at the test's theme cases says.
        // Making the editor the parent keeps the menu inside the editor, so the snapshot captures
        // it.
        juce::Component* target = fromHeader ? static_cast<juce::Component*> (&header.getMenuButton()) : &box;
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target).withParentComponent (&editor)
                                                      .withStandardItemHeight (26).withMinimumWidth (150));
    }

    vm::Brolt2::PluginAudioProcessor& processor;
    Brolt2LookAndFeel& lf;
    SizedEditor& editor;
    vm::pluginCore::PluginHeaderComponent header;
    vm::Brolt2::ModulatedKnobControl plainKnob, modKnob, fullModKnob, disabledKnob;
    juce::Slider filledKnob, emptyKnob, bar, horizontal, range, vertical;
    ValueBubble bubble;
    juce::TextButton preset, on, off, left;
    juce::ToggleButton filter, dither, phat, shaded;
    juce::ComboBox box;
    juce::Label caption, plain;
    juce::ResizableCornerComponent resizer { &editor, nullptr };
};

/** The board's image as it is painted now. */
juce::Image snapshot (SizedEditor& board)
{
    // Includes child components, at scale 1.
    return board.createComponentSnapshot (board.getLocalBounds(), true, 1.0f);
}

juce::Rectangle<int> sliderArea (SizedEditor& board, vm::pluginCore::PluginSliderControl& knob)
{
    // The slider's bounds in the board's coordinates, as required by Ring.
    return board.getLocalArea (knob.slider.get(), knob.slider->getLocalBounds());
}

/** Both themes' boards one above the other, each under a caption. */
void writeContactSheet (const juce::Array<juce::Image>& boards, const juce::StringArray& captions)
{
    // Each board adds a caption, its image and a gap to the height, and the widest board sets the
    // width. For two 1050 by 413 boards and a 1600 by 660 detail: height 3 × 24 + 413 + 413 + 660
    // + 3 × 12 = 1594, width 1600.
    constexpr int captionHeight = 24, gap = 12;
    int height = 0, width = 0;
    for (const auto& b : boards)
    {
        height += captionHeight + b.getHeight() + gap;
        width = juce::jmax (width, b.getWidth());
    }

    juce::Image sheet (juce::Image::RGB, width, height, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff404040));
    g.setFont (vm::compat::fontNamed ("DejaVu Sans", 15.0f));

    int y = 0;
    for (int i = 0; i < boards.size(); ++i)
    {
        g.setColour (juce::Colours::white);
        g.drawText (captions[i], 6, y, width - 12, captionHeight, juce::Justification::centredLeft);
        y += captionHeight;
        g.drawImageAt (boards[i], 0, y);
        y += boards[i].getHeight() + gap;
    }

    const juce::File folder (BROLT2_TEST_ARTEFACTS_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile ("product-widgets.png");
    // A JUCE FileOutputStream on an existing file writes from its end, so the old file is deleted
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // Inside this helper the assertion only returns from writeContactSheet; the test itself goes
    // on.
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (sheet, out);
}

TEST_F (ProductLookAndFeelInWindow, EveryWidgetDrawsInTheThemesColoursOnTheProductsBackground)
{
    // Top-level menus take JUCE's default look-and-feel, which the product editor makes its own.
    struct DefaultLookAndFeel
    {
        // Sets the process-wide default for top-level menus, and the destructor restores the
        // default at the end of the test.
        explicit DefaultLookAndFeel (juce::LookAndFeel& l) { juce::LookAndFeel::setDefaultLookAndFeel (&l); }
        ~DefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    } defaultLookAndFeel (lf);

    WidgetBoard board (processor, lf, *editor);

    struct ThemeCase
    {
        const char* name;
        vm::Brolt2::ThemeColours colours;
        bool menuFromHeader;
    };
    const ThemeCase themes[] = {
        { "default theme, menu from a combo box (Azeret Mono)", { juce::Colour (0xffb91b18), juce::Colour (0xffc69858), juce::Colour (0xff4c84d6) }, false },
        { "second theme, menu from the header (Montserrat)", { juce::Colour (0xff2fa36b), juce::Colour (0xffe0c040), juce::Colour (0xffa05ad6) }, true },
    };

    juce::Array<juce::Image> images;
    juce::StringArray captions;

    for (const auto& theme : themes)
    {
        SCOPED_TRACE (theme.name);
        board.applyTheme (theme.colours);
        vm::test::pumpMessages (20);
        board.setModulationMarks();  // after the knobs' display-frame updates, which read the real LFOs

        // The menu window is built and shown at once; the snapshot comes before any timer could close it.
        board.openMenu (theme.menuFromHeader);
        // Taken right after the menu opens, before it is dismissed.
        const auto image = snapshot (*editor);
        images.add (image);
        captions.add (theme.name);
        juce::PopupMenu::dismissAllActiveMenus();
        vm::test::pumpMessages (20);

        // The knobs' own background is the panels' colour.
        const auto knobCorner = board.modKnob.getBoundsInParent().getTopLeft();
        // The same ARGB as the look-and-feel's default background colour, which the colour test
        // checks.
        EXPECT_EQ (image.getPixelAt (knobCorner.x + 1, knobCorner.y + 1).getARGB(), 0xff171616u);
        // The header's strip is 12 % darker than that.
        EXPECT_EQ (image.getPixelAt (200, 3).getARGB(), 0xff141313u);

        // A knob half modulated: the arc's first half in the main colour, its second half in LFO A's colour
        // (the crush knob's source), its left-channel mark outside the ring in the LFO colour.
        const auto themed = [] (juce::Colour c) { return c.withMultipliedSaturation (1.0f); };
        const Ring mod (sliderArea (*editor, board.modKnob));
        // The slider's value proportion is turned into an angle. The assertion makes sure the arc
        // is wide enough for the probes that follow.
        const auto crushPosition = (float) board.modKnob.slider->valueToProportionOfLength (board.modKnob.slider->getValue());
        const auto crushAngle = knobAngle (crushPosition);
        const auto split = knobStart + (crushAngle - knobStart) * 0.5f;
        ASSERT_GT (crushAngle - knobStart, 0.5f);
        // Probes sit 0.1 radians past the start, in the first half of the arc, and 0.15 radians
        // past the split, in the second half.
        EXPECT_TRUE (closeColour (image.getPixelAt (mod.onRing (knobStart + 0.1f).x, mod.onRing (knobStart + 0.1f).y), themed (theme.colours.main)));
        EXPECT_TRUE (closeColour (image.getPixelAt (mod.onRing (split + 0.15f).x, mod.onRing (split + 0.15f).y), themed (theme.colours.lfoA)));
        // A point on the outer orbit, a quarter of the way back from the value's angle towards the
        // split. The tolerance of 12 allows for the small mark's antialiasing.
        const auto mark = mod.at (mod.outerOrbit(), crushAngle - (crushAngle - split) * 0.25f);
        EXPECT_TRUE (closeColour (image.getPixelAt (mark.x, mark.y), themed (theme.colours.lfoA), 12));

        // A fully modulated knob (source LFO B) has no main-coloured arc left.
        const Ring full (sliderArea (*editor, board.fullModKnob));
        EXPECT_TRUE (closeColour (image.getPixelAt (full.onRing (knobStart + 0.1f).x, full.onRing (knobStart + 0.1f).y), themed (theme.colours.lfoB)));

        // The ticked menu item is backed by the opaque highlight colour.
        bool foundTickedRow = false;
        // Scans below the header and right of x 600 for two pixels 20 apart that both have the
        // ticked row's opaque colour, which is also checked pixel by pixel in the popup menu test.
        for (int y = 61; y < image.getHeight() && ! foundTickedRow; ++y)
            for (int x = 600; x < image.getWidth() && ! foundTickedRow; ++x)
                foundTickedRow = image.getPixelAt (x, y).getARGB() == 0xff161515u
                              && image.getPixelAt (x + 20, y).getARGB() == 0xff161515u;
        EXPECT_TRUE (foundTickedRow);
    }

    // The knobs and sliders of the first board at twice their size, to judge their details.
    const juce::Rectangle<int> detail (0, 70, 800, 330);
    // The region is doubled with low-quality resampling, which keeps pixel edges sharp for
    // inspection.
    images.add (images[0].getClippedImage (detail).rescaled (detail.getWidth() * 2, detail.getHeight() * 2,
                                                              juce::Graphics::lowResamplingQuality));
    captions.add ("default theme, knobs and sliders at twice their size");
    writeContactSheet (images, captions);
}


//==============================================================================
TEST_F (ProductLookAndFeel, SliderLayoutPutsTheValueBoxOnTheKnobAndBesideVerticalTracks)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        juce::Slider::TextEntryBoxPosition box;
        int w, h;
        juce::Rectangle<int> sliderBounds, textBoxBounds;
    };

    // Worked cases: a 100 by 100 knob centres an 80 by 25 box at ((100 − 80) / 2, (100 − 25) / 2)
    // = (10, 37). A 40 by 200 vertical slider with its box below keeps 24 pixels for the box and a
    // 1 pixel inset, so the track is 200 − 24 − 2 = 174 high. TwoValueVertical with its box on the
    // left lays out like a box above. A vertical bar's box covers the whole slider, and a 1 by 1
    // slider yields zero sizes, not negative ones.
    const Case cases[] = {
        { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow, 100, 100, { 0, 0, 100, 100 }, { 10, 37, 80, 25 } },
        { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 201, 30, { 0, 0, 201, 30 }, { 20, 11, 161, 8 } },
        { juce::Slider::LinearVertical, juce::Slider::TextBoxBelow, 40, 200, { 1, 1, 38, 174 }, { 0, 176, 40, 24 } },
        { juce::Slider::LinearVertical, juce::Slider::TextBoxAbove, 40, 200, { 1, 25, 38, 174 }, { 0, 0, 40, 24 } },
        { juce::Slider::TwoValueVertical, juce::Slider::TextBoxLeft, 40, 200, { 1, 25, 38, 174 }, { 0, 0, 40, 24 } },
        { juce::Slider::LinearVertical, juce::Slider::NoTextBox, 40, 200, { 1, 1, 38, 198 }, {} },
        { juce::Slider::LinearBarVertical, juce::Slider::TextBoxBelow, 40, 200, { 1, 1, 38, 198 }, { 0, 0, 40, 200 } },
        { juce::Slider::LinearVertical, juce::Slider::TextBoxBelow, 1, 1, { 1, 1, 0, 0 }, { 0, 1, 1, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.style);
        juce::Slider slider (c.style, c.box);
        slider.setLookAndFeel (&lf);
        slider.setSize (c.w, c.h);
        const auto layout = lf.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, c.sliderBounds);
        EXPECT_EQ (layout.textBoxBounds, c.textBoxBounds);
        // Every style gets thumb radius 1 and a popup placed above.
        EXPECT_EQ (lf.getSliderThumbRadius (slider), 1);
        EXPECT_EQ (lf.getSliderPopupPlacement (slider), (int) juce::BubbleComponent::above);
        slider.setLookAndFeel (nullptr);
    }
}

TEST_F (ProductLookAndFeel, ValueBoxTakesTheSlidersColoursAndCategory)
{
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff102030));
    knob.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xff405060));
    knob.getProperties().set ("cat", 5);
    knob.setTooltip ("Drive");

    // The caller owns the returned label, so it is held in a unique_ptr.
    std::unique_ptr<juce::Label> box (lf.createSliderTextBox (knob));
    ASSERT_NE (dynamic_cast<Brolt2LookAndFeel::SliderLabelComp*> (box.get()), nullptr);
    EXPECT_EQ ((int) box->getProperties()["cat"], 5);
    EXPECT_EQ (box->getTooltip(), "Drive");
    EXPECT_EQ (box->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (box->getBorderSize(), juce::BorderSize<int>());
    EXPECT_EQ (box->findColour (juce::Label::textColourId).getARGB(), 0xff102030u);
    EXPECT_EQ (box->findColour (juce::TextEditor::highlightColourId).getARGB(), 0xff405060u);
    // The highlighted text colour is the highlight contrasted by 0.8.
    EXPECT_EQ (box->findColour (juce::TextEditor::highlightedTextColourId),
               juce::Colour (0xff405060).contrasting (0.8f));

    // Only category 5 is handed on; horizontal bars align their value right and have no box background.
    juce::Slider bar (juce::Slider::LinearBar, juce::Slider::TextBoxLeft);
    bar.getProperties().set ("cat", 2);
    box.reset (lf.createSliderTextBox (bar));
    EXPECT_FALSE (box->getProperties().contains ("cat"));
    EXPECT_EQ (box->getJustificationType(), juce::Justification (juce::Justification::centredRight));
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
}

//==============================================================================
TEST_F (ProductLookAndFeel, HeaderPlacesLogosUndoPresetsAndABAroundItsCentre)
{
    vm::pluginCore::PluginHeaderComponent header (processor);
    editor->addAndMakeVisible (header);
    header.setBounds (0, 0, 1050, 61);

    using R = juce::Rectangle<int>;
    // Positions with the menu button shown, at a width of 1050.
    EXPECT_EQ (header.getProductLogoButton().getBounds(), R (23, 0, 131, 61));
    EXPECT_EQ (header.getMakerLogoButton().getBounds(), R (852, 12, 210, 37));
    EXPECT_EQ (header.getMenuButton().getBounds(), R (328, 18, 25, 25));
    EXPECT_EQ (header.getPresetsBar().getBounds(), R (365, 13, 327, 35));
    EXPECT_EQ (header.getUndoButton().getBounds(), R (250, 13, 23, 35));
    EXPECT_EQ (header.getRedoButton().getBounds(), R (273, 13, 23, 35));
    EXPECT_EQ (header.getAButton().getBounds(), R (718, 22, 16, 16));
    EXPECT_EQ (header.getCopyABButton().getBounds(), R (739, 20, 20, 20));
    EXPECT_EQ (header.getBButton().getBounds(), R (764, 22, 16, 16));
    EXPECT_EQ (header.getRandomiseButton().getBounds(), R (807, 13, 28, 35));

    header.showMenuButton = false;
    // showMenuButton is a plain field, so the layout is recomputed by calling resized. Hiding the
    // button widens the presets bar from 327 to 342 and moves undo and redo 12 pixels right, while
    // the logo stays where it was.
    header.resized();
    EXPECT_EQ (header.getPresetsBar().getBounds(), R (354, 13, 342, 35));
    EXPECT_EQ (header.getUndoButton().getBounds(), R (262, 13, 23, 35));
    EXPECT_EQ (header.getRedoButton().getBounds(), R (285, 13, 23, 35));
    EXPECT_EQ (header.getProductLogoButton().getBounds(), R (23, 0, 131, 61));

    // A header narrower than its logos still hands every part a size of at least 0.
    for (const auto withMenu : { true, false })
    {
        header.showMenuButton = withMenu;
        // A 12 pixel header is narrower than its logos, which tests that the layout clamps at
        // zero.
        header.setSize (12, 61);
        header.resized();
        for (auto* child : header.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
        }
    }
    editor->removeAllChildren();
}

TEST_F (ProductLookAndFeel, PresetsBarPutsItsArrowsRightInsideTheHeaderAndAroundTheNameElsewhere)
{
    vm::pluginCore::PresetsBar bar (processor);
    bar.setLookAndFeel (&lf);

    using R = juce::Rectangle<int>;
    bar.setInsideHeader (true);
    bar.setSize (300, 30);
    bar.resized();
    // Inside the header both arrows are 21 wide at the right edge, 300 − 21 = 279 and 258, and the
    // name takes the first 255 pixels.
    EXPECT_EQ (bar.getNextButton().getBounds(), R (279, 5, 21, 20));
    EXPECT_EQ (bar.getPreviousButton().getBounds(), R (258, 5, 21, 20));
    EXPECT_EQ (bar.getNameButton().getBounds(), R (0, 0, 255, 30));

    bar.setInsideHeader (false);
    bar.resized();
    // Elsewhere the 30 pixel arrows sit at both ends, and the name gets 300 − 60 = 240 pixels
    // between them.
    EXPECT_EQ (bar.getPreviousButton().getBounds(), R (0, 5, 30, 20));
    EXPECT_EQ (bar.getNextButton().getBounds(), R (270, 5, 30, 20));
    EXPECT_EQ (bar.getNameButton().getBounds(), R (30, 0, 240, 30));

    // The name is drawn in category 6 on a near-black button.
    EXPECT_EQ ((int) bar.getNameButton().getProperties()["cat"], 6);
    EXPECT_EQ (bar.getNameButton().findColour (juce::TextButton::buttonColourId).getARGB(), 0xff121314u);

    // At 20 pixels there is no room left for the name, so its width is clamped to 0.
    bar.setSize (20, 30);
    bar.resized();
    EXPECT_EQ (bar.getNameButton().getWidth(), 0);
    EXPECT_GE (bar.getNextButton().getWidth(), 0);
    bar.setLookAndFeel (nullptr);
}

TEST_F (ProductLookAndFeel, ComboBoxTextSitsAQuarterOfTheHeightIn)
{
    juce::ComboBox box;
    box.addItem ("4x", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    editor->addAndMakeVisible (box);
    box.setBounds (0, 0, 120, 30);

    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // 30 / 4 = 7.5 is truncated to a left inset of 7, and the label is 105 wide, ending 8 pixels
    // before the right edge.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (7, 0, 105, 30));
    EXPECT_EQ (lf.getLabelFont (*label).getTypefacePtr(), lf.monoFont.getTypefacePtr());

    // Its menu opens inside the editor, with the box as target and no item forced into view.
    const auto options = lf.getOptionsForComboBoxPopupMenu (box, *label);
    EXPECT_EQ (options.getParentComponent(), editor.get());
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 0);
    editor->removeAllChildren();
}

//==============================================================================
/** What the look-and-feel draws for a component, on a transparent image of its size. */
template <typename Draw>
juce::Image drawn (juce::Component& c, Draw&& draw)
{
    // A component of zero size still gets a 1 by 1 image. The image starts fully transparent, so
    // any alpha comes from the drawing.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

TEST_F (ProductLookAndFeel, ValueLabelsDimTheirUnitAndTextButtonsCapitaliseTheirFirstLetter)
{
    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    juce::Label value;
    editor->addAndMakeVisible (slider);
    slider.setBounds (0, 100, 300, 40);
    slider.addAndMakeVisible (value);
    value.setBounds (0, 0, 300, 40);
    value.setColour (juce::Label::textColourId, juce::Colours::white);
    value.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);

    const auto drawValue = [&] (const juce::String& text)
    {
        value.setText (text, juce::dontSendNotification);
        return drawn (value, [&] (juce::Graphics& g) { lf.drawLabel (g, value); });
    };

    // A number is drawn at full strength, a text without digits (all unit) at 45 %.
    EXPECT_EQ (maxAlpha (drawValue ("12.5")), 255);
    // 45 % of 255 is about 115.
    EXPECT_NEAR (maxAlpha (drawValue ("dB")), 115, 2);
    // "-inf" hides whatever follows it.
    EXPECT_TRUE (sameImage (drawValue ("-inf dB"), drawValue ("-inf")));
    // Number and unit: the unit's columns, right of the number, are dimmed.
    const auto both = drawValue ("12.5 dB");
    const auto numberOnly = inkBounds (drawValue ("12.5"), 1);
    EXPECT_FALSE (sameImage (both, drawValue ("12.5")));
    // Columns are scanned starting 6 pixels right of the number's ink, so antialiasing from the
    // digits is not taken for the unit.
    int unitAlpha = 0;
    for (int y = 0; y < both.getHeight(); ++y)
        for (int x = numberOnly.getRight() + 6; x < both.getWidth(); ++x)
            unitAlpha = juce::jmax (unitAlpha, (int) both.getPixelAt (x, y).getAlpha());
    EXPECT_NEAR (unitAlpha, 115, 2);

    juce::TextButton button ("preset");
    editor->addAndMakeVisible (button);
    button.setBounds (0, 200, 200, 40);
    const auto drawButton = [&] (const juce::String& text)
    {
        button.setButtonText (text);
        return drawn (button, [&] (juce::Graphics& g) { lf.drawButtonText (g, button, false, false); });
    };
    // Lower- and upper-case first letters draw alike, while an upper-case word does not, so only
    // the first letter is changed. An empty text draws nothing.
    EXPECT_TRUE (sameImage (drawButton ("preset name"), drawButton ("Preset name")));
    EXPECT_FALSE (sameImage (drawButton ("preset name"), drawButton ("PRESET name")));
    EXPECT_EQ (maxAlpha (drawButton ({})), 0);
    editor->removeAllChildren();
}

TEST_F (ProductLookAndFeel, HeaderButtonsAreOutlinedAndTickBoxesShowTheirState)
{
    vm::pluginCore::PluginHeaderComponent header (processor);
    editor->addAndMakeVisible (header);
    header.setBounds (0, 0, 1050, 61);
    juce::TextButton inHeader ("A"), elsewhere ("A");
    header.addAndMakeVisible (inHeader);
    editor->addAndMakeVisible (elsewhere);
    for (auto* b : { &inHeader, &elsewhere })
        b->setBounds (0, 0, 60, 30);

    const auto background = [&] (juce::TextButton& b, bool down)
    {
        return drawn (b, [&] (juce::Graphics& g)
        {
            lf.drawButtonBackground (g, b, b.findColour (juce::TextButton::buttonColourId), false, down);
        });
    };

    // Idle: the header's button has a full-strength outline on its edge; elsewhere the edge is only the
    // half-covered fill.
    const auto idleInHeader = background (inHeader, false), idleElsewhere = background (elsewhere, false);
    // Pixel (1, 15) is the left edge at mid-height, and (30, 15) is the centre of the 60 by 30
    // button.
    EXPECT_EQ (idleInHeader.getPixelAt (1, 15).getAlpha(), 255);
    EXPECT_GT (idleInHeader.getPixelAt (1, 15).getBrightness(), idleInHeader.getPixelAt (30, 15).getBrightness());
    // Outside the header the edge pixel is the fill at half coverage from antialiasing, giving an
    // alpha of about 128.
    EXPECT_NEAR (idleElsewhere.getPixelAt (1, 15).getAlpha(), 128, 2);
    EXPECT_LT (idleInHeader.getPixelAt (30, 15).getBrightness(), idleElsewhere.getPixelAt (30, 15).getBrightness());
    // Pressed: the same fill in and out of the header.
    EXPECT_EQ (background (inHeader, true).getPixelAt (30, 15), background (elsewhere, true).getPixelAt (30, 15));

    // Tick boxes: the track colour when off, the main colour when on, both at 40 % when disabled.
    juce::ToggleButton toggle;
    editor->addAndMakeVisible (toggle);
    toggle.setBounds (0, 100, 40, 40);
    const auto tickCentre = [&] (bool highlighted)
    {
        return drawn (toggle, [&] (juce::Graphics& g)
        {
            lf.drawTickBox (g, toggle, 0.0f, 0.0f, 40.0f, 40.0f, toggle.getToggleState(), true, highlighted, false);
        }).getPixelAt (20, 20);
    };
    EXPECT_EQ (tickCentre (false).getARGB(), 0xff444444u);
    // Highlighted and off gives the 0xff808080 grey darkened by 0.4.
    EXPECT_EQ (tickCentre (true), juce::Colour (0xff808080).darker (0.4f));
    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (tickCentre (false), lf.mainColour);
    toggle.setEnabled (false);
    // 40 % of 255 is 102.
    EXPECT_NEAR (tickCentre (true).getAlpha(), 102, 1);
    EXPECT_TRUE (closeColour (tickCentre (false).withAlpha (1.0f), lf.mainColour));
    editor->removeAllChildren();
}

TEST_F (ProductLookAndFeel, VerticalTracksAreCentredAndThinnerWithAValueBox)
{
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setLookAndFeel (&lf);
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff808080));
    slider.setSize (40, 100);

    /** The columns of the track's grey at mid-height, on black, with the value's fill below the track. */
    const auto trackColumns = [&]
    {
        juce::Image image (juce::Image::RGB, 40, 100, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            lf.drawLinearSlider (g, 0, 0, 40, 100, 100.0f, 0.0f, 0.0f, slider.getSliderStyle(), slider);
        }
        juce::Array<int> columns;
        for (int x = 0; x < 40; ++x)
            if (image.getPixelAt (x, 50).getRed() >= 0x70)
                columns.add (x);
        return columns;
    };

    // Thickness 40 / 10 = 4 about x = 19.5: 17.5 .. 21.5, widened to whole pixels 17 .. 22.
    EXPECT_EQ (trackColumns(), juce::Array<int> ({ 17, 18, 19, 20, 21 }));

    // With a value box the track is 40 / 30 thick: 18.83 .. 20.17, widened to 18 .. 21.
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 40, 20);
    EXPECT_EQ (trackColumns(), juce::Array<int> ({ 18, 19, 20 }));
    slider.setLookAndFeel (nullptr);
}

TEST_F (ProductLookAndFeel, PathButtonsGrowByOnePercentUnderTheMouse)
{
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    vm::pluginCore::FilledPathButton button ("square", square);
    button.setSize (100, 100);
    button.setColour (vm::pluginCore::FilledPathButton::pathColourId, juce::Colour (0xff00ff00));
    button.setColour (vm::pluginCore::FilledPathButton::pathOverColourId, juce::Colour (0xff00ff00));

    // The covered width of the path on the middle row, on white (the black shadow only darkens the grey).
    const auto coveredWidth = [&] (bool highlighted)
    {
        juce::Image image (juce::Image::RGB, 100, 100, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::white);
            lf.drawFilledPathButton (g, button, highlighted, false, {});
        }
        float width = 0.0f;
        for (int x = 0; x < 100; ++x)
        {
            const auto c = image.getPixelAt (x, 50);
            // On white, the difference between green and red is 0 for the background and 255 for
            // the path. A black shadow lowers both channels alike, so each pixel contributes its
            // covered fraction.
            width += (float) (c.getGreen() - c.getRed()) / 255.0f;
        }
        return width;
    };

    // The area (3, 3, 94, 94) at 90 % when idle and 91 % when fully hovered.
    EXPECT_NEAR (coveredWidth (false), 84.6f, 0.1f);
    EXPECT_NEAR (coveredWidth (true), 85.54f, 0.1f);
}

TEST_F (ProductLookAndFeel, PopupMenuItemsHighlightFaintlyAndTicksAsAnOpaqueRowWithoutATick)
{
    juce::PopupMenu::Item item ("2x");
    item.itemID = 2;
    juce::Component area;
    area.setSize (200, 26);

    const auto drawItem = [&] (bool highlighted)
    {
        return drawn (area, [&] (juce::Graphics& g)
        {
            lf.drawPopupMenuItemWithOptions (g, area.getLocalBounds(), highlighted, item, juce::PopupMenu::Options());
        });
    };

    EXPECT_EQ (drawItem (false).getPixelAt (3, 3).getAlpha(), 0);
    // The highlight is the row colour at alpha 51, which is 20 % of 255.
    EXPECT_TRUE (closeColour (drawItem (true).getPixelAt (3, 3), juce::Colour (0xff161515).withAlpha ((juce::uint8) 51)));

    item.isTicked = true;
    const auto ticked = drawItem (false);
    EXPECT_EQ (ticked.getPixelAt (3, 3).getARGB(), 0xff161515u);
    // No tick mark in the indent before the text (min(198, 24 / 2) = 12 pixels).
    for (int x = 1; x < 13; ++x)
        for (int y = 1; y < 25; ++y)
            ASSERT_EQ (ticked.getPixelAt (x, y).getARGB(), 0xff161515u) << x << ", " << y;

    // Separators: a one-pixel bar in the middle.
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;
    item = separator;
    const auto line = drawItem (false);
    // A 26 pixel row has its line at y 12. Row 13 stays clear, and so does x 1, so the line is
    // inset from the edges.
    EXPECT_TRUE (closeColour (line.getPixelAt (100, 12), juce::Colour (0x66444444)));
    EXPECT_EQ (line.getPixelAt (100, 13).getAlpha(), 0);
    EXPECT_EQ (line.getPixelAt (1, 12).getAlpha(), 0);
}

TEST_F (ProductLookAndFeel, ModulationTrailIsLeftOutForLargeJumpsOfSteppedWaves)
{
    vm::Brolt2::ModulatedKnobControl knob (processor, processor.lfoA, processor.lfoB, "crush", "crushModDepth",
                                           "crushModSource", "crush", true);
    setParameter (processor, "lfo0Depth", 100.0f);
    setParameter (processor, "crushModDepth", 100.0f);
    setParameter (processor, "crush", 100.0f);
    editor->addAndMakeVisible (knob);
    knob.setBounds (10, 70, 200, 200);

    // A jump of 0.62 radians of the left-channel mark, from the value's end towards the start.
    const auto span = knobEnd - knobStart;
    // 0.62 radians expressed as a fraction of the knob's span, which makes the jump size
    // independent of the span.
    knob.currentModValues[0] = 0.62f / span;
    knob.previousModValues[0] = 0.0f;
    knob.hasPreviousModValues = true;
    knob.smoothModTrail.store (true);
    knob.snapFrames.store (0);

    const Ring ring (sliderArea (*editor, knob));
    const auto inkBetween = [&]
    {
        const auto image = snapshot (*editor);
        int marks = 0;
        // Eleven evenly spaced samples along the outer orbit, strictly between the mark at the end
        // and the current mark.
        for (int i = 1; i < 12; ++i)  // between the previous mark (at the end) and the current one
        {
            const auto p = ring.at (ring.outerOrbit(), knobEnd - 0.62f * (float) i / 12.0f);
            if (image.getPixelAt (p.x, p.y).getBrightness() > 0.3f)
                ++marks;
        }
        return marks;
    };

    knob.modWaveform = 0;
    // Waveform 0 gives an unbroken trail, so at least ten samples are lit; waveforms 3 and 4 give
    // none.
    EXPECT_GE (inkBetween(), 10);
    for (const auto stepped : { 3, 4 })
    {
        knob.modWaveform = stepped;
        EXPECT_EQ (inkBetween(), 0);
    }

    // No trail either after a snap or when the knob does not smooth its trail.
    knob.modWaveform = 0;
    knob.snapFrames.store (1);
    EXPECT_EQ (inkBetween(), 0);
    knob.snapFrames.store (0);
    knob.smoothModTrail.store (false);
    EXPECT_EQ (inkBetween(), 0);

    // A value beyond the span's end puts the mark at that end.
    knob.currentModValues[0] = 3.0f;
    // Each snapshot repaints the knob, so it reads the mark fields as they are at that moment.
    const auto image = snapshot (*editor);
    const auto split = ring.at (ring.outerOrbit(), knobStart);
    EXPECT_GT (image.getPixelAt (split.x, split.y).getBrightness(), 0.3f);
    editor->removeAllChildren();
}

TEST_F (ProductLookAndFeel, CaretIsTwoPixelsWideInAColourThatStandsOutFromTheSelection)
{
    juce::TextEditor text;
    text.setColour (juce::TextEditor::highlightColourId, juce::Colours::white);
    text.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    std::unique_ptr<juce::CaretComponent> caret (lf.createCaretComponent (&text));
    caret->setCaretPosition ({ 5, 6, 7, 20 });
    // The width of 7 in the requested position is replaced by 2.
    EXPECT_EQ (caret->getBounds(), juce::Rectangle<int> (5, 6, 2, 20));
    // Against a white selection with white text the caret turns mid-grey.
    EXPECT_NEAR (caret->findColour (juce::CaretComponent::caretColourId).getBrightness(), 0.5f, 0.05f);
}

//==============================================================================
TEST (FontFallback, FindsTheCharactersAFontLacksAndSetsThemInDejaVuSans)
{
    Brolt2LookAndFeel lf;
    const auto phi = (juce::juce_wchar) 0x3c6;

    EXPECT_TRUE (FontFallback::hasGlyph (lf.mainFont, 'A'));
    EXPECT_TRUE (FontFallback::hasGlyph (lf.mainFont, ' '));
    EXPECT_TRUE (FontFallback::hasGlyph (lf.monoFont, '%'));
    EXPECT_FALSE (FontFallback::hasGlyph (lf.mainFont, phi));
    EXPECT_FALSE (FontFallback::hasGlyph (lf.monoFont, phi));

    const auto fallback = FontFallback::getFallbackFont (lf.mainFont.withHeight (20.0f));
    EXPECT_EQ (fallback.getTypefaceName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ (fallback.getHeight(), 20.0f);
    EXPECT_TRUE (FontFallback::hasGlyph (fallback, phi));

    // Runs: what the font shows stays in it; the rest goes to the fallback.
    juce::AttributedString text;
    FontFallback::append (text, juce::String ("rate ") + juce::String::charToString (phi) + "1", lf.mainFont,
                          juce::Colours::white);
    // "rate " stays in the main font for 0 to 5, the next character goes to the fallback font, and
    // "1" goes back to the main font, giving three runs.
    ASSERT_EQ (text.getNumAttributes(), 3);
    EXPECT_EQ (text.getAttribute (0).range, juce::Range<int> (0, 5));
    EXPECT_EQ (text.getAttribute (0).font.getTypefacePtr(), lf.mainFont.getTypefacePtr());
    EXPECT_EQ (text.getAttribute (1).font.getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ (text.getAttribute (2).font.getTypefacePtr(), lf.mainFont.getTypefacePtr());
}

TEST_F (ProductLookAndFeel, LabelsDrawCharactersTheirFontLacksInTheFallbackFont)
{
    // The label's ink for a character Montserrat lacks matches DejaVu Sans' glyph, not the missing-glyph box.
    juce::Label label;
    editor->addAndMakeVisible (label);
    label.setBounds (0, 100, 60, 40);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label.setJustificationType (juce::Justification::centred);

    const auto inkOf = [&] (const juce::String& text, const juce::Font* font)
    {
        const auto image = drawn (label, [&] (juce::Graphics& g)
        {
            if (font == nullptr)
            {
                label.setText (text, juce::dontSendNotification);
                lf.drawLabel (g, label);
            }
            else
            {
                g.setColour (juce::Colours::white);
                g.setFont (*font);
                g.drawText (text, label.getLocalBounds(), juce::Justification::centred);
            }
        });
        // Measures only the width of the ink at alpha 100 or more, which is enough to tell a
        // missing-glyph box from the fallback glyph.
        return inkBounds (image, 100).getWidth();
    };

    const auto phi = juce::String::charToString ((juce::juce_wchar) 0x3c6);
    const auto font = lf.getLabelFont (label);
    const auto dejaVu = FontFallback::getFallbackFont (font);
    const auto box = inkOf (phi, &font);
    const auto glyph = inkOf (phi, &dejaVu);
    // The two widths have to differ, otherwise the comparison below would prove nothing.
    ASSERT_NE (box, glyph);
    EXPECT_NEAR (inkOf (phi, nullptr), glyph, 1);
    editor->removeAllChildren();
}

//==============================================================================
/** The value box among a slider's children, once the slider has rebuilt it through the look-and-feel. */
Brolt2LookAndFeel::SliderLabelComp* findValueBox (juce::Slider& slider)
{
    // Returns the first SliderLabelComp child, or null if the slider has not built one.
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<Brolt2LookAndFeel::SliderLabelComp*> (child))
            return box;
    return nullptr;
}

int countMenus (juce::Component& parent)
{
    int menus = 0;
    for (auto* child : parent.getChildren())
        menus += child->getName() == "menu" && child->isVisible() ? 1 : 0;
    return menus;
}

TEST_F (ProductLookAndFeelInWindow, DraggingOnAKnobsValueBoxTurnsTheKnobAndAClickOpensItsEditor)
{
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5);
    editor->addAndMakeVisible (knob);
    knob.setBounds (10, 70, 120, 120);

    knob.sendLookAndFeelChange();  // the slider rebuilds its value box through the look-and-feel
    auto* box = findValueBox (knob);
    ASSERT_NE (box, nullptr);
    // A 120 pixel knob gets a 96 by 30 box, centred at ((120 − 96) / 2, (120 − 30) / 2) = (12,
    // 45).
    ASSERT_EQ (box->getBounds(), juce::Rectangle<int> (12, 45, 96, 30));

    // A drag upwards on the box turns the knob up, as a drag on the knob itself does.
    const juce::Point<float> start (40.0f, 15.0f);
    // The handlers are called directly on the box, without going through the peer.
    vm::test::asComponent (*box).mouseDown (vm::test::makeMouseEvent (*box, start));
    auto drag = vm::test::makeMouseEvent (*box, start.translated (0.0f, -40.0f));
    vm::test::asComponent (*box).mouseDrag (drag);
    EXPECT_GT (knob.getValue(), 0.5);
    vm::test::asComponent (*box).mouseUp (drag);
    // A press that turned into a drag does not open the text editor.
    EXPECT_FALSE (box->isBeingEdited());

    // A click without a drag opens the box's editor when the knob's text is editable.
    knob.setTextBoxIsEditable (true);
    auto click = vm::test::makeMouseEvent (*box, start);
    vm::test::asComponent (*box).mouseDown (click);
    vm::test::asComponent (*box).mouseUp (click);
    ASSERT_TRUE (box->isBeingEdited());
    auto* textEditor = box->getCurrentTextEditor();
    EXPECT_EQ (textEditor->getBorder(), juce::BorderSize<int>());
    EXPECT_EQ (textEditor->getLeftIndent(), 4);
    // The editor is centred vertically: (30 − 15.16) / 2 ≈ 7.42, which rounds to 7.
    EXPECT_EQ (textEditor->getTopIndent(), juce::roundToInt ((30.0f - 45.0f / 1226.0f * 413.0f) / 2.0f));
    box->hideEditor (true);
    editor->removeAllChildren();
}


TEST_F (ProductLookAndFeelInWindow, ClickingATimeNoteSlidersValueBoxOpensItsDivisionMenuAndDraggingTurnsIt)
{
    vm::Brolt2::TimeNoteSlider rate (processor, "lfo0SyncedPeriod", "rate");
    editor->addAndMakeVisible (rate);
    rate.setBounds (100, 100, 120, 120);
    rate.sendLookAndFeelChange();
    auto* box = findValueBox (*rate.slider);
    ASSERT_NE (box, nullptr);

    const auto centre = box->getLocalBounds().getCentre().toFloat();
    auto click = vm::test::makeMouseEvent (*box, centre);
    vm::test::asComponent (*box).mouseDown (click);
    vm::test::asComponent (*box).mouseUp (click);

    // The menu opens inside the editor, at least three box widths wide.
    ASSERT_EQ (countMenus (*editor), 1);
    for (auto* child : editor->getChildren())
    {
        if (child->getName() == "menu")
        {
            // The menu has to be at least three box widths wide.
            EXPECT_GE (child->getWidth(), 3 * box->getWidth());
        }
    }
    juce::PopupMenu::dismissAllActiveMenus();
    vm::test::pumpMessages (20);
    // Dismissal is asynchronous, so messages are pumped before counting again.
    ASSERT_EQ (countMenus (*editor), 0);

    // A drag turns the knob and opens nothing.
    const auto before = rate.slider->getValue();
    const auto eventTime = juce::Time::getCurrentTime();
    const auto dragTo = [&] (juce::Point<float> position)
    {
        // The final `true` marks the event as dragged since the press, so on release the box
        // treats it as a drag and opens no menu. The press position and time match the click.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, box, box, eventTime, centre, eventTime, 1, true);
    };
    vm::test::asComponent (*box).mouseDown (click);
    const auto drag = dragTo (centre.translated (0.0f, -40.0f));
    vm::test::asComponent (*box).mouseDrag (drag);
    vm::test::asComponent (*box).mouseUp (drag);
    EXPECT_NE (rate.slider->getValue(), before);
    EXPECT_EQ (countMenus (*editor), 0);
    editor->removeAllChildren();
}

} // namespace
