// Test entry point. Every test process gets a fresh, empty home and XDG folders, so nothing a test does
// touches the real user's settings or presets; JUCE's message manager exists for the whole run.

#include "support/VirtualDisplay.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
void setVariable (const char* name, const std::string& value)
{
   #if JUCE_WINDOWS
    ::_putenv_s (name, value.c_str());
   #else
    ::setenv (name, value.c_str(), 1);
   #endif
}

/** A new, empty folder of its own for this process. (On Windows the settings live in the shell folders of
    the Wine prefix, which the test run makes afresh in a temporary folder.) */
std::string makeTemporaryFolder()
{
   #if JUCE_WINDOWS
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("brolt2-test-home-" + juce::Uuid().toString());
    return folder.createDirectory() ? folder.getFullPathName().toStdString() : std::string();
   #else
    std::string pattern = "/tmp/brolt2-test-home-XXXXXX";
    return ::mkdtemp (pattern.data()) != nullptr ? pattern : std::string();
   #endif
}

void useTemporaryHome()
{
    if (std::getenv ("BROLT2_KEEP_HOME") != nullptr)
        return;

    const auto home = makeTemporaryFolder();
    if (home.empty())
        return;

    setVariable ("HOME", home);
    setVariable ("XDG_CONFIG_HOME", home + "/.config");
    setVariable ("XDG_DATA_HOME", home + "/.local/share");
}

// The interface language follows the locale variables: tests expect the English texts whatever the
// machine's own language is (tests of the language choice set these variables themselves).
void useEnglishInterface()
{
    setVariable ("LC_ALL", "C");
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
