// Clipboard text as a paste brings it: the clipboard hands over whatever bytes another program put there,
// so any bytes (malformed UTF-8 included) given to the paste path must leave the processor working with
// every parameter in range, and the copied state must paste back.

#include "FuzzSupport.h"

#include "product/processor/PluginAudioProcessor.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    brolt2::fuzz::initialiseOnce();

    auto* processor = &brolt2::fuzz::preparedProcessor();

    // The X11 clipboard makes its text with String::fromUTF8 from the raw bytes, unchecked.
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);

    auto& manager = processor->presetsManager;
    (void) manager.applyPastedText (text);
    brolt2::fuzz::checkParameters (*processor);
    brolt2::fuzz::processOneBlock (*processor);

    // A copy of the state just pasted must paste back.
    auto xml = processor->createStateXml (false);
    if (xml == nullptr || ! manager.applyPastedText (xml->toString()))
        __builtin_trap();
    brolt2::fuzz::checkParameters (*processor);

    processor->undoManager.clearUndoHistory();
    return 0;
}
