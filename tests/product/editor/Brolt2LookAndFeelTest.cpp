#include "product/editor/Brolt2LookAndFeel.h"
#include "product/editor/FontFallback.h"
#include "product/editor/ModulatedKnobControl.h"
#include "product/processor/PluginAudioProcessor.h"
#include "tests/framework/editor/EditorTestSupport.h"

#include "support/HostEventRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using vm::Brolt2::Brolt2LookAndFeel;
using vm::Brolt2::FontFallback;

/** An editor of a given size: the look-and-feel scales fonts and corners to the nearest one. It paints the
    panels' background, as the product's panels do. */
struct SizedEditor : juce::AudioProcessorEditor
{
    SizedEditor (juce::AudioProcessor& p, int w, int h) : juce::AudioProcessorEditor (p) { setSize (w, h); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff171616)); }
};

/** The product's processor, its look-and-feel, and an editor of the product's default size, 1050 x 413. */
class ProductLookAndFeel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = std::make_unique<SizedEditor> (processor, 1050, 413);
        editor->setLookAndFeel (&lf);
        lf.editorWidth = 1050;  // as the editor base writes it after fitting the editor to its display
        lf.editorHeight = 413;
    }

    void TearDown() override
    {
        editor->removeAllChildren();
        editor->setLookAndFeel (nullptr);
        editor.reset();
    }

    vm::Brolt2::PluginAudioProcessor processor;
    Brolt2LookAndFeel lf;
    std::unique_ptr<SizedEditor> editor;
};

/** The bounds of the pixels whose alpha is at least `threshold`. */
juce::Rectangle<int> inkBounds (const juce::Image& image, int threshold = 128)
{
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
    int result = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());
    return result;
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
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
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

juce::Image paintComponent (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

//==============================================================================
struct ColourCase
{
    int id;
    juce::uint32 defaultTheme;  // 1: the theme's main colour
};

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

    const Case cases[] = {
        { {}, {}, 1226, 45.0f },  { {}, {}, 613, 22.5f },   { 0, 0.5, 1226, 45.0f }, { 1, {}, 1226, 50.0f },
        { 2, {}, 1226, 60.0f },   { 4, {}, 1226, 45.0f },   { 5, {}, 613, 30.0f },   { 6, 2.0, 1226, 140.0f },
        { 7, {}, 1226, 36.0f },   { -1, {}, 1226, 36.0f },  { {}, {}, 0, 45.0f },    { 6, 0.5, 0, 35.0f },
        { "5", {}, 0, 60.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category.toString() + " / " + c.fontScale.toString() + " / " + juce::String (c.editorHeight));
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
    EXPECT_FLOAT_EQ (lf.getScaledCornerSize (button), 10.0f);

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
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "No display: editor window tests need one (run them under xvfb-run).";

        ProductLookAndFeel::SetUp();
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        vm::test::pumpMessages (30);
    }

    void TearDown() override
    {
        if (editor != nullptr)
        {
            mouse (*editor, { -50, -50 }, {});
            juce::PopupMenu::dismissAllActiveMenus();
            vm::test::pumpMessages (20);
            ProductLookAndFeel::TearDown();
        }
    }

    /** A mouse move (or, with a button held, a drag) to a point of a component. */
    static void mouse (juce::Component& c, juce::Point<int> local, juce::ModifierKeys mods)
    {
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
    EXPECT_EQ (Brolt2LookAndFeel::getShadowOffset (button), P (1, 1));

    mouse (button, { 50, 20 }, {});
    EXPECT_EQ (Brolt2LookAndFeel::getShadowOffset (button), P (1, 2));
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

    mouse (*editor, { 900, 350 }, {});
    button.setEnabled (true);
    EXPECT_EQ (Brolt2LookAndFeel::getShadowOffset (button), P (1, 1));
    editor->removeAllChildren();
}

} // namespace
