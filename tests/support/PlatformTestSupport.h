#pragma once

// What tests need from the system beside JUCE: shortcuts, who file permissions bind, held keys.
// Tests state each platform's expectation through onPlatform.

#include <JuceHeader.h>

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

/** The name a shortcut made by makeShortcut at a place of this name gets: the name itself on Linux, the
    name followed by ".lnk" on Windows (unless it ends so already). */
juce::File shortcutFileFor (const juce::File& place);

/** Makes a shortcut that leads to `target`, which need not exist: a symbolic link on Linux; on Windows a
    shell link saved through IShellLinkW and IPersistFile. Returns the shortcut file (shortcutFileFor
    `place`), or no file when it could not be made. */
juce::File makeShortcut (const juce::File& place, const juce::File& target);

/** Whether file permissions bind this process: not for the superuser on Linux, who may write anywhere.
    On Windows a read-only file is refused by the file functions JUCE calls whoever asks. */
bool filePermissionsBind();

/** Presses or releases the Up or Down arrow key in the system's keyboard state (Windows: SendInput, which
    GetAsyncKeyState then reports). False where the system's key state cannot be driven from a test. */
bool setArrowKeyHeld (bool upKey, bool held);

} // namespace vm::test
