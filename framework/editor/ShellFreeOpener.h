#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** Shows a file or folder in the system's file browser without going through a shell.

    On Linux the desktop's opener ("xdg-open") is started as a process whose only argument is the path, so
    no character of a file name (quotes, ";", "$(...)") can ever be read as a command; a file is shown by
    opening the folder that holds it, a folder by opening it. Other platforms use JUCE's reveal, which
    selects the item in Explorer or Finder. Message thread; returns at once, never waits for the browser. */
class ShellFreeOpener
{
public:
    /** Shows `target`. False when it does not exist or the opener could not be started. */
    static bool reveal (const juce::File& target);

    /** The opener's command line for `target` on Linux: the program, then the path as one argument. */
    static juce::StringArray getRevealCommand (const juce::File& target);

    /** Starts `command` (program then arguments, no shell) and lets it run on its own; finished processes
        are collected on later calls so none is left behind as a zombie. False when it could not start. */
    static bool startProcess (const juce::StringArray& command);
};

} // namespace vm::pluginCore
