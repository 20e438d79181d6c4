/*
 * Builds and runs the offer to import first-edition presets. The constructor works out both preset
 * folders from the maker name and each edition's name, gives them and the preset extension to a
 * converter, and builds the question dialog and the "don't ask" toggle. shouldOfferPresetImport
 * checks the global setting and the files still to convert. The dialog's answer goes to
 * onImportDialogClosed, which may launch the converter, stores the toggle and hides the overlay.
 */
#include "product/import/BroltPresetConverterComponent.h"

#include "framework/processor/DataFolders.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

// Stored in the global settings tree as 1 or 0.
const juce::Identifier BroltPresetConverterComponent::dontImportSettingId { "dontImportBroltPreset" };

// The converter is built from presetLocations and both folders, which are declared before it and
// so are already initialised; moving the converter above them in the class would hand it
// unconstructed values.
BroltPresetConverterComponent::BroltPresetConverterComponent (PluginAudioProcessor& processor)
    : presetLocations (processor.presetsManager.getLocations()),
      oldPresetsFolder (vm::pluginCore::getPresetsFolder (vm::pluginCore::PluginProcessor::getMakerName(),
                                                          BroltPresetConverter::firstEditionName)),
      newPresetsFolder (vm::pluginCore::getPresetsFolder (vm::pluginCore::PluginProcessor::getMakerName(),
                                                          processor.getName())),
      converter (processor, oldPresetsFolder, newPresetsFolder, presetLocations.fileExtension)
{
    dontAskToggle.setButtonText (TRANS ("Don't ask me again") + ".");
    dontAskToggle.setColour (juce::ToggleButton::textColourId, juce::Colour (0xff000000));
    dontAskToggle.setColour (juce::Slider::trackColourId, juce::Colour (0xffffffff));
    dontAskToggle.setColour (juce::Slider::thumbColourId, juce::Colour (0xff000000));
    dontAskToggle.animator.setComponent (&dontAskToggle);
    // Every animation phase gets the same duration, 120.
    for (int phase = 0; phase < vm::pluginCore::ComponentMouseAnimator::numPhases; ++phase)
        dontAskToggle.animator.setDuration (phase, 120);

    // The name is put in after translation, so translations keep only the placeholder.
    dialog = std::make_unique<vm::pluginCore::ConfirmDialogComponent> (
        TRANS ("Do you want to import your %plugin% presets").replace ("%plugin%", "Brolt 1") + " ?",
        TRANS ("no"), TRANS ("yes"));
    addAndMakeVisible (*dialog);
    // The dialog is owned by this component and destroyed with it, so the captured pointer cannot
    // outlive it.
    dialog->onResult = [this] (bool confirmed) { onImportDialogClosed (confirmed); };

    addAndMakeVisible (dontAskToggle);
    converter.addChangeListener (this);
}

BroltPresetConverterComponent::~BroltPresetConverterComponent()
{
    converter.removeChangeListener (this);
}

//==============================================================================
bool BroltPresetConverterComponent::shouldOfferPresetImport()
{
    // A missing property reads as 0, so the offer is on until the user turns it off.
    if ((bool) settings.getTree().getProperty (dontImportSettingId, 0))
        return false;

    filesToImport = getPresetFilesToImport();
    return ! filesToImport.isEmpty();
}

juce::Array<juce::File> BroltPresetConverterComponent::getPresetFilesToImport() const
{
    const auto found = vm::pluginCore::findMatchingFilesRecursively (oldPresetsFolder, "*" + presetLocations.fileExtension);

    // While the new folder holds no file at all, no counterpart can exist, so every found file is
    // returned unchecked.
    if (! vm::pluginCore::folderContainsMatchingFile (newPresetsFolder, juce::File::findFiles, true, "*"))
        return found;

    juce::Array<juce::File> result;

    for (const auto& file : found)
    {
        const auto counterpart = newPresetsFolder.getChildFile (file.getRelativePathFrom (oldPresetsFolder));

        if (counterpart.getFullPathName().isEmpty() || ! counterpart.existsAsFile())
            result.add (file);
    }

    return result;
}

void BroltPresetConverterComponent::onImportDialogClosed (bool confirmed)
{
    if (confirmed)
        converter.launch();

    settings.getTree().setProperty (dontImportSettingId, dontAskToggle.getToggleState() ? 1 : 0, nullptr);
    setVisible (false);
}

//==============================================================================
void BroltPresetConverterComponent::paint (juce::Graphics& g)
{
    g.setColour (findColour (vm::pluginCore::ConfirmDialogComponent::backgroundColourId));
    // The corner radius is 5% of the height: 200 px high gives 10.
    g.fillRoundedRectangle (getLocalBounds().toFloat(), (float) getHeight() * 0.05f);
}

void BroltPresetConverterComponent::resized()
{
    const auto w = getWidth();
    // Example, 400×205: h1 200, d and toggleHeight 32, h2 168; the toggle goes to (5, 168, 195,
    // 32) and the dialog to (0, 32, 400, 136). The jmin calls keep every size at zero or above on
    // tiny bounds.
    const auto h1 = getHeight() - juce::jmin (getHeight(), 5);
    const auto d = (int) ((float) h1 * 0.16f);
    const auto toggleHeight = juce::jmin (h1, d);
    const auto h2 = h1 - toggleHeight;

    const auto half = juce::jmin (w, (int) ((float) w * 0.5f));
    const auto rest = w - half;
    const auto x = juce::jmin (rest, 5);
    dontAskToggle.setBounds (x, h2, rest - x, toggleHeight);

    const auto top = juce::jmin (h2, d);
    dialog->setBounds (0, top, w, h2 - top);
}

} // namespace vm::Brolt2
