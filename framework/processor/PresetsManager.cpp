#include "PresetsManager.h"

#include "SafeXml.h"

#include "DataFolders.h"

#include "LoadPresetFileAction.h"
#include "PluginProcessor.h"
#include "PresetFileReference.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <unistd.h>
#endif

namespace vm::pluginCore
{

namespace
{
    juce::File folderFromPath (const juce::String& path)
    {
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            return {};

        return juce::File (path);
    }

    /** Raises an atomic flag for the lifetime of a scope, also when the scope is left by an exception. */
    struct ScopedFlag
    {
        explicit ScopedFlag (std::atomic<bool>& f) : flag (f) { flag.store (true); }
        ~ScopedFlag() { flag.store (false); }
        std::atomic<bool>& flag;
    };

    constexpr int dirtyNotificationIntervalMs = 30;

    /** Gives a file a new name unless a file of that name exists; never replaces one, even one that appears
        meanwhile. */
    bool moveFileWithoutReplacing (const juce::File& from, const juce::File& to)
    {
       #if JUCE_WINDOWS
        // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
        return MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(),
                            MOVEFILE_WRITE_THROUGH) != 0;
       #else
        // A new hard link fails when the name is taken.
        if (::link (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0)
        {
            (void) from.deleteFile();
            return true;
        }

        // Volumes without hard links: the check and the move are then two steps.
        if ((errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS) && ! to.exists())
            return from.moveFileTo (to);

        return false;
       #endif
    }
}

PresetsManager::PresetsManager (PluginProcessor& p, PresetLocations l)
    : processor (p), locations (std::move (l))
{
    for (const auto& root : { locations.factoryFolder, locations.userFolder, locations.designerFolder })
    {
        const auto folder = folderFromPath (root);
        if (folder != juce::File())
            folder.createDirectory();
    }

    showError = [] (const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    };

    confirmOverwrite = [] (const juce::File& file, std::function<void (bool)> answer)
    {
        const auto message = TRANS ("A file called %file% already exists. Do you want to replace it?")
                                 .replace ("%file%", file.getFileName());

        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, TRANS ("Save preset"), message,
                                            TRANS ("Replace"), TRANS ("Cancel"), nullptr,
                                            juce::ModalCallbackFunction::create ([answer] (int result)
                                                                                 { answer (result != 0); }));
    };
}

PresetsManager::~PresetsManager()
{
    dirtyPoll.reset();
    masterReference.clear();
}

//==============================================================================
juce::File PresetsManager::getCurrentPresetFile() const
{
    juce::String path;
    {
        const juce::SpinLock::ScopedLockType lock (currentFileLock);
        path = currentPresetPath;
    }
    return folderFromPath (path);
}

void PresetsManager::setCurrentPresetFile (const juce::File& file)
{
    auto path = file.getFullPathName();
    const juce::SpinLock::ScopedLockType lock (currentFileLock);
    std::swap (currentPresetPath, path);
}

void PresetsManager::setDirty (bool shouldBeDirty)
{
    if (dirty.exchange (shouldBeDirty) == shouldBeDirty)
        return;

    // The message thread's id is read without the toolkit's lock (existsAndIsCurrentThread takes a mutex),
    // since this may run on the audio thread; the id is set before any audio runs.
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager != nullptr && messageManager->getCurrentMessageThread() == juce::Thread::getCurrentThreadId())
    {
        dirtyNotificationPending.store (false);
        notifyDirtyChanged (shouldBeDirty);
    }
    else
    {
        // Possibly the audio thread: only raise a flag, the message thread's timer tells the listeners.
        dirtyNotificationPending.store (true);
    }
}

void PresetsManager::notifyDirtyChanged (bool newValue)
{
    listeners.call ([newValue] (Listener& l) { l.presetDirtyChanged (newValue); });
}

void PresetsManager::pollDirtyFlag()
{
    if (dirtyNotificationPending.exchange (false))
        notifyDirtyChanged (dirty.load());
}

void PresetsManager::addListener (Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    listeners.add (listener);

    if (dirtyPoll == nullptr)
    {
        dirtyPoll = std::make_unique<PollTimer> ([this] { pollDirtyFlag(); });
        dirtyPoll->startTimer (dirtyNotificationIntervalMs);
    }
}

