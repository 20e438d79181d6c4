#pragma once

#include <JuceHeader.h>

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** Brings the first edition's presets over: a background thread, behind a modal progress window, that
    converts every first-edition preset below the old folder and writes it under the same relative path
    into the new folder.

    A converted preset is built in memory and written whole through a temporary file, so a stop or a failed
    write never leaves an empty or partial preset; a file that exists in the new folder is never replaced,
    also one that appears while the thread runs. A source that cannot be read as a first-edition preset gets
    an empty file in its place, so it is not offered again. The thread touches only files and its progress
    value; it checks before each file whether it should stop. Destroying the converter stops the thread,
    waiting up to 1000 ms. */
class BroltPresetConverter : public juce::ThreadWithProgressWindow,
                             public juce::ChangeBroadcaster
{
public:
    BroltPresetConverter (PluginAudioProcessor& processor, const juce::File& oldFolder, const juce::File& newFolder,
                          const juce::String& presetExtension);
    ~BroltPresetConverter() override;

    /** Shows the modal progress window and starts the conversion (launchThread). */
    void launch();

    /** Converts every first-edition preset still without a counterpart in the new folder. */
    void run() override;

    /** Tells the listeners that the conversion has ended (asynchronously, on the message thread). */
    void threadComplete (bool userPressedCancel) override;

    /** Rewrites one first-edition preset tree (root "Brolt", "PARAMS" with one attribute per parameter) in
        place into this edition's preset form (root named after this plug-in, "PARAMS" with "PARAM"
        children), mapping the parameters that changed. Any thread. */
    void convertPresetXml (juce::XmlElement& root) const;

    /** The first edition's name, as its preset files' root tag. */
    static constexpr const char* firstEditionName = "Brolt";

private:
    /** Converts one source file into its counterpart in the new folder. */
    void convertFile (const juce::File& source, const juce::File& target) const;

    /** JUCE's progress bar runs a 30 ms timer whenever it is marked visible, shown on screen or not: it is
        marked visible only while the window is launched, so that an editor holding a converter that never
        runs does not wake the process 33 times a second. */
    void setProgressBarVisible (bool shouldBeVisible);

    PluginAudioProcessor& processor;
    juce::File oldFolder, newFolder;
    juce::String presetExtension;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BroltPresetConverter)
};

} // namespace vm::Brolt2
