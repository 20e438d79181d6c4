#pragma once

#include "framework/processor/PresetLocations.h"

namespace vm::Brolt2
{

/** The product's preset locations: factory, user and designer roots under "Velmor", "Brolt2" (created
    when missing), the init preset in the factory root, and the preset extension. */
vm::pluginCore::PresetLocations makePresetLocations();

/** The folder "themes" beside a preset root given by its full path (not created); no folder when the
    root is none. */
juce::File getThemesFolderBeside (const juce::String& presetRootPath);

} // namespace vm::Brolt2
