// The global settings file as a new session finds it: any bytes in the settings file must let a plug-in
// instance come up (it reads the file through the first settings handle of the process, restores its
// theme and its default preset) and go again (the last handle writes the file back); what was written
// must then read back to the same settings.

#include "FuzzSupport.h"

#include "product/processor/PluginAudioProcessor.h"

#include <cstdint>

namespace
{
/** The settings tree as a fresh first handle reads it from the file. */
juce::String readSettingsTree()
{
    const vm::pluginCore::PluginGlobalSettings handle;
    return handle.getTree().toXmlString();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    brolt2::fuzz::initialiseOnce();

    // No settings handle lives between inputs, so each instance below is the first and reads the file.
    static const auto file = vm::pluginCore::PluginGlobalSettings::getSettingsFileOptions().getDefaultFile();
    brolt2::fuzz::writeInputFile (file, data, size);

    {
        vm::Brolt2::PluginAudioProcessor processor;
        processor.initialise();
        processor.setPlayConfigDetails (2, 2, 48000.0, 64);
        processor.prepareToPlay (48000.0, 64);
        brolt2::fuzz::checkParameters (processor);
        brolt2::fuzz::processOneBlock (processor);
    }

    // The file now is the plug-in's own: reading it, writing it back and reading it again loses nothing.
    const auto first = readSettingsTree();
    const auto second = readSettingsTree();
    if (first != second)
        __builtin_trap();

    return 0;
}