void PresetsManager::removeListener (Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    listeners.remove (listener);

    if (listeners.isEmpty())
        dirtyPoll.reset();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PresetsManager::parsePresetText (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    // Parsed from the text alone (no input source, so no external entity or DTD is ever opened), after
    // malformed UTF-8 has been replaced.
    return SafeXml::parse (text);
}

bool PresetsManager::loadPresetFile (const juce::File& file, juce::UndoManager* undoManager)
{
    if (undoManager != nullptr)
    {
        // The saved state is taken first: taking it flushes earlier parameter edits into the parameter tree
        // as undoable changes, which belong to the edits' own step and not to this load.
        auto stateBeforeLoad = processor.createStateXml (true);

        undoManager->beginNewTransaction();
        return undoManager->perform (new LoadPresetFileAction (processor, *this, file, getCurrentPresetFile(),
                                                               std::move (stateBeforeLoad)));
    }

    const ScopedFlag loadingFlag (loading);

    juce::String text;
    auto xml = SafeXml::loadTextFile (file, text) ? parsePresetText (text) : nullptr;
    if (xml == nullptr)
        return false;

    setCurrentPresetFile (file);
    processor.loadStateFromXml (*xml, false);
    setDirty (false);
    listeners.call ([&file] (Listener& l) { l.presetLoaded (file); });
    return true;
}

bool PresetsManager::loadInitPreset()
{
    return loadPresetFile (folderFromPath (locations.initPresetFile), &processor.undoManager);
}

//==============================================================================
namespace
{
    /** Why the file cannot be written, or an empty text when it may be. */
    juce::String findWriteProblem (const juce::File& file)
    {
        if (file == juce::File())
            return TRANS ("No file was given.");

        if (file.isDirectory())
            return TRANS ("A folder of that name exists.");

        if (file.existsAsFile() && ! file.hasWriteAccess())
            return TRANS ("The file is read-only.");

        if (! file.getParentDirectory().isDirectory())
            return TRANS ("The folder does not exist.");

        return {};
    }

    /** A hidden file beside the target that does not exist yet, named after it but ending in ".tmp". A
        Random of its own, since this may run on another thread than the message thread. */
    juce::File makeTemporaryFileBeside (const juce::File& target)
    {
        juce::Random random;

        for (;;)
        {
            const auto name = "." + target.getFileName() + "." + juce::String::toHexString (random.nextInt()) + ".tmp";
            const auto temp = target.getSiblingFile (name);
            if (! temp.exists())
                return temp;
        }
    }
} // namespace

bool PresetsManager::writeXmlFile (const juce::XmlElement& xml, const juce::File& file, bool replaceExisting,
                                   juce::String& error)
{
    error = findWriteProblem (file);
    if (error.isNotEmpty())
        return false;

    // Written beside the target and moved over it, so a failed write never leaves a half-written file.
    // The temporary file is hidden and does not end with the target's extension, so one left behind by an
    // interrupted save is never taken for a preset.
    juce::TemporaryFile temp (file, makeTemporaryFileBeside (file));
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
        {
            error = out.getStatus().getErrorMessage();
            if (error.isEmpty())
                error = TRANS ("The folder is not writable.");
            return false;
        }

        xml.writeTo (out, {});
        out.flush();

        if (out.getStatus().failed())
        {
            error = out.getStatus().getErrorMessage();
            return false;
        }

        // The stream reports a short write (a full disk, a size limit) as success: the size tells.
        if (temp.getFile().getSize() != out.getPosition())
        {
            error = TRANS ("The file could not be written completely.");
            return false;
        }
    }

    if (replaceExisting ? ! temp.overwriteTargetFileWithTemporary() : ! moveFileWithoutReplacing (temp.getFile(), file))
    {
        error = TRANS ("The file could not be replaced.");
        return false;
    }

    return true;
}

bool PresetsManager::writePresetFile (const juce::File& file, juce::String& error)
{
    // Checked before the state is taken, so a save that cannot succeed leaves the parameters untouched.
    error = findWriteProblem (file);
    if (error.isNotEmpty())
        return false;

    const auto xml = processor.createStateXml (false);
    return writeXmlFile (*xml, file, true, error);
}

bool PresetsManager::savePreset (const juce::File& file, bool reloadWithUndo)
{
    juce::String error;
    if (! writePresetFile (file, error))
    {
        if (showError)
            showError (TRANS ("The preset was not saved"),
                       TRANS ("The preset could not be written to %file%.").replace ("%file%", file.getFullPathName())
                           + (error.isNotEmpty() ? "\n" + error : juce::String()));
        return false;
    }

    setCurrentPresetFile (file);

    if (reloadWithUndo)
        loadPresetFile (file, &processor.undoManager);
    else
        setDirty (false);

    return true;
}

