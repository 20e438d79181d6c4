/*
 * Checks the about overlay of the product editor: its layout at 3114 by 1226, the texts it shows,
 * which presses hide it or open the maker's page, and its colours after a theme change. The first
 * two tests build a ProductEditorRig directly and skip without a suitable display. The fixture
 * puts the editor in a window, replaces the overlay's page opener with one that records URLs, and
 * delivers presses through the window.
 */
#include "tests/product/editor/ProductEditorTestSupport.h"

#include "product/editor/AboutComponent.h"

namespace
{
using vm::test::ProductEditorRig;

TEST (AboutOverlay, LaysOutNameVersionAddressAndNoticeAt1226PixelsHigh)
{
    SKIP_UNLESS_DISPLAY_HOLDS (3114, 1226);
    ProductEditorRig rig;
    rig.showInWindow (3114, 1226);
    auto& about = rig.editor->getAboutComponent();
    // The overlay covers the whole editor, so every point of the editor is a point of the overlay.
    ASSERT_EQ (about.getBounds(), rig.editor->getLocalBounds());

    // Margin 36, inner height 1154, bottom strip 57, row unit 115, line height 92.
    EXPECT_EQ (about.noticeLabel.getBounds(), juce::Rectangle<int> (36, 1133, 3042, 57));
    // Given the layout values above, the notice's y is the margin plus the inner height minus the
    // strip, 36 + 1154 − 57 = 1133. The width is 3114 − 2 × 36 = 3042, and the name row is three
    // row units high, 3 × 115 = 345.
    EXPECT_EQ (about.nameLabel.getBounds(), juce::Rectangle<int> (36, 208, 3042, 345));
    EXPECT_EQ (about.aboutTextLabel.getBounds(), juce::Rectangle<int> (36, 515, 3042, 92));

    // The address is only as wide as its text, centred in the row under the version line.
    const auto address = about.webAddressLabel.getBounds();
    EXPECT_EQ (address.getY(), 626);
    EXPECT_EQ (address.getHeight(), 92);
    const auto textWidth = about.getLookAndFeel().getLabelFont (about.webAddressLabel)
                               .getStringWidthFloat (about.webAddressLabel.getText());
    EXPECT_EQ (address.getWidth(), (int) std::ceil (textWidth));
    // Centred on half the editor's width, 1557, within one pixel of rounding.
    EXPECT_NEAR (address.getCentreX(), 3114 / 2, 1);
}

TEST (AboutOverlay, ShowsTheProductTheVersionTheMakersNoticeAndAddress)
{
    SKIP_WITHOUT_DISPLAY();
    ProductEditorRig rig;
    const auto& about = rig.editor->getAboutComponent();

    EXPECT_EQ (about.nameLabel.getText(), "BROLT2");
    EXPECT_EQ (about.aboutTextLabel.getText(), rig.processor.getAboutText());
    EXPECT_TRUE (about.aboutTextLabel.getText().startsWith ("v1.0.0 - "));
    EXPECT_EQ (about.webAddressLabel.getText(), "velmor.example");
    EXPECT_TRUE (about.noticeLabel.getText().contains (juce::String (juce::Time::getCurrentTime().getYear())));
    EXPECT_TRUE (about.noticeLabel.getText().contains ("Velmor"));
}

//==============================================================================
class AboutInWindow : public vm::test::ProductEditorInWindow
{
protected:
    void SetUp() override
    {
        ProductEditorInWindow::SetUp();
        // `rig` can be null after the base SetUp, so the opener is replaced only when an editor
        // exists. Recording URLs keeps any page from being opened during the test.
        if (rig != nullptr)
            about().openWebPage = [this] (const juce::URL& url) { opened.add (url.toString (true)); };
    }

    vm::Brolt2::AboutComponent& about() { return rig->editor->getAboutComponent(); }

    /** Shows the overlay as the header's logo does, then presses the mouse at a point of it. */
    void showThenPressAt (juce::Point<int> overlayPoint)
    {
        // triggerClick is delivered asynchronously, which is why messages are pumped before
        // visibility is checked.
        rig->editor->getHeader().getProductLogoButton().triggerClick();
        vm::test::pumpMessages (20);
        ASSERT_TRUE (about().isVisible());
        vm::test::clickThroughWindow (about(), juce::ModifierKeys::leftButtonModifier, overlayPoint);
    }

    juce::StringArray opened;
};

TEST_F (AboutInWindow, AnyPressHidesItAndOnlyTheAddressTextOpensTheMakersPage)
{
    // The "beside the address" press lands 20 pixels right of the label, inside the row but
    // outside the text-wide label, so it checks that only the text opens the page.
    const auto address = about().webAddressLabel.getBounds();

    struct Press { const char* where; juce::Point<int> at; bool opens; };
    for (const auto& press : { Press { "name", about().nameLabel.getBounds().getCentre(), false },
                               Press { "version", about().aboutTextLabel.getBounds().getCentre(), false },
                               Press { "beside the address", { address.getRight() + 20, address.getCentreY() }, false },
                               Press { "address", address.getCentre(), true },
                               Press { "header area", { 10, 10 }, false } })
    {
        SCOPED_TRACE (press.where);
        // Cleared on each pass so that every press is judged on its own URLs.
        opened.clear();
        showThenPressAt (press.at);
        EXPECT_FALSE (about().isVisible());
        EXPECT_EQ (opened, press.opens ? juce::StringArray { "https://velmor.example/" } : juce::StringArray());
    }
}

TEST_F (AboutInWindow, TakesTheNewMainColourAfterAThemeChange)
{
    vm::Brolt2::Theme theme;
    theme.colours = { juce::Colour (0xff2080e0), juce::Colour (0xff804020), juce::Colour (0xff204080) };
    rig->processor.themeStore.applyTheme (theme);
    rig->editor->onThemeChanged();

    // Both expectations go through the same HSB round trip as withMultipliedSaturation, so they
    // compare equal without allowing for rounding.
    for (auto* label : { &about().nameLabel, &about().webAddressLabel })
        EXPECT_EQ (label->findColour (juce::Label::textColourId), theme.colours.main.withMultipliedSaturation (1.0f));

    // The other texts contrast with the dark background.
    EXPECT_GT (about().aboutTextLabel.findColour (juce::Label::textColourId).getPerceivedBrightness(), 0.5f);

    // The overlay is opened here through the maker's logo button and saved as a snapshot at the
    // default editor size.
    rig->editor->getHeader().getMakerLogoButton().triggerClick();
    vm::test::pumpMessages (20);
    vm::test::saveSnapshot (*rig->editor, "about-overlay-themed-1050x413");
}

} // namespace
