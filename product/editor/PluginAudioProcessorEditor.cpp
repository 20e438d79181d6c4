#include "product/editor/PluginAudioProcessorEditor.h"

#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

namespace
{
    const juce::Colour editorBackground { 0xff171616 };

    juce::Colour themed (juce::Colour c) { return c.withMultipliedSaturation (1.0f); }
}

//==============================================================================
PluginAudioProcessorEditor::DefaultPluginLookAndFeel::DefaultPluginLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

PluginAudioProcessorEditor::DefaultPluginLookAndFeel::~DefaultPluginLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
PluginAudioProcessorEditor::PluginAudioProcessorEditor (PluginAudioProcessor& p)
    : PluginEditor (p),
      productProcessor (p),
      mainComponent (p),
      footer (p),
      header (p),
      tooltipSettingTimer ([this] { refreshTooltipDisplay(); })
{
    setOpaque (true);

    addAndMakeVisible (mainComponent);
    addAndMakeVisible (footer);

    auto& productLook = getProductLookAndFeel();
    footer.tooltipDisplay.setFonts (productLook.regularFont, productLook.boldFont);
    refreshTooltipDisplay();

    addAndMakeVisible (header);
    setUpBurgerMenu();

    tooltipSettingTimer.startTimer (tooltipSettingIntervalMs);

    applyThemeColours();
    sendLookAndFeelChange();
}

PluginAudioProcessorEditor::~PluginAudioProcessorEditor()
{
    beingDeleted = true;
}

//==============================================================================
void PluginAudioProcessorEditor::setUpBurgerMenu()
{
    // The Theme submenu is appended after the framework's items, its items handled, and a theme preview
    // ended once the menu has closed.
    header.setBurgerMenuCallbacks ([] (juce::PopupMenu&, int&, vm::pluginCore::PluginProcessor&) {},
                                   [] (int, vm::pluginCore::PluginProcessor&) { return false; },
                                   [] (int, vm::pluginCore::PluginProcessor&) {});
}

//==============================================================================
void PluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (editorBackground);
}

void PluginAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    const auto headerHeight = juce::jmin (h, (int) ((float) h * 0.15f));
    header.setBounds (0, 0, w, headerHeight);

    const auto footerHeight = juce::jmin (h - headerHeight, (int) ((float) h * 0.08f));
    footer.setBounds (0, h - footerHeight, w, footerHeight);

    mainComponent.setBounds (0, headerHeight, w, h - headerHeight - footerHeight);
}

void PluginAudioProcessorEditor::colourChanged()
{
    if (beingDeleted)
        return;

    applyThemeColours();
    header.setColour (juce::PopupMenu::highlightedTextColourId,
                      themed (productProcessor.themeStore.getCurrentTheme().colours.main));
}

//==============================================================================
void PluginAudioProcessorEditor::applyThemeColours()
{
    const auto colours = productProcessor.themeStore.getCurrentTheme().colours;
    auto& productLook = getProductLookAndFeel();

    productLook.mainColour = themed (colours.main);
    productLook.lfoAColour = themed (colours.lfoA);
    productLook.lfoBColour = themed (colours.lfoB);
    productLook.applyColourScheme();
}

void PluginAudioProcessorEditor::refreshTooltipDisplay()
{
    footer.tooltipDisplay.setVisible (productProcessor.getShowTooltips());
}

void PluginAudioProcessorEditor::onThemeChanged()
{
    applyThemeColours();
    sendLookAndFeelChange();
    repaint();
}

} // namespace vm::Brolt2
