/*
 * Wraps one preset load in an undoable action: perform hands the file to the presets manager, and
 * undo makes the previous file current again and restores the state saved before the load.
 */
#include "LoadPresetFileAction.h"

#include "PluginProcessor.h"
#include "PresetsManager.h"

namespace vm::pluginCore
{

LoadPresetFileAction::LoadPresetFileAction (PluginProcessor& p, PresetsManager& m, juce::File fileToLoad,
                                            juce::File previous, std::unique_ptr<juce::XmlElement> stateBeforeLoad)
    : processor (p), manager (m), file (std::move (fileToLoad)), previousFile (std::move (previous)),
      savedState (std::move (stateBeforeLoad))
{
}

LoadPresetFileAction::~LoadPresetFileAction() = default;

bool LoadPresetFileAction::perform()
{
    manager.loadPresetFile (file, nullptr);
    return true;
}

bool LoadPresetFileAction::undo()
{
    manager.setCurrentPresetFile (previousFile);

    if (savedState != nullptr)
        processor.loadStateFromXml (*savedState, false);

    // The A/B slots still held the loaded preset's state, so resetting them copies the restored
    // state into both.
    processor.resetABStates();
    return true;
}

} // namespace vm::pluginCore
