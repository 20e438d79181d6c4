// Preset files as the preset browser loads them: any bytes in a preset file in the user's preset folder,
// loaded through the presets manager as an undo step, must leave the processor working with every
// parameter in range; undoing the load and saving over the file must work too, and what was saved must
// load again.

#include "FuzzSupport.h"

#include "product/processor/PluginAudioProcessor.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    brolt2::fuzz::initialiseOnce();

    auto* processor = &brolt2::fuzz::preparedProcessor();

    auto& manager = processor->presetsManager;
    const auto file = manager.getUserFolder().getChildFile ("fuzz" + manager.getLocations().fileExtension);
    brolt2::fuzz::writeInputFile (file, data, size);

    const auto loaded = manager.loadPresetFile (file, &processor->undoManager);
    (void) loaded;
    brolt2::fuzz::checkParameters (*processor);
    brolt2::fuzz::processOneBlock (*processor);

    processor->undoManager.undo();
    brolt2::fuzz::checkParameters (*processor);
    processor->undoManager.redo();
    brolt2::fuzz::checkParameters (*processor);

    // What the plug-in writes must read back.
    if (! manager.savePreset (file, false))
        __builtin_trap();
    if (! manager.loadPresetFile (file, nullptr))
        __builtin_trap();
    brolt2::fuzz::checkParameters (*processor);

    processor->undoManager.clearUndoHistory();
    return 0;
}
