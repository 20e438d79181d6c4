#pragma once

#include <JuceHeader.h>

#include <memory>

namespace vm::pluginCore
{

class PluginProcessor;
class PresetsManager;

/** One preset load from the editor as an undo step.

    perform loads the file (always entering the history, also when the file does not parse); undo makes
    the previous file current again, applies the state saved before the load without its full-state parts
    and refills both A/B slots. Message thread only. */
class LoadPresetFileAction : public juce::UndoableAction
{
public:
    LoadPresetFileAction (PluginProcessor& processor, PresetsManager& manager, juce::File fileToLoad,
                          juce::File previousFile, std::unique_ptr<juce::XmlElement> stateBeforeLoad);
    ~LoadPresetFileAction() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 10; }

private:
    PluginProcessor& processor;
    PresetsManager& manager;
    juce::File file;
    juce::File previousFile;
    std::unique_ptr<juce::XmlElement> savedState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadPresetFileAction)
};

} // namespace vm::pluginCore