bool PresetsManager::saveCurrentPreset()
{
    const auto file = getCurrentPresetFile();
    if (file == juce::File() || ! file.existsAsFile())
        return false;

    return savePreset (file, false);
}

juce::File PresetsManager::getUserFolder() const
{
    return folderFromPath (locations.userFolder);
}

juce::File PresetsManager::getFactoryFolder() const   { return folderFromPath (locations.factoryFolder); }
juce::File PresetsManager::getDesignerFolder() const  { return folderFromPath (locations.designerFolder); }
juce::File PresetsManager::getInitPresetFile() const  { return folderFromPath (locations.initPresetFile); }

bool PresetsManager::folderContainsPresets (const juce::File& folder) const
{
    if (folder == juce::File())
        return false;

    return folderContainsMatchingFile (folder, juce::File::findFiles, true, "*" + locations.fileExtension);
}

juce::File PresetsManager::getSaveDialogStartFolder() const
{
    if (lastSaveFolder != juce::File() && lastSaveFolder.isDirectory())
        return lastSaveFolder;

    if (isCurrentPresetInUserFolder())
        return getCurrentPresetFile().getParentDirectory();

    return getUserFolder();
}

void PresetsManager::savePresetAs (bool)
{
    fileChooser = std::make_unique<juce::FileChooser> (TRANS ("save..."), getSaveDialogStartFolder(),
                                                       "*" + locations.fileExtension, true);

    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::warnAboutOverwriting;

    juce::WeakReference<PresetsManager> weakThis (this);
    fileChooser->launchAsync (flags, [weakThis] (const juce::FileChooser& chooser)
                              {
                                  if (auto* self = weakThis.get())
                                      self->saveChosenFile (chooser.getResult());
                              });
}

void PresetsManager::saveChosenFile (juce::File chosen)
{
    if (chosen == juce::File())
        return;

    auto save = [this] (const juce::File& file)
    {
        const auto userFolder = getUserFolder();
        if (userFolder != juce::File() && file.isAChildOf (userFolder))
            lastSaveFolder = file.getParentDirectory();

        savePreset (file, true);
    };

   #if ! JUCE_MAC
    // The dialog may return a name without the preset extension: Linux's return the name as typed, and
    // Windows' adds its default extension only where the name has none of a registered type (a typed
    // "Bass.txt" stays so). The presets menu lists only files with the extension, so add it (a name such as
    // "Lead 2.0" has a dot but not the extension), and since the dialog only checked the name without it,
    // ask again before replacing an existing file.
    if (! chosen.getFileName().endsWithIgnoreCase (locations.fileExtension))
    {
        chosen = chosen.getSiblingFile (chosen.getFileName() + locations.fileExtension);

        if (chosen.exists() && confirmOverwrite)
        {
            juce::WeakReference<PresetsManager> weakThis (this);
            confirmOverwrite (chosen, [weakThis, chosen, save] (bool replace)
                              {
                                  if (replace && weakThis.get() != nullptr)
                                      save (chosen);
                              });
            return;
        }
    }
   #endif

    save (chosen);
}

//==============================================================================
bool PresetsManager::setAsDefaultPreset (const juce::File& file)
{
    if (! isValidPresetFile (file))
        return false;

    const PresetFileReference reference (*this, file);
    if (reference.getFile() != file)
        return false;

    processor.storeDefaultPreset (file);
    return true;
}

void PresetsManager::copyStateToClipboard()
{
    if (auto xml = processor.createStateXml (false))
        juce::SystemClipboard::copyTextToClipboard (xml->toString());
}

void PresetsManager::pasteStateFromClipboard()
{
    applyPastedText (juce::SystemClipboard::getTextFromClipboard());
}

bool PresetsManager::applyPastedText (const juce::String& text)
{
    auto xml = parsePresetText (text);
    if (xml == nullptr)
        return false;

    processor.loadStateFromXml (*xml, false);
    processor.resetABStates();
    setDirty (true);
    return true;
}

//==============================================================================
bool PresetsManager::isValidPresetFile (const juce::File& file) const
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile() && ! file.isHidden()
        && file.hasFileExtension (locations.fileExtension);
}

bool PresetsManager::isCurrentPresetWritable() const
{
    const auto file = getCurrentPresetFile();
    return file.existsAsFile() && file.hasWriteAccess();
}

bool PresetsManager::isCurrentPresetInUserFolder() const
{
    const auto file = getCurrentPresetFile();
    const auto userFolder = getUserFolder();
    return file.existsAsFile() && userFolder != juce::File() && file.isAChildOf (userFolder);
}

} // namespace vm::pluginCore
