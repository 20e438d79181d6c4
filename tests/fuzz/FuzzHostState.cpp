// Host state as a project file would bring it back: any bytes given to setStateInformation must leave the
// processor working, with every parameter inside its range.

#include "FuzzSupport.h"

#include "product/processor/PluginAudioProcessor.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    brolt2::fuzz::initialiseOnce();

    auto* processor = &brolt2::fuzz::preparedProcessor();

    // Half the inputs are framed as the host would store them ("VC2!", length, text), so the fuzzer
    // reaches the XML reader and the state loader.
    juce::MemoryBlock block;
    if (size > 0 && (data[0] & 1) != 0)
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) (size - 1));
        out.write (data + 1, size - 1);
    }
    else
    {
        block.append (data, size);
    }

    processor->setStateInformation (block.getData(), (int) block.getSize());

    for (auto* p : processor->getParameters())
    {
        const auto v = p->getValue();
        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
            __builtin_trap();
    }

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    juce::MemoryBlock roundTrip;
    processor->getStateInformation (roundTrip);
    return 0;
}
