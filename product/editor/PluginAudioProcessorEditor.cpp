/*
 * Builds the product editor: it wires the processor's theme store to the shared look-and-feel,
 * lays out the header, main panel and footer, and adds the about overlay and the preset converter
 * overlay. Theme changes flow from the theme menu controller through onThemeChanged to
 * applyThemeColours and a look-and-feel change broadcast. colourChanged applies the colours again
 * unless the editor is being destroyed. A timer polls the shared tooltip setting, so the footer's
 * display follows changes made in other instances.
 */
#include "product/editor/PluginAudioProcessorEditor.h"

#include "product/editor/PanelColours.h"
#include "product/processor/PluginAudioProcessor.h"

#include "BinaryData.h"

namespace vm::Brolt2
{

//==============================================================================
PluginAudioProcessorEditor::DefaultPluginLookAndFeel::DefaultPluginLookAndFeel()
{
    // Components with no look-and-feel of their own use this shared product look-and-feel.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

PluginAudioProcessorEditor::DefaultPluginLookAndFeel::~DefaultPluginLookAndFeel()
{
    // Resets the default, so it does not go on pointing at the look-and-feel that is destroyed
    // along with this object.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
PluginAudioProcessorEditor::PluginAudioProcessorEditor (PluginAudioProcessor& p)
    : PluginEditor (p),
      productProcessor (p),
      themeMenuController (p.themeStore, [this] { onThemeChanged(); }),
      mainComponent (p),
      footer (p),
      header (p),
      tooltipSettingTimer ([this] { refreshTooltipDisplay(); }),
      aboutComponent (p)
{
    setOpaque (true);

    addAndMakeVisible (mainComponent);
    addAndMakeVisible (footer);

    auto& productLook = getProductLookAndFeel();
    // The tooltip display is given the product fonts, and its visibility is set now rather than at
    // the first timer tick 10 s later.
    footer.tooltipDisplay.setFonts (productLook.regularFont, productLook.boldFont);
    refreshTooltipDisplay();

    addAndMakeVisible (header);
    setUpBurgerMenu();

    addChildComponent (aboutComponent);
    aboutComponent.setAlwaysOnTop (true);

    setUpProductLogo();
    header.onAboutClicked = [this] { aboutComponent.setVisible (true); };

    // The converter is added as a hidden child even when no import is offered, so resized and
    // destruction always have one to handle.
    presetConverterComponent = std::make_unique<BroltPresetConverterComponent> (p);
    addChildComponent (*presetConverterComponent);
    if (presetConverterComponent->shouldOfferPresetImport())
        presetConverterComponent->setVisible (true);

    tooltipSettingTimer.startTimer (tooltipSettingIntervalMs);

    // Colours go into the look-and-feel before the change is broadcast, so components that re-read
    // colours on the change see the current theme.
    applyThemeColours();
    sendLookAndFeelChange();
}

PluginAudioProcessorEditor::~PluginAudioProcessorEditor()
{
    // Closed while the Theme menu previews a theme: the theme in use before the menu opened comes back.
    themeMenuController.restoreThemeAfterPreview();
    presetConverterComponent.reset();
    // This is set before the members are destroyed, so colourChanged calls that arrive during
    // teardown return without touching them.
    beingDeleted = true;
}

//==============================================================================
void PluginAudioProcessorEditor::setUpBurgerMenu()
{
    // The Theme submenu is appended after the framework's items, its items handled, and a theme preview
    // ended once the menu has closed.
    header.setBurgerMenuCallbacks (
        [this] (juce::PopupMenu& menu, int& nextItemId, vm::pluginCore::PluginProcessor&)
        { themeMenuController.rebuildThemesSubMenu (menu, nextItemId); },
        [this] (int itemId, vm::pluginCore::PluginProcessor&) { return themeMenuController.handleMenuResult (itemId); },
        [this] (int result, vm::pluginCore::PluginProcessor&) { themeMenuController.menuClosed (result); });
}

void PluginAudioProcessorEditor::setUpProductLogo()
{
    // A wordmark that does not parse leaves the button without an image.
    if (auto wordmark = juce::Drawable::createFromImageData (BinaryData::Brolt2Wordmark_svg,
                                                             (size_t) BinaryData::Brolt2Wordmark_svgSize))
        header.getProductLogoButton().setImages (wordmark.get());
}

//==============================================================================
void PluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (panelBackground);
}

void PluginAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (presetConverterComponent != nullptr)
        presetConverterComponent->setBounds ((int) ((float) w * 0.25f), (int) ((float) h * 0.3f),
                                             (int) ((float) w * 0.5f), (int) ((float) h * 0.4f));

    aboutComponent.setBounds (0, 0, w, h);

    // The header takes 15 % of the height and the footer 8 %, each clamped to what is left. For h
    // = 394 that gives a header of 59, a footer of 31 and a main panel of 304.
    const auto headerHeight = juce::jmin (h, (int) ((float) h * 0.15f));
    header.setBounds (0, 0, w, headerHeight);

    const auto footerHeight = juce::jmin (h - headerHeight, (int) ((float) h * 0.08f));
    footer.setBounds (0, h - footerHeight, w, footerHeight);

    mainComponent.setBounds (0, headerHeight, w, h - headerHeight - footerHeight);
}

void PluginAudioProcessorEditor::colourChanged()
{
    // Returns early during teardown, when the members that applyThemeColours and header refer to
    // may already be gone.
    if (beingDeleted)
        return;

    applyThemeColours();
    // The burger menu's highlighted text follows the theme's main colour.
    header.setColour (juce::PopupMenu::highlightedTextColourId,
                      themed (productProcessor.themeStore.getCurrentTheme().colours.main));
}

//==============================================================================
void PluginAudioProcessorEditor::applyThemeColours()
{
    // applyColourScheme must run after the three assignments, so the scheme is derived from the
    // new colours.
    const auto colours = productProcessor.themeStore.getCurrentTheme().colours;
    auto& productLook = getProductLookAndFeel();

    productLook.mainColour = themed (colours.main);
    productLook.lfoAColour = themed (colours.lfoA);
    productLook.lfoBColour = themed (colours.lfoB);
    productLook.applyColourScheme();
}

void PluginAudioProcessorEditor::refreshTooltipDisplay()
{
    // Runs once at construction and then on every timer tick; the setting is read from the
    // processor, not kept in the editor.
    footer.tooltipDisplay.setVisible (productProcessor.getShowTooltips());
}

void PluginAudioProcessorEditor::onThemeChanged()
{
    // Same order as in the constructor: colours first, then the broadcast, then a repaint.
    applyThemeColours();
    sendLookAndFeelChange();
    repaint();
}

} // namespace vm::Brolt2
