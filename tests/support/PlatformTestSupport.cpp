#include "support/PlatformTestSupport.h"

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
    if (! place.hasFileExtension (".lnk"))
        return place.getSiblingFile (place.getFileName() + ".lnk");
   #endif
    return place;
}

juce::File makeShortcut (const juce::File& place, const juce::File& target)
{
    const auto shortcut = shortcutFileFor (place);

   #if JUCE_WINDOWS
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

    if (init == S_OK || init == S_FALSE)
        CoUninitialize();

    return saved ? shortcut : juce::File();
   #else
    return ::symlink (target.getFullPathName().toRawUTF8(), shortcut.getFullPathName().toRawUTF8()) == 0
               ? shortcut : juce::File();
   #endif
}

bool filePermissionsBind()
{
   #if JUCE_WINDOWS
    return true;
   #else
    return ::geteuid() != 0;
   #endif
}

void makeActiveWindow ([[maybe_unused]] juce::Component& c)
{
   #if JUCE_WINDOWS
    c.toFront (true);
   #endif
}

bool runsUnderWine()
{
   #if JUCE_WINDOWS
    auto* ntdll = GetModuleHandleW (L"ntdll.dll");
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
    input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY | (held ? 0 : KEYEVENTF_KEYUP);
    return SendInput (1, &input, sizeof (input)) == 1;
   #else
    return false;
   #endif
}

} // namespace vm::test
