#pragma once

#include "PresetLocations.h"

#include <atomic>

namespace vm::pluginCore
{

class PluginProcessor;

/** The current preset file, its modified flag, the preset folders, load and save. */
class PresetsManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetLoaded (const juce::File&) {}
        virtual void presetDirtyChanged (bool) {}
    };

    PresetsManager (PluginProcessor& processor, PresetLocations locations);

    void addListener (Listener* l)    { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    bool isLoading() const noexcept { return loading.load(); }
    bool isDirty() const noexcept   { return dirty.load(); }

    /** Sets the modified flag; listeners hear only of a change. */
    void setDirty (bool shouldBeDirty);

    /** Loads the default preset named in the global settings, without an undo step. */
    void loadDefaultPreset();

    const PresetLocations& getLocations() const noexcept { return locations; }

private:
    PluginProcessor& processor;
    PresetLocations locations;
    std::atomic<bool> loading { false }, dirty { false };
    juce::ListenerList<Listener> listeners;
};

} // namespace vm::pluginCore
