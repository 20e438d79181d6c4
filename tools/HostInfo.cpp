// Loads a VST3 bundle the way a host does and prints what the host sees.
// Usage: brolt2-host <path to .vst3>

#include <JuceHeader.h>

#include <cmath>
#include <iostream>

namespace
{
// Counts what the plug-in itself declares, leaving out the bypass parameter (hence the printed
// "plus Bypass") and any parameter whose name, read to at most 64 characters, starts with "MIDI CC
// ".
int countOwnParameters (juce::AudioPluginInstance& instance)
{
    int count = 0;
    for (auto* p : instance.getParameters())
    {
        const auto name = p->getName (64);
        // The VST3 wrapper adds hidden MIDI-controller parameters for the host's MIDI mapping.
        if (! name.startsWith ("MIDI CC ") && p != instance.getBypassParameter())
            ++count;
    }
    return count;
}

// Returns 1 when the bundle holds no VST3 type or the instance cannot be created, 2 when any
// processed sample is NaN or infinite, and 0 otherwise.
int run (const juce::String& bundlePath)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> descriptions;
    juce::VST3PluginFormat vst3;
    vst3.findAllTypesForFile (descriptions, bundlePath);

    if (descriptions.isEmpty())
    {
        std::cerr << "No VST3 plug-in found in " << bundlePath << "\n";
        return 1;
    }

    // Only the first type found in the bundle is loaded and described.
    const auto& description = *descriptions[0];
    juce::String error;
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    auto instance = formats.createPluginInstance (description, rate, block, error);

    if (instance == nullptr)
    {
        std::cerr << "Could not load: " << error << "\n";
        return 1;
    }

    instance->prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    double inEnergy = 0.0, outEnergy = 0.0, peak = 0.0;
    bool finite = true;
    int sampleIndex = 0;

    // Runs whole blocks until at least one second is covered: 48000 / 512 is 93.75, so 94 blocks
    // (done = 0, 512, … 47616) and 48128 samples.
    for (int done = 0; done < (int) rate; done += block)
    {
        for (int i = 0; i < block; ++i, ++sampleIndex)
        {
            // sampleIndex keeps counting across blocks, so the sine runs on without a jump at each
            // block boundary; amplitude 0.5 is the -6 dBFS of the printed line.
            const auto x = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * sampleIndex / rate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
            // Counts both channels' energy, matching outEnergy, which is also summed over both
            // channels.
            inEnergy += 2.0 * x * x;
        }

        // Processes in place: after this call the buffer holds the plug-in's output, which the
        // loop below reads.
        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const auto y = buffer.getSample (ch, i);
                // Once any sample is non-finite the flag stays false for the rest of the run.
                finite = finite && std::isfinite (y);
                outEnergy += (double) y * y;
                peak = std::max (peak, (double) std::abs (y));
            }
    }

    // The plug-in reports its latency through the host's message thread: let those messages arrive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    // Energy in dB, floored at 1e-30 (-300 dB) so that silence never reaches log10 (0); an output
    // at half the input's amplitude has a quarter of its energy, which prints as -6.02.
    const auto db = [] (double e) { return 10.0 * std::log10 (std::max (e, 1e-30)); };

    std::cout << "Name:       " << description.name << "\n"
              << "Vendor:     " << description.manufacturerName << "\n"
              << "Version:    " << description.version << "\n"
              << "Category:   " << description.category << (description.isInstrument ? " (instrument)" : " (effect)") << "\n"
              << "Parameters: " << countOwnParameters (*instance) << " (plus Bypass)\n"
              << "Latency:    " << instance->getLatencySamples() << " samples\n"
              << "One second of a 440 Hz sine at -6 dBFS, stereo, 48 kHz, 512-sample blocks:\n"
              << "  output level " << juce::String (db (outEnergy) - db (inEnergy), 2) << " dB relative to input, peak "
              << juce::String (peak, 3) << ", " << (finite ? "all samples finite" : "NON-FINITE SAMPLES") << "\n";

    instance->releaseResources();
    return finite ? 0 : 2;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: brolt2-host <path to .vst3 bundle>\n";
        return 64;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    return run (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getFullPathName());
}
