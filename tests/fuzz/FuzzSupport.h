#pragma once

// Shared set-up of the fuzz targets: JUCE initialised once for the process, a temporary home so that
// nothing touches the user's files.

#include <JuceHeader.h>

#include <cstdlib>
#include <string>

namespace brolt2::fuzz
{

inline void initialiseOnce()
{
    static const bool done = []
    {
        std::string pattern = "/tmp/brolt2-fuzz-home-XXXXXX";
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

} // namespace brolt2::fuzz
