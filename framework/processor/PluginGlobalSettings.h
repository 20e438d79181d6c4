#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** A handle on the settings shared by every plug-in instance in the process.

    The data behind the handles is created by the first handle and released by the last. */
class PluginGlobalSettings
{
public:
    /** The process-wide data: the tree of type "settings" that every handle reads and writes directly. */
    struct InnerData
    {
        InnerData();
        ~InnerData();

        juce::ValueTree globalSettingsTree { "settings" };
    };

    PluginGlobalSettings() = default;

    juce::ValueTree& getTree() { return data->globalSettingsTree; }

private:
    juce::SharedResourcePointer<InnerData> data;
};

} // namespace vm::pluginCore
