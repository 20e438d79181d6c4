#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** The factory, user and designer preset folders, the init preset and the preset file extension. */
struct PresetLocations
{
    juce::File factoryFolder;
    juce::File userFolder;
    juce::File designerFolder;
    juce::File initPreset;

    static constexpr const char* extension = ".vmpreset";
};

} // namespace vm::pluginCore
