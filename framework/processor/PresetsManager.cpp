#include "PresetsManager.h"

#include "PluginProcessor.h"

namespace vm::pluginCore
{

PresetsManager::PresetsManager (PluginProcessor& p, PresetLocations l)
    : processor (p), locations (std::move (l))
{
}

void PresetsManager::setDirty (bool shouldBeDirty)
{
    if (dirty.exchange (shouldBeDirty) != shouldBeDirty)
        listeners.call ([shouldBeDirty] (Listener& l) { l.presetDirtyChanged (shouldBeDirty); });
}

void PresetsManager::loadDefaultPreset()
{
    juce::ignoreUnused (processor);
}

} // namespace vm::pluginCore
