// Test entry point. Every test process gets fresh, empty data folders of its own, so nothing a test does
// touches the real user's settings or presets, and test processes running side by side never share a
// settings file; JUCE's message manager exists for the whole run.

#include "support/ForeignWindows.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/VirtualDisplay.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace
{
void setVariable (const char* name, const std::string& value)
{
    vm::test::ScopedEnvironmentVariable::set (name, value);
}

/** A new, empty folder of its own for this process. */
juce::File makeTemporaryFolder()
{
   #if JUCE_WINDOWS
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("brolt2-test-home-" + juce::Uuid().toString());
    return folder.createDirectory() ? folder : juce::File();
   #else
    std::string pattern = "/tmp/brolt2-test-home-XXXXXX";
    return ::mkdtemp (pattern.data()) != nullptr ? juce::File (pattern) : juce::File();
   #endif
}

/** Points the data folders at a fresh temporary home: HOME and the XDG folders on Linux; on Windows the
    user's and the all-users application data folders, which the Wine prefix of scripts/test-windows.sh
    takes from the variables BROLT2_TEST_APPDATA and BROLT2_TEST_PROGRAMDATA. Returns the home, or no
    folder when it cannot be made or the system's shell folders do not follow it. */
juce::File useTemporaryHome()
{
    const auto home = makeTemporaryFolder();
    if (home == juce::File())
        return {};

    const auto path = home.getFullPathName().toStdString();
    setVariable ("HOME", path);
    // The folders exist, as on a desktop that has been used.
    for (const auto& [variable, folder] : { std::pair ("XDG_CONFIG_HOME", ".config"), std::pair ("XDG_DATA_HOME", ".local/share") })
    {
        const auto made = home.getChildFile (folder);
        made.createDirectory();
        setVariable (variable, made.getFullPathName().toStdString());
    }

   #if JUCE_WINDOWS
    const auto appData = home.getChildFile ("AppData");
    const auto programData = home.getChildFile ("ProgramData");
    appData.createDirectory();
    programData.createDirectory();
    setVariable ("BROLT2_TEST_APPDATA", appData.getFullPathName().toStdString());
    setVariable ("BROLT2_TEST_PROGRAMDATA", programData.getFullPathName().toStdString());

    if (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory) != appData
        || juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory) != programData)
    {
        home.deleteRecursively();
        return {};
    }
   #endif

    return home;
}

// The interface language follows the locale variables: tests expect the English texts whatever the
// machine's own language is (tests of the language choice set these variables themselves).
void useEnglishInterface()
{
    setVariable ("LC_ALL", "C");
}

// Windows: the foreground window, the window under a point and the keyboard's state are the desktop's, and
// test processes run side by side: each gets a desktop of its own (its windows still show on the one
// display), so no test's window covers or takes the foreground from another's.
void useDesktopOfItsOwn()
{
   #if JUCE_WINDOWS
    const auto name = vm::test::ForeignWindows::desktopNameFor ((juce::uint32) GetCurrentProcessId());
    if (auto* desktop = CreateDesktopW (name.toWideCharPointer(), nullptr, nullptr, 0, GENERIC_ALL, nullptr))
        SetThreadDesktop (desktop);
   #endif
}

/** The process that ForeignWindows (support/ForeignWindows.h) starts from this executable: two windows of
    its own on the given desktop (Windows; the test process's, so that they can hold its windows and be in
    front of them), their native handles printed on one line, then a message loop until it is ended, or
    after two minutes should its test process be gone. */
int runForeignWindows ([[maybe_unused]] const char* desktopName)
{
   #if JUCE_WINDOWS
    if (auto* desktop = OpenDesktopA (desktopName, 0, FALSE, GENERIC_ALL))
        SetThreadDesktop (desktop);
   #endif

    brolt2::test::VirtualDisplay virtualDisplay;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Near the top of the screen, where Wine hands a desktop of its own the mouse events that tests send its
    // windows (farther down it did not); the holder is large enough for an editor.
    juce::Component holder, other;
    holder.setBounds (100, 100, 1200, 800);
    other.setBounds (1400, 100, 600, 400);

    for (auto* window : { &holder, &other })
    {
        window->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        window->setVisible (true);
    }

    std::cout << (juce::pointer_sized_uint) holder.getWindowHandle() << ' '
              << (juce::pointer_sized_uint) other.getWindowHandle() << std::endl;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (120000);
    return 0;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc == 3 && std::string (argv[1]) == vm::test::ForeignWindows::processOption)
        return runForeignWindows (argv[2]);

    testing::InitGoogleTest (&argc, argv);

    juce::File home;
    if (std::getenv ("BROLT2_KEEP_HOME") == nullptr && ! testing::GTEST_FLAG (list_tests))
    {
        home = useTemporaryHome();

        if (home == juce::File())
        {
            std::cerr << "No temporary data folders for the tests: "
                     #if JUCE_WINDOWS
                         "the shell folders AppData and Common AppData must follow BROLT2_TEST_APPDATA and "
                         "BROLT2_TEST_PROGRAMDATA (run the tests through scripts/test-windows.sh, whose Wine "
                         "prefix does so)."
                     #else
                         "a folder in /tmp could not be made."
                     #endif
                      << std::endl;
            return 1;
        }
    }

    useEnglishInterface();
    useDesktopOfItsOwn();
    brolt2::test::VirtualDisplay virtualDisplay;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = RUN_ALL_TESTS();
    virtualDisplay.release();

    if (home != juce::File())
        home.deleteRecursively();

    return result;
}
