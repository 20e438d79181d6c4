#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** Where the maker's plug-ins keep their files.

    Two base folders: the user's application data folder and the all-users one (on Linux, the user's
    configuration folder and XDG_DATA_HOME, so that a normal user can create every root). Below either,
    a maker folder then a product folder. The functions that build a sub-folder create each missing level
    in turn and ignore failures: a later file operation there fails in its own way. When the base folder
    cannot be found they return no folder (an empty juce::File) and create nothing, so nothing is ever
    created at the file-system root.

    All functions may be called from any thread; they touch only the file system. */

/** The user's application data folder, or no folder when it cannot be found. */
juce::File getUserAppDataFolder();

/** The all-users application data folder, or no folder when it cannot be found. */
juce::File getCommonAppDataFolder();

juce::File getMakerAppDataFolder (const juce::String& maker);
juce::File getCommonMakerAppDataFolder (const juce::String& maker);
juce::File getAppDataSubFolder (const juce::String& maker, const juce::String& product);
juce::File getCommonAppDataSubFolder (const juce::String& maker, const juce::String& product);

/** The user preset root: user data, maker, product, "presets". */
juce::File getPresetsFolder (const juce::String& maker, const juce::String& product);
/** The factory preset root: all-users data, maker, product, "presets". */
juce::File getCommonPresetsFolder (const juce::String& maker, const juce::String& product);
/** The designer preset root: all-users data, maker, product, "DesignersPresets". */
juce::File getDesignerPresetsFolder (const juce::String& maker, const juce::String& product);

//==============================================================================
/** True for a file that stands for another one: a ".lnk" shell shortcut on Windows, a symbolic link
    elsewhere. */
bool isShortcutFile (const juce::File& file);

/** The target of a shortcut, or the file itself when it is no shortcut, cannot be read or leads to nothing
    that exists.
    On Windows this resolves ".lnk" files through the shell; elsewhere it resolves a symbolic link (the
    system follows any further links when the target is used). */
juce::File resolveShortcut (const juce::File& file);

/** Whether a folder holds an entry of the given kinds (juce::File::TypesOfFileToFind: 1 folders,
    2 files, 3 both) matching the wildcard, following shortcuts to files and folders.

    With a wildcard other than "*" and files among the kinds, the wildcard with its stars removed is
    the extension to match ("*.vmpreset" gives ".vmpreset"), and shortcuts to folders are searched like
    real sub-folders when searching recursively. Each folder is searched at most once, so shortcuts that
    lead back up the tree end the search instead of looping. */
bool folderContainsMatchingFile (const juce::File& folder,
                                 int whatToLookFor,
                                 bool searchRecursively,
                                 const juce::String& wildcard);

/** Every existing file whose name matches the wildcard at any depth below a folder (hidden files included), each
    named by its path below that folder, in the order of a depth-first walk.

    Links to folders (on Windows junctions too) are walked under their own names, so every result lies below
    the folder by its path; each folder is searched at most once, so links that lead back up the tree end the
    search instead of looping. Windows shell shortcuts (".lnk") are ordinary files here. */
juce::Array<juce::File> findMatchingFilesRecursively (const juce::File& folder, const juce::String& wildcard);

} // namespace vm::pluginCore
