#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** Keys of the global settings that several sources share. */
namespace GlobalSettingsIds
{
    static const juce::Identifier settings { "settings" };
    static const juce::Identifier checkForUpdates { "checkForUpdates" };
    static const juce::Identifier lastVersionCheck { "lastVersionCheck" };
    static const juce::Identifier lastChangeLogTime { "lastChangeLogTime" };
    static const juce::Identifier defaultPreset { "defaultPreset" };
}

/** A handle on the preferences shared by every plug-in instance in the process.

    The data behind the handles (InnerData) is created by the first handle, which reads the settings
    file, and destroyed by the last, which writes the tree back and saves the file. Between the two, every
    handle reads and writes the same tree directly, without an undo manager. A value written as a bool or
    a number reads back as text once the file has been read again, so readers convert from text.

    Message thread only: the tree takes no lock. */
class PluginGlobalSettings
{
public:
    /** The process-wide data: the settings file and the tree of type "settings" kept in it. */
    struct InnerData
    {
        InnerData();
        ~InnerData();

        juce::PropertiesFile propertiesFile;
        juce::ValueTree globalSettingsTree { "settings" };

        JUCE_DECLARE_NON_COPYABLE (InnerData)
    };

    PluginGlobalSettings() = default;

    InnerData* operator->() const noexcept { return &data.get(); }
    InnerData& operator*() const noexcept  { return *data; }

    /** The shared tree of type "settings". */
    juce::ValueTree& getTree() const noexcept { return data.get().globalSettingsTree; }

    /** The options of the settings file: "Brolt2.settings" in the user's data folder, "Velmor", "Brolt2". */
    static juce::PropertiesFile::Options getSettingsFileOptions();

private:
    juce::SharedResourcePointer<InnerData> data;
};

} // namespace vm::pluginCore
