/*
 * Gives tests platform-specific helpers behind one interface: each function picks its Windows or
 * POSIX branch at compile time, so callers never test the platform themselves. The shortcut and
 * folder-link makers share shortcutFileFor for the resulting name, and on Linux makeFolderLink
 * reuses makeShortcut's symbolic link. ScopedForegroundWindow attaches its Linux holder window to
 * ForegroundProcessCheck on construction and detaches it on destruction, and set writes onto that
 * holder. Under Wine, makeFolderLink relies on runsUnderWine to take its own path.
 */
#if defined (__linux__)
 // The X11 declarations, so a test can name the active window on a window of its own.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "support/PlatformTestSupport.h"

#include "framework/editor/ForegroundProcessCheck.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <objbase.h>
 #include <shlobj.h>
 #include <shobjidl.h>
#else
 #include <unistd.h>
#endif

namespace vm::test
{

juce::File shortcutFileFor (const juce::File& place)
{
   #if JUCE_WINDOWS
    // Only Windows appends the extension: "link" becomes the sibling "link.lnk", while "link.lnk"
    // is returned unchanged.
    if (! place.hasFileExtension (".lnk"))
        return place.getSiblingFile (place.getFileName() + ".lnk");
   #endif
    return place;
}

juce::File makeShortcut (const juce::File& place, const juce::File& target)
{
    const auto shortcut = shortcutFileFor (place);

   #if JUCE_WINDOWS
    // COM must be initialised on this thread before CoCreateInstance; init records whether this
    // call did so.
    const auto init = CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED);
    bool saved = false;

    IShellLinkW* link = nullptr;
    if (SUCCEEDED (CoCreateInstance (CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**> (&link))))
    {
        IPersistFile* persist = nullptr;
        // SetPath takes a target that does not exist too (it reports S_FALSE then).
        if (SUCCEEDED (link->SetPath (target.getFullPathName().toWideCharPointer()))
            && SUCCEEDED (link->QueryInterface (IID_IPersistFile, reinterpret_cast<void**> (&persist))))
        {
            saved = SUCCEEDED (persist->Save (shortcut.getFullPathName().toWideCharPointer(), TRUE));
            persist->Release();
        }

        link->Release();
    }

    // S_OK and S_FALSE both count as one initialisation that needs a matching CoUninitialize; a
    // failed call is left unbalanced.
    if (init == S_OK || init == S_FALSE)
        CoUninitialize();

    // An empty File signals failure, as in the POSIX branch when symlink returns nonzero.
    return saved ? shortcut : juce::File();
   #else
    // symlink takes the target first, then the link path; the target need not exist.
    return ::symlink (target.getFullPathName().toRawUTF8(), shortcut.getFullPathName().toRawUTF8()) == 0
               ? shortcut : juce::File();
   #endif
}

