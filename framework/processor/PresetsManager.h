#pragma once

#include "PresetLocations.h"
#include "framework/controls/PollTimer.h"

#include <atomic>
#include <functional>
#include <memory>

namespace vm::pluginCore
{

class PluginProcessor;

/** Keeper of the current preset: which preset file is current, whether the state was modified since it
    was loaded or saved, and every move of state between the plug-in and preset files, the clipboard and
    the default-preset setting.

    Operations run on the message thread, except setDirty (true), which the processor's parameter listener
    calls on whatever thread changed a parameter. Listeners are always called on the message thread: a
    change made on another thread only raises a flag, which a poll on the message thread turns into the
    call while there are listeners (on the editors' shared poll clock, so that it adds no wake-ups). */
class PresetsManager
{
public:
    /** Told of loaded presets and of changes of the modified flag; always called on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetLoaded (const juce::File&) {}
        virtual void presetDirtyChanged (bool) {}
    };

    /** Keeps both and creates the three preset roots (failures are ignored). */
    PresetsManager (PluginProcessor& processor, PresetLocations locations);
    ~PresetsManager();

    //==============================================================================
    juce::File getCurrentPresetFile() const;

    /** Replaces the current file; no notification, the modified flag untouched. Any thread. */
    void setCurrentPresetFile (const juce::File& file);

    bool isDirty() const noexcept   { return dirty.load(); }

    /** Stores the modified flag; when it changes, listeners hear presetDirtyChanged with the new value (at
        once on the message thread, from the message thread's timer when called on another thread). */
    void setDirty (bool shouldBeDirty);

    bool isLoading() const noexcept { return loading.load(); }

    /** Message thread only. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    //==============================================================================
    /** Applies a preset file. With an undo manager the load is an undo step of its own (its result is the
        undo manager's); without one it applies at once and returns whether the file parsed as XML. A file
        that does not parse changes nothing; XML of another product still becomes the current preset. */
    bool loadPresetFile (const juce::File& file, juce::UndoManager* undoManager);

    /** Loads the init preset as an undo step. */
    bool loadInitPreset();

    /** Writes the preset (the plain state) to the file. Only when the write succeeded does the file become
        current, and then it is either reloaded as an undo step (reloadWithUndo) or marked unmodified.
        A failed write leaves the current preset and the modified flag as they were, reports the failure
        through showError and returns false. */
    bool savePreset (const juce::File& file, bool reloadWithUndo);

    /** Saves over the current preset file when it exists as a file; otherwise does nothing and returns false. */
    bool saveCurrentPreset();

    /** Shows the asynchronous save dialog and saves the chosen file with a reload step. The argument has
        no effect. */
    void savePresetAs (bool unused = false);

    /** The save dialog's result: adds the preset extension where the platform's dialog does not (asking
        again before overwriting a file that then exists), remembers the folder when it lies in the user
        root, and saves with a reload step. An empty file (a cancelled dialog) does nothing. */
    void saveChosenFile (juce::File chosen);

    /** Stores the file as the default preset when it is a valid preset file inside one of the roots. */
    bool setAsDefaultPreset (const juce::File& file);

    void copyStateToClipboard();
    void pasteStateFromClipboard();

    /** Applies preset XML text as a paste does: the plain state, both A/B slots refilled, marked modified.
        Text that does not parse as XML changes nothing; returns whether it parsed. */
    bool applyPastedText (const juce::String& text);

    //==============================================================================
    bool isValidPresetFile (const juce::File& file) const;
    bool isCurrentPresetWritable() const;
    bool isCurrentPresetInUserFolder() const;

    const PresetLocations& getLocations() const noexcept { return locations; }
    juce::File getUserFolder() const;
    juce::File getFactoryFolder() const;
    juce::File getDesignerFolder() const;
    juce::File getInitPresetFile() const;

    /** Whether the folder holds a preset file at any depth, following shortcuts (each folder is searched
        once, so shortcuts that lead back up the tree end the search). Any thread. */
    bool folderContainsPresets (const juce::File& folder) const;
    juce::File getLastSaveFolder() const { return lastSaveFolder; }

    /** The start folder of the next save dialog. */
    juce::File getSaveDialogStartFolder() const;


    /** Parses preset or pasted text; non-finite numbers are dealt with by the state loader. */
    static std::unique_ptr<juce::XmlElement> parsePresetText (const juce::String& text);

    /** Writes XML as a whole file in the default text format, through a hidden temporary file beside the
        target that is then moved into place: a failed or interrupted write leaves the target as it was, and a
        temporary file left behind never reads as a preset. Without replaceExisting an existing file (also one
        that appears meanwhile) is kept and the write fails. Fails, with a reason in `error`, when no file is
        given, a folder has its name, it is read-only or its folder is missing. Every preset file the plug-in
        writes goes through here; any thread. */
    static bool writeXmlFile (const juce::XmlElement& xml, const juce::File& file, bool replaceExisting,
                              juce::String& error);

    //==============================================================================
    /** Shows a failure to the user (title, message). By default an asynchronous alert window. */
    std::function<void (const juce::String&, const juce::String&)> showError;

    /** Asks whether an existing file may be replaced and calls back with the answer. By default an
        asynchronous OK/Cancel box. */
    std::function<void (const juce::File&, std::function<void (bool)>)> confirmOverwrite;

private:
    void pollDirtyFlag();
    void notifyDirtyChanged (bool newValue);
    bool writePresetFile (const juce::File& file, juce::String& error);

    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::ListenerList<Listener> listeners;
    /** Made with the first listener and dropped with the last: the editors' poll clock lives on the message
        thread, while the manager may be made on any thread and live without an editor. */
    std::unique_ptr<PollTimer> dirtyPoll;
    PluginProcessor& processor;
    PresetLocations locations;

    mutable juce::SpinLock currentFileLock;
    juce::String currentPresetPath;

    std::atomic<bool> dirty { false };
    juce::File lastSaveFolder;
    std::atomic<bool> loading { false };

    std::atomic<bool> dirtyNotificationPending { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetsManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsManager)
};

} // namespace vm::pluginCore
