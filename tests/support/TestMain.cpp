// Test entry point. Every test process gets a fresh, empty home and XDG folders, so nothing a test does
// touches the real user's settings or presets; JUCE's message manager exists for the whole run.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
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

/** A virtual display without a window manager lacks the window-manager atoms that JUCE looks up without
    creating them, and its X11 peers then set and query window properties with atom 0, which is a fatal X
    error. Interning them before JUCE connects, on a connection kept open for the whole run (the server
    forgets atoms when its last client leaves), lets editor tests open real windows. */
void* atomKeeper = nullptr;
void* x11Library = nullptr;

void prepareVirtualDisplay()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    auto* x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));

    if (openDisplay == nullptr || internAtom == nullptr)
        return;

    x11Library = x11;
    atomKeeper = openDisplay (nullptr);

    if (auto* display = atomKeeper)
        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                            "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                            "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                            "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS" })
            internAtom (display, name, 0);
}

// The interface language follows the locale variables: tests expect the English texts whatever the
// machine's own language is (tests of the language choice set these variables themselves).
void useEnglishInterface()
{
    ::setenv ("LC_ALL", "C", 1);
}

/** Closes the connection kept open for the atoms, so leak checkers see nothing left behind. */
void releaseVirtualDisplay()
{
    if (atomKeeper == nullptr || x11Library == nullptr)
        return;

    using CloseDisplay = int (*) (void*);
    if (auto closeDisplay = reinterpret_cast<CloseDisplay> (::dlsym (x11Library, "XCloseDisplay")))
        closeDisplay (atomKeeper);

    atomKeeper = nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    useTemporaryHome();
    useEnglishInterface();
    prepareVirtualDisplay();
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = RUN_ALL_TESTS();
    releaseVirtualDisplay();

    if (std::getenv ("BROLT2_KEEP_HOME") == nullptr)
        juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {})).deleteRecursively();

    return result;
}
