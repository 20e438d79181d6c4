#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** Where a product keeps its presets: the factory, user and designer roots (full paths, in the fixed root
    order factory, user, designer), the init preset file and the preset file extension.

    The product builds it once; the presets manager keeps a copy. */
struct PresetLocations
{
    juce::String factoryFolder;
    juce::String userFolder;
    juce::String designerFolder;
    juce::String initPresetFile;
    juce::String fileExtension { ".vmpreset" };
};

} // namespace vm::pluginCore
