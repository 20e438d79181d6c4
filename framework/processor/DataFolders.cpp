#include "DataFolders.h"

#include <set>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <objbase.h>
 #include <shlobj.h>
 #include <shobjidl.h>

 #if JUCE_MSVC
  #pragma comment (lib, "ole32.lib")
  #pragma comment (lib, "shell32.lib")
  #pragma comment (lib, "uuid.lib")
 #endif
#else
 #include <climits>
 #include <cstdlib>
#endif

namespace vm::pluginCore
{

namespace
{
    bool isRoot (const juce::File& f)
    {
        return f.getParentDirectory() == f;
    }

    /** A usable base folder: an absolute path other than the file-system root whose nearest existing
        ancestor is not the root either, so that making the folder never creates one at the root. */
    juce::File usableBase (const juce::File& f)
    {
        if (f == juce::File() || isRoot (f))
            return {};

        auto existing = f;
        while (! existing.isDirectory() && ! isRoot (existing))
            existing = existing.getParentDirectory();

        if (isRoot (existing) && existing != f)
            return {};

        return f;
    }

   #if JUCE_WINDOWS
    juce::File getShellFolder (int csidl)
    {
        WCHAR path[MAX_PATH + 256] = {};

        if (SHGetSpecialFolderPathW (nullptr, path, csidl, FALSE))
            return juce::File (juce::String (path));

        return {};
    }
   #else
    /** An absolute folder named by an environment variable, or no folder. */
    juce::File folderFromEnvironment (const char* name)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (name, {}).trim();

        if (value.startsWithChar ('/'))
            return juce::File (value);

        return {};
    }

    juce::File homeChild (const char* relativePath)
    {
        const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {}).trim();

        if (home.startsWithChar ('/'))
            return usableBase (juce::File (home)) == juce::File() ? juce::File() : juce::File (home).getChildFile (relativePath);

        // Without HOME, let JUCE find the home folder from the user database.
        const auto fromJuce = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        return usableBase (fromJuce) == juce::File() ? juce::File() : fromJuce.getChildFile (relativePath);
    }
   #endif

    /** The child of a folder, created when missing; no folder when the parent is none. */
    juce::File madeChild (const juce::File& parent, const juce::String& name)
    {
        if (parent == juce::File())
            return {};

        auto child = parent.getChildFile (name);
        if (! child.isDirectory())
            (void) child.createDirectory();

        return child;
    }

   #if JUCE_WINDOWS
    /** The path the system resolves an open folder to, with every junction and folder link on the way
        followed, or an empty text when the folder cannot be opened or its path not read. */
    juce::String finalFolderPath (const juce::File& folder)
    {
        // No access asked for: the handle only names the folder, so a folder that cannot be read still opens.
        auto* handle = CreateFileW (folder.getFullPathName().toWideCharPointer(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
            return {};

        juce::String path;

        // Some network file systems cannot normalise a path; the path as opened still has the links resolved.
        for (const auto flags : { (DWORD) FILE_NAME_NORMALIZED, (DWORD) FILE_NAME_OPENED })
        {
            const auto length = GetFinalPathNameByHandleW (handle, nullptr, 0, flags);

            if (length == 0)
                continue;

            juce::HeapBlock<WCHAR> buffer ((size_t) length + 1, true);

            if (const auto written = GetFinalPathNameByHandleW (handle, buffer, length + 1, flags);
                written > 0 && written <= length)
            {
                path = juce::String (buffer.get());
                break;
            }
        }

        CloseHandle (handle);
        return path;
    }
   #endif

    /** A key that is the same for every path of one folder, whatever links lead there. */
    juce::String canonicalFolderKey (const juce::File& folder)
    {
       #if JUCE_WINDOWS
        // A junction or folder link that leads back up the tree gives the folder a new path at each turn,
        // so the key is the path the system resolves it to. Names differ in case only on the same folder.
        if (const auto resolved = finalFolderPath (folder); resolved.isNotEmpty())
            return resolved.toLowerCase();

        return folder.getFullPathName().toLowerCase();
       #else
        char resolved[PATH_MAX + 1] = {};
        if (::realpath (folder.getFullPathName().toRawUTF8(), resolved) != nullptr)
            return juce::String::fromUTF8 (resolved);

        return folder.getFullPathName();
       #endif
    }

    bool searchFolder (const juce::File& folder, int whatToLookFor, bool recursive,
                       const juce::String& wildcard, std::set<juce::String>& visited)
    {
        const auto target = resolveShortcut (folder);

        if (! target.isDirectory())
            return false;

        if (! visited.insert (canonicalFolderKey (target)).second)
            return false;

        if (wildcard != "*" && (whatToLookFor & juce::File::findFiles) != 0)
        {
            const auto extension = wildcard.removeCharacters ("*");

            for (const auto& entry : juce::RangedDirectoryIterator (target, false, "*",
                                                                    juce::File::findFilesAndDirectories))
            {
                const auto resolved = resolveShortcut (entry.getFile());

                // A shortcut that cannot be resolved stands for itself, which is no file of any kind.
                if (isShortcutFile (entry.getFile()) && resolved == entry.getFile())
                    continue;

                if (resolved.hasFileExtension (extension))
                    return true;

                if (recursive && resolved.isDirectory()
                    && searchFolder (resolved, whatToLookFor, recursive, wildcard, visited))
                    return true;
            }

            return false;
        }

        if (whatToLookFor == juce::File::findDirectories)
        {
            for (const auto& entry : juce::RangedDirectoryIterator (target, false, "*",
                                                                    juce::File::findFilesAndDirectories))
                if (resolveShortcut (entry.getFile()).isDirectory())
                    return true;

            return false;
        }

        // JUCE's own recursive iteration follows links that lead back up the tree: walk one level at a
        // time instead, with the visited set.
        for (const auto& entry : juce::RangedDirectoryIterator (target, false, wildcard, whatToLookFor))
        {
            juce::ignoreUnused (entry);
            return true;
        }

        if (recursive)
            for (const auto& entry : juce::RangedDirectoryIterator (target, false, "*", juce::File::findDirectories))
                if (searchFolder (entry.getFile(), whatToLookFor, recursive, wildcard, visited))
                    return true;

        return false;
    }

    void collectMatchingFiles (const juce::File& folder, const juce::String& wildcard,
                               std::set<juce::String>& visited, juce::Array<juce::File>& found)
    {
        if (! folder.isDirectory() || ! visited.insert (canonicalFolderKey (folder)).second)
            return;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = entry.getFile();

            if (entry.isDirectory())
                collectMatchingFiles (file, wildcard, visited, found);
            else if (file.getFileName().matchesWildcard (wildcard, ! juce::File::areFileNamesCaseSensitive())
                     && file.existsAsFile())
                found.add (file);
        }
    }
} // namespace

