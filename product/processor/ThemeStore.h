#pragma once

#include "Theme.h"
#include "framework/processor/PluginGlobalSettings.h"

#include <functional>

namespace vm::Brolt2
{

/** The processor's keeper of the colour theme in use.

    Themes are XML files ("*.xml", root "theme" with "mainColour", "lfoAColour" and "lfoBColour", each
    "0x" and eight hexadecimal ARGB digits) lying directly in a common and a user "themes" folder; the
    plug-in only reads them, from their text, so a file cannot pull in other files. The chosen theme is
    kept in the global settings "selectedTheme" (name) and "selectedThemeFile" (full path). The store
    notifies nobody: callers refresh the editor themselves. Message thread only; takes no lock. */
class ThemeStore
{
public:
    using FolderGetter = std::function<juce::File()>;

    ThemeStore (FolderGetter commonFolderGetter, FolderGetter userFolderGetter, ThemeColours defaultColours);

    juce::File getCommonThemesFolder() const;
    juce::File getUserThemesFolder() const;

    /** The valid theme files directly in a folder, in natural order of their paths ignoring case. */
    static juce::Array<juce::File> findThemeFiles (const juce::File& folder);
    juce::Array<juce::File> getCommonThemeFiles() const;
    juce::Array<juce::File> getUserThemeFiles() const;
    /** The common theme files followed by the user theme files. */
    juce::Array<juce::File> getAllThemeFiles() const;

    /** Reads a colour attribute ("0x" and eight hex digits, white space around allowed); true on success. */
    static bool parseColourAttribute (const juce::XmlElement& element, const juce::String& name, juce::Colour& colour);
    /** Reads a theme file's colours; they are filled only on success. */
    static bool readThemeFile (const juce::File& file, ThemeColours& colours);
    /** Reads a theme file into a theme: colours, name and full path; false changes nothing. */
    static bool loadThemeFile (const juce::File& file, Theme& theme);
    /** A theme's name from its file path: the file name up to its last dot. */
    static juce::String getThemeName (const juce::String& fullPath);

    /** Makes a theme current; writes no setting. */
    void applyTheme (const Theme& theme);
    void applyDefaultTheme();
    Theme getCurrentTheme() const { return currentTheme; }
    const ThemeColours& getDefaultColours() const noexcept { return defaultColours; }

    /** Loads and applies a theme file and remembers it in the settings; false changes nothing. */
    bool selectThemeFile (const juce::File& file);
    /** Selects the first theme file, common ones first, whose name is the given one. */
    bool selectThemeByName (const juce::String& name);
    /** Forgets the selection: both settings become empty texts. */
    void clearSelectedTheme();
    /** Applies the theme remembered in the settings: its file, else its name, else the default. */
    void restoreSelectedTheme();

private:
    vm::pluginCore::PluginGlobalSettings globalSettings;
    FolderGetter commonFolderGetter, userFolderGetter;
    ThemeColours defaultColours;
    Theme currentTheme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeStore)
};

} // namespace vm::Brolt2
