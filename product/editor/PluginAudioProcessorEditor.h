#pragma once

#include "framework/compat/JuceCompat.h"
#include "framework/editor/PluginEditor.h"
#include "framework/editor/PluginHeaderComponent.h"
#include "product/editor/AboutComponent.h"
#include "product/editor/Brolt2LookAndFeel.h"
#include "product/editor/MainComponent.h"
#include "product/editor/PluginFooterComponent.h"
#include "product/editor/ThemeMenuController.h"
#include "product/import/BroltPresetConverterComponent.h"

#include <memory>

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The product's editor: the framework header over the top 15 % of the height, the main panel, and the
    footer over the bottom 8 %, with the overlays above them. Its size limits are 200 x 200 to
    10000 x 10000 and its aspect ratio 2.54, the shape of the 3114 x 1226 design canvas.

    It installs the product look-and-feel, shared by every open product editor of the process, as the
    default; the last editor to close resets the default. It applies the theme colours of its processor's
    theme store, and re-reads the shared "showTooltips" setting every 10 seconds, so that a change made in
    another instance's footer reaches it. Message thread only. */
class PluginAudioProcessorEditor : public vm::pluginCore::PluginEditor
{
public:
    /** The product look-and-feel shared by all open product editors of the process (held through
        juce::SharedResourcePointer): created and installed as the default by the first editor, reset and
        destroyed with the last one. Being made after the framework base's own shared look-and-feel, it is
        the default while any product editor is open. */
    struct DefaultPluginLookAndFeel
    {
        DefaultPluginLookAndFeel();
        ~DefaultPluginLookAndFeel();

        Brolt2LookAndFeel lookAndFeel;

        JUCE_DECLARE_NON_COPYABLE (DefaultPluginLookAndFeel)
    };

    explicit PluginAudioProcessorEditor (PluginAudioProcessor& processorToEdit);
    ~PluginAudioProcessorEditor() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    SizeLimits getSizeLimits() override { return { 200, 200, 10000, 10000 }; }
    double getFixedAspectRatio() override { return 2.54; }

    //==============================================================================
    /** Copies the theme store's current colours into the shared product look-and-feel. */
    void applyThemeColours();

    /** Shows the footer's tooltip display exactly when the shared "showTooltips" setting is on. */
    void refreshTooltipDisplay();

    /** After a theme was chosen, previewed or restored: new colours for every component, then a repaint. */
    void onThemeChanged();

    /** How often the editor re-reads "showTooltips". */
    static constexpr int tooltipSettingIntervalMs = 10000;

    //==============================================================================
    Brolt2LookAndFeel& getProductLookAndFeel() const noexcept   { return productLookAndFeel->lookAndFeel; }
    MainComponent& getMainComponent() noexcept                    { return mainComponent; }
    PluginFooterComponent& getFooter() noexcept                   { return footer; }
    vm::pluginCore::PluginHeaderComponent& getHeader() noexcept   { return header; }
    vm::compat::TimedCallback& getTooltipSettingTimer() noexcept  { return tooltipSettingTimer; }
    AboutComponent& getAboutComponent() noexcept                  { return aboutComponent; }
    ThemeMenuController& getThemeMenuController() noexcept        { return themeMenuController; }
    BroltPresetConverterComponent* getPresetConverterComponent() const noexcept { return presetConverterComponent.get(); }

private:
    void setUpBurgerMenu();
    void setUpProductLogo();

    // First, so that it outlives the look-and-feel's release: that release re-sends the look-and-feel
    // change to every window, this editor included, after its components are gone.
    bool beingDeleted = false;

    juce::SharedResourcePointer<DefaultPluginLookAndFeel> productLookAndFeel;
    PluginAudioProcessor& productProcessor;
    ThemeMenuController themeMenuController;
    MainComponent mainComponent;
    PluginFooterComponent footer;
    vm::pluginCore::PluginHeaderComponent header;
    vm::compat::TimedCallback tooltipSettingTimer;
    AboutComponent aboutComponent;
    std::unique_ptr<BroltPresetConverterComponent> presetConverterComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessorEditor)
};

} // namespace vm::Brolt2
