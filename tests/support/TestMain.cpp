// Test entry point. Every test process gets a fresh, empty home and XDG folders, so nothing a test does
// touches the real user's settings or presets; JUCE's message manager exists for the whole run.

#include "support/VirtualDisplay.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
void useTemporaryHome()
{
    if (std::getenv ("BROLT2_KEEP_HOME") != nullptr)
        return;

    std::string pattern = "/tmp/brolt2-test-home-XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
        return;

    const auto config = pattern + "/.config";
    const auto data = pattern + "/.local/share";
    ::setenv ("HOME", pattern.c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv ("XDG_DATA_HOME", data.c_str(), 1);
}

// The interface language follows the locale variables: tests expect the English texts whatever the
// machine's own language is (tests of the language choice set these variables themselves).
void useEnglishInterface()
{
    ::setenv ("LC_ALL", "C", 1);
}

} // namespace

int main (int argc, char** argv)
{
    useTemporaryHome();
    useEnglishInterface();
    brolt2::test::VirtualDisplay virtualDisplay;
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = RUN_ALL_TESTS();
    virtualDisplay.release();

    if (std::getenv ("BROLT2_KEEP_HOME") == nullptr)
        juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {})).deleteRecursively();

    return result;
}