//==============================================================================
juce::File getUserAppDataFolder()
{
   #if JUCE_WINDOWS
    return usableBase (getShellFolder (CSIDL_APPDATA));
   #else
    if (auto fromEnvironment = usableBase (folderFromEnvironment ("XDG_CONFIG_HOME")); fromEnvironment != juce::File())
        return fromEnvironment;

    // JUCE's user application data folder: ~/.config, unless the user's XDG folders say otherwise.
    if (juce::SystemStats::getEnvironmentVariable ("HOME", {}).trim().startsWithChar ('/'))
        return usableBase (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));

    return usableBase (homeChild (".config"));
   #endif
}

juce::File getCommonAppDataFolder()
{
   #if JUCE_WINDOWS
    return usableBase (getShellFolder (CSIDL_COMMON_APPDATA));
   #else
    if (auto fromEnvironment = usableBase (folderFromEnvironment ("XDG_DATA_HOME")); fromEnvironment != juce::File())
        return fromEnvironment;

    return usableBase (homeChild (".local/share"));
   #endif
}

juce::File getMakerAppDataFolder (const juce::String& maker)
{
    return madeChild (getUserAppDataFolder(), maker);
}

juce::File getCommonMakerAppDataFolder (const juce::String& maker)
{
    return madeChild (getCommonAppDataFolder(), maker);
}

juce::File getAppDataSubFolder (const juce::String& maker, const juce::String& product)
{
    return madeChild (getMakerAppDataFolder (maker), product);
}

juce::File getCommonAppDataSubFolder (const juce::String& maker, const juce::String& product)
{
    return madeChild (getCommonMakerAppDataFolder (maker), product);
}

juce::File getPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return madeChild (getAppDataSubFolder (maker, product), "presets");
}

juce::File getCommonPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return madeChild (getCommonAppDataSubFolder (maker, product), "presets");
}

juce::File getDesignerPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return madeChild (getCommonAppDataSubFolder (maker, product), "DesignersPresets");
}

//==============================================================================
bool isShortcutFile (const juce::File& file)
{
   #if JUCE_WINDOWS
    return file.hasFileExtension (".lnk");
   #else
    return file.isSymbolicLink();
   #endif
}

juce::File resolveShortcut (const juce::File& file)
{
   #if JUCE_WINDOWS
    if (! isShortcutFile (file))
        return file;

    const auto init = CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED);
    juce::File result = file;

    IShellLinkW* link = nullptr;
    if (SUCCEEDED (CoCreateInstance (CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IShellLinkW, reinterpret_cast<void**> (&link))))
    {
        IPersistFile* persist = nullptr;
        if (SUCCEEDED (link->QueryInterface (IID_IPersistFile, reinterpret_cast<void**> (&persist))))
        {
            if (SUCCEEDED (persist->Load (file.getFullPathName().toWideCharPointer(), STGM_READ)))
            {
                PIDLIST_ABSOLUTE itemList = nullptr;
                if (SUCCEEDED (link->GetIDList (&itemList)) && itemList != nullptr)
                {
                    WCHAR path[MAX_PATH] = {};
                    // A shortcut whose target is gone leads nowhere: it stands for itself, as on Linux.
                    if (SHGetPathFromIDListW (itemList, path) && juce::File (juce::String (path)).exists())
                        result = juce::File (juce::String (path));

                    CoTaskMemFree (itemList);
                }
            }

            persist->Release();
        }

        link->Release();
    }

    if (init == S_OK || init == S_FALSE)
        CoUninitialize();

    return result;
   #else
    if (! file.isSymbolicLink())
        return file;

    // A link whose target is gone cannot be read: it stands for itself.
    const auto target = file.getLinkedTarget();
    return target.exists() ? target : file;
   #endif
}

bool folderContainsMatchingFile (const juce::File& folder, int whatToLookFor, bool searchRecursively,
                                 const juce::String& wildcard)
{
    std::set<juce::String> visited;
    return searchFolder (folder, whatToLookFor, searchRecursively, wildcard, visited);
}

juce::Array<juce::File> findMatchingFilesRecursively (const juce::File& folder, const juce::String& wildcard)
{
    std::set<juce::String> visited;
    juce::Array<juce::File> found;
    collectMatchingFiles (folder, wildcard, visited, found);
    return found;
}

} // namespace vm::pluginCore
