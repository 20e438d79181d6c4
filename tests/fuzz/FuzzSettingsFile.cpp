// The global settings file as a new session finds it: any bytes in the settings file must be read as the
// first settings handle of a process reads them, let a plug-in instance restore its theme and its default
// preset from what was read and go on processing, and be written back as the last handle writes them;
// what was written must then read back to the same settings.
//
// An instance's start-up also builds its whole audio engine, which reads nothing of the settings and costs
// a hundred times the reading: one prepared instance serves the whole run, and each input's settings data
// is made as the first handle makes it and put in place of the process's shared data, so that the instance
// restores its theme and its default preset from it as it does at its start-up.

#include "FuzzSupport.h"

#include "framework/processor/PluginGlobalSettings.h"
#include "product/processor/PluginAudioProcessor.h"

#include <cstdint>

namespace
{
using Settings = vm::pluginCore::PluginGlobalSettings;

/** The settings tree as the first handle of a new process reads it from the file (and the last writes it). */
juce::String readSettingsTree()
{
    const Settings::InnerData data;
    return data.globalSettingsTree.toXmlString();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    brolt2::fuzz::initialiseOnce();

    auto& processor = brolt2::fuzz::preparedProcessor();

    static const auto file = Settings::getSettingsFileOptions().getDefaultFile();
    brolt2::fuzz::writeInputFile (file, data, size);

    {
        // The file read, checked and parsed as by the first handle of a process; every handle of the
        // instance then sees what was read.
        Settings::InnerData fresh;
        processor.globalSettings.getTree() = fresh.globalSettingsTree;

        // What the instance's start-up does with the settings.
        processor.themeStore.restoreSelectedTheme();
        processor.loadDefaultPreset();
        brolt2::fuzz::checkParameters (processor);
        brolt2::fuzz::processOneBlock (processor);
    }   // written back as by the last handle

    // The file now is the plug-in's own: reading it, writing it back and reading it again loses nothing.
    const auto first = readSettingsTree();
    const auto second = readSettingsTree();
    if (first != second)
        __builtin_trap();

    return 0;
}
