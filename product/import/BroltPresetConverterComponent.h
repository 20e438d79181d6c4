#pragma once

#include "framework/controls/AnimatedComponent.h"
#include "framework/editor/ConfirmDialogComponent.h"
#include "framework/processor/PluginGlobalSettings.h"
#include "framework/processor/PresetLocations.h"
#include "product/import/BroltPresetConverter.h"

#include <memory>

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The offer to import the first edition's presets: a question with "no" and "yes" and a switch not to be
    asked again, shown by the editor when first-edition presets are still without a counterpart in this
    edition's user preset folder and the global setting "dontImportBroltPreset" is off.

    "yes" starts the converter behind its modal progress window; either answer stores the switch in the
    global settings and hides the overlay. First-edition presets are outside files: they are found with a
    search that ends on folder links leading back up the tree, and read as text only. Message thread. */
class BroltPresetConverterComponent : public juce::Component,
                                      public juce::ChangeListener
{
public:
    explicit BroltPresetConverterComponent (PluginAudioProcessor& processor);
    ~BroltPresetConverterComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The converter's end; nothing to do. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    /** False when the user turned the offer off; otherwise whether any first-edition preset is still to import. */
    bool shouldOfferPresetImport();

    /** The first-edition presets whose counterpart does not exist in the new folder (all of them while the
        new folder holds no file at all). */
    juce::Array<juce::File> getPresetFilesToImport() const;

    /** The dialog's answer: "yes" starts the import; both store the switch and hide the overlay. */
    void onImportDialogClosed (bool confirmed);

    //==============================================================================
    vm::pluginCore::ConfirmDialogComponent& getDialog() noexcept { return *dialog; }
    juce::ToggleButton& getDontAskToggle() noexcept              { return dontAskToggle; }
    BroltPresetConverter& getConverter() noexcept                { return converter; }
    const juce::File& getOldPresetsFolder() const noexcept       { return oldPresetsFolder; }
    const juce::File& getNewPresetsFolder() const noexcept       { return newPresetsFolder; }

    static const juce::Identifier dontImportSettingId;

private:
    vm::pluginCore::PluginGlobalSettings settings;
    const vm::pluginCore::PresetLocations& presetLocations;
    juce::File oldPresetsFolder, newPresetsFolder;
    juce::Array<juce::File> filesToImport;
    BroltPresetConverter converter;
    std::unique_ptr<vm::pluginCore::ConfirmDialogComponent> dialog;
    vm::pluginCore::AnimatedComponent<juce::ToggleButton> dontAskToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BroltPresetConverterComponent)
};

} // namespace vm::Brolt2
