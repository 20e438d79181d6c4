#pragma once

// Shared set-up of the fuzz targets: JUCE initialised once for the process, a temporary home so that
// nothing touches the user's files, and the checks every target makes after an input.

#include <JuceHeader.h>

#include "product/processor/PluginAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

// libFuzzer's entry point, defined once by each target.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace brolt2::fuzz
{

inline void initialiseOnce()
{
    static const bool done = []
    {
        // In memory where the system offers it: every input writes and reads files, and a disk's file
        // system costs more per file than the reading under test.
        std::string pattern = ::access ("/dev/shm", W_OK) == 0 ? "/dev/shm/brolt2-fuzz-home-XXXXXX"
                                                              : "/tmp/brolt2-fuzz-home-XXXXXX";
        if (::mkdtemp (pattern.data()) != nullptr)
        {
            ::setenv ("HOME", pattern.c_str(), 1);
            ::setenv ("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
            ::setenv ("XDG_DATA_HOME", (pattern + "/.local/share").c_str(), 1);
        }
        // Kept for the life of the process: tearing JUCE down from exit handlers races its own statics.
        static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
        (void) juceInitialiser;
        return true;
    }();
    (void) done;
}

/** Replaces the file's content with the input bytes exactly; traps when that fails (the harness is broken). */
inline void writeInputFile (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data, size))
    {
        // An empty input leaves an empty file (replaceWithData deletes the file for no data).
        if (size != 0 || ! file.create())
            __builtin_trap();
    }
}

/** Every parameter must stay inside its range whatever was read. */
/** One prepared processor for the whole fuzzing run (kept alive with the process, like JUCE). */
inline vm::Brolt2::PluginAudioProcessor& preparedProcessor()
{
    static auto* processor = []
    {
        auto* p = new vm::Brolt2::PluginAudioProcessor();
        p->initialise();
        p->setPlayConfigDetails (2, 2, 48000.0, 64);
        p->prepareToPlay (48000.0, 64);
        // Failures are reported through the manager's error callback, never as a window here.
        p->presetsManager.showError = [] (const juce::String&, const juce::String&) {};
        return p;
    }();
    return *processor;
}

inline void checkParameters (juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        const auto v = p->getValue();
        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
            __builtin_trap();
    }
}

/** One block of silence through the processor: the state read must leave it able to process. */
inline void processOneBlock (juce::AudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                __builtin_trap();
}

} // namespace brolt2::fuzz