juce::File makeFolderLink (const juce::File& place, const juce::File& target)
{
   #if JUCE_WINDOWS
    if (runsUnderWine())
    {
        // Wine's own name for its Unix path of a file; the link is made by a Unix program, which Wine starts
        // like any other but whose end it cannot wait for: the link is waited for instead.
        using UnixFileName = char* (CDECL*) (LPCWSTR);
        const auto toUnix = reinterpret_cast<UnixFileName> (
            reinterpret_cast<void*> (GetProcAddress (GetModuleHandleW (L"kernel32.dll"), "wine_get_unix_file_name")));

        // Without this Wine export the Unix paths cannot be named, so no link is made.
        if (toUnix == nullptr)
            return {};

        const auto unixPath = [toUnix] (const juce::File& f)
        {
            auto* name = toUnix (f.getFullPathName().toWideCharPointer());
            const auto path = juce::String::fromUTF8 (name != nullptr ? name : "");
            // The returned name is freed with HeapFree once it has been copied into the String.
            HeapFree (GetProcessHeap(), 0, name);
            return path;
        };

        const auto command = "/bin/ln -s " + unixPath (target).quoted() + " " + unixPath (place).quoted();
        // One extra zeroed WCHAR leaves room for the terminator; CreateProcessW may write into its
        // command-line buffer, so this must be a writable copy.
        juce::HeapBlock<WCHAR> commandLine ((size_t) command.length() + 1, true);
        command.copyToUTF16 (commandLine.get(), (size_t) (command.length() + 1) * sizeof (WCHAR));

        STARTUPINFOW startup {};
        startup.cb = sizeof (startup);
        PROCESS_INFORMATION info {};

        if (! CreateProcessW (nullptr, commandLine.get(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            return {};

        CloseHandle (info.hThread);
        CloseHandle (info.hProcess);

        // Polls every 10 ms for at most 500 rounds, about five seconds, until the link shows up as
        // a folder.
        for (int i = 0; i < 500 && ! place.isDirectory(); ++i)
            Sleep (10);

        return place.isDirectory() ? place : juce::File();
    }

    const DWORD flags = SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    // Success also requires the link to resolve to a folder, so a link to a missing target counts
    // as failure.
    return CreateSymbolicLinkW (place.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(), flags)
               && place.isDirectory() ? place : juce::File();
   #else
    return makeShortcut (place, target); // a symbolic link, which serves files and folders alike
   #endif
}

bool filePermissionsBind()
{
   #if JUCE_WINDOWS
    return true;
   #else
    // The superuser (effective uid 0) passes permission checks, so only other users are bound.
    return ::geteuid() != 0;
   #endif
}

void makeActiveWindow ([[maybe_unused]] juce::Component& c)
{
   #if JUCE_WINDOWS
    // Only Windows brings the window forward; elsewhere the call does nothing.
    c.toFront (true);
   #endif
}

ScopedForegroundWindow::ScopedForegroundWindow()
{
   #if JUCE_LINUX
    holder = std::make_unique<juce::Component>();
    holder->setBounds (0, 0, 10, 10);
    holder->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    // The holder's native handle becomes the window whose _NET_ACTIVE_WINDOW property the
    // foreground check reads instead of the root's.
    vm::pluginCore::ForegroundProcessCheck::setActiveWindowHolderForTesting (
        (unsigned long) (juce::pointer_sized_uint) holder->getWindowHandle());
   #endif
}

ScopedForegroundWindow::~ScopedForegroundWindow()
{
   #if JUCE_LINUX
    // Zero detaches the holder before it is destroyed; forgetReadings then drops values read while
    // it stood in.
    vm::pluginCore::ForegroundProcessCheck::setActiveWindowHolderForTesting (0);
    vm::pluginCore::ForegroundProcessCheck::forgetReadings();
   #endif
}

bool ScopedForegroundWindow::set (void* nativeWindow)
{
   #if JUCE_WINDOWS
    SetForegroundWindow (static_cast<HWND> (nativeWindow));
    // SetForegroundWindow can be refused, so the result is confirmed by reading the foreground
    // window back.
    return GetForegroundWindow() == static_cast<HWND> (nativeWindow);
   #elif JUCE_LINUX
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x11 = juce::X11Symbols::getInstance();
    const auto value = (unsigned long) (juce::pointer_sized_uint) nativeWindow;
    // Writes the window id as one 32-bit item into the holder's _NET_ACTIVE_WINDOW; xSync flushes
    // it so the next read sees it.
    x11->xChangeProperty (display, (::Window) (juce::pointer_sized_uint) holder->getWindowHandle(),
                          x11->xInternAtom (display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*> (&value), 1);
    x11->xSync (display, False);
    return true;
   #else
    juce::ignoreUnused (nativeWindow);
    return false;
   #endif
}

juce::uint32 thisProcessId()
{
   #if JUCE_WINDOWS
    return (juce::uint32) GetCurrentProcessId();
   #else
    return (juce::uint32) ::getpid();
   #endif
}

bool runsUnderWine()
{
   #if JUCE_WINDOWS
    auto* ntdll = GetModuleHandleW (L"ntdll.dll");
    // Only Wine's ntdll exports wine_get_version, so finding it marks a Wine process.
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
   #else
    return false;
   #endif
}

bool setArrowKeyHeld ([[maybe_unused]] bool upKey, [[maybe_unused]] bool held)
{
   #if JUCE_WINDOWS
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = upKey ? VK_UP : VK_DOWN;
    // Arrow keys are extended keys; a release adds KEYEVENTF_KEYUP. SendInput returns the number
    // of events it inserted, so 1 means accepted.
    input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY | (held ? 0 : KEYEVENTF_KEYUP);
    return SendInput (1, &input, sizeof (input)) == 1;
   #else
    return false;
   #endif
}

} // namespace vm::test
