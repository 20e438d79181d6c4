#pragma once

// What tests need from the system beside JUCE: shortcuts, who file permissions bind, held keys.
// Tests state each platform's expectation through onPlatform.

#include <juce_gui_basics/juce_gui_basics.h>

namespace vm::test
{

/** The Linux value on Linux, the Windows value on Windows: one table of cases states both expectations
    where a rule differs by platform. */
template <typename Value>
Value onPlatform ([[maybe_unused]] Value linuxValue, [[maybe_unused]] Value windowsValue)
{
   #if JUCE_WINDOWS
    return windowsValue;
   #else
    return linuxValue;
   #endif
}

/** True in the Windows build: for a check that only one platform can make. */
inline constexpr bool onWindows =
   #if JUCE_WINDOWS
    true;
   #else
    false;
   #endif

/** The environment variables the test main points the user's and the all-users data folders at: the XDG
    folders on Linux; on Windows the variables that the shell folders AppData and Common AppData of the test
    Wine prefix are made of (scripts/test-windows.sh). */
inline const char* userDataFolderVariable()   { return onPlatform ("XDG_CONFIG_HOME", "BROLT2_TEST_APPDATA"); }
inline const char* commonDataFolderVariable() { return onPlatform ("XDG_DATA_HOME", "BROLT2_TEST_PROGRAMDATA"); }

/** The name a shortcut made by makeShortcut at a place of this name gets: the name itself on Linux, the
    name followed by ".lnk" on Windows (unless it ends so already). */
juce::File shortcutFileFor (const juce::File& place);

/** Makes a shortcut that leads to `target`, which need not exist: a symbolic link on Linux; on Windows a
    shell link saved through IShellLinkW and IPersistFile. Returns the shortcut file (shortcutFileFor
    `place`), or no file when it could not be made. */
juce::File makeShortcut (const juce::File& place, const juce::File& target);

/** Makes a folder link at `place` that leads to the folder `target`, as the system's own tools do: a
    symbolic link on Linux; on Windows a directory symbolic link (under Wine, whose CreateSymbolicLinkW makes
    nothing, a Unix symbolic link, which Wine shows as one). Returns the link, or no file when it could
    not be made. */
juce::File makeFolderLink (const juce::File& place, const juce::File& target);

/** Whether file permissions bind this process: not for the superuser on Linux, who may write anywhere.
    On Windows a read-only file is refused by the file functions JUCE calls whoever asks. */
bool filePermissionsBind();

/** Makes the window of a component the active one, as the host's window is while the user works in it.
    Windows: the foreground window (each test process has a desktop of its own, see the test main, so no
    other test's window competes). Linux: nothing, since taking the focus on the one virtual display that
    the test processes share would close the others' menus; without a window manager no window is active
    and the process counts as in front. */
void makeActiveWindow (juce::Component& c);

/** Makes a native window the foreground one while the object lives, as the user does by clicking into it.
    Windows: SetForegroundWindow. Linux: the window is named active on a window of this process that the
    foreground check reads instead of the root window (ForegroundProcessCheck), since making it active on
    the one virtual display that the test processes share would close the others' menus. */
class ScopedForegroundWindow
{
public:
    ScopedForegroundWindow();
    ~ScopedForegroundWindow();

    /** Makes the window the foreground one; false when the window system did not. */
    bool set (void* nativeWindow);

private:
    std::unique_ptr<juce::Component> holder;

    JUCE_DECLARE_NON_COPYABLE (ScopedForegroundWindow)
};

/** This process's id. */
juce::uint32 thisProcessId();

/** True when this Windows program runs under Wine rather than Windows. */
bool runsUnderWine();

/** Presses or releases the Up or Down arrow key in the system's keyboard state (Windows: SendInput, which
    GetAsyncKeyState then reports). False where the system's key state cannot be driven from a test. */
bool setArrowKeyHeld (bool upKey, bool held);

} // namespace vm::test
