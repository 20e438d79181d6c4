/*
 * Keeps the current colour theme and the saved choice of theme file. Theme files are found by
 * scanning the two folders the getters return, and each is kept only if it reads fully as a theme;
 * loadThemeFile turns a file into a Theme. applyTheme changes only the in-memory theme, while
 * selectThemeFile also writes the theme's name and path to globalSettings. restoreSelectedTheme
 * reads those settings back, trying the path, then the name, then the default. Until a select or
 * restore call runs, the current theme holds the default colours set by the constructor.
 */
#include "ThemeStore.h"

#include "framework/processor/SafeXml.h"

namespace vm::Brolt2
{

namespace
{
    // Both keys are written together; the name is the fallback when the saved path no longer leads
    // to a readable theme.
    const juce::Identifier selectedThemeId { "selectedTheme" };
    const juce::Identifier selectedThemeFileId { "selectedThemeFile" };
}

ThemeStore::ThemeStore (FolderGetter commonGetter, FolderGetter userGetter, ThemeColours defaults)
    : commonFolderGetter (std::move (commonGetter)),
      userFolderGetter (std::move (userGetter)),
      defaultColours (defaults)
{
    currentTheme.colours = defaultColours;
}

juce::File ThemeStore::getCommonThemesFolder() const
{
    // With no getter the result is the default juce::File, which findThemeFiles treats as no
    // folder and answers with an empty list.
    return commonFolderGetter ? commonFolderGetter() : juce::File();
}

juce::File ThemeStore::getUserThemesFolder() const
{
    return userFolderGetter ? userFolderGetter() : juce::File();
}

//==============================================================================
juce::Array<juce::File> ThemeStore::findThemeFiles (const juce::File& folder)
{
    juce::Array<juce::File> result;

    if (folder == juce::File() || ! folder.isDirectory())
        return result;

    // Only direct children named "*.xml" are scanned, and each is read in full. A file with
    // another root tag or a malformed colour is left out of the list, not just skipped later.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
    {
        ThemeColours ignored;
        if (readThemeFile (file, ignored))
            result.add (file);
    }

    struct NaturalOrderIgnoringCase
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            // Natural order compares digit runs as numbers and ignores case, so "/t/Theme2.xml"
            // sorts before "/t/theme10.xml".
            return a.getFullPathName().compareNatural (b.getFullPathName(), false);
        }
    };

    NaturalOrderIgnoringCase comparator;
    result.sort (comparator, true);
    return result;
}

juce::Array<juce::File> ThemeStore::getCommonThemeFiles() const { return findThemeFiles (getCommonThemesFolder()); }
juce::Array<juce::File> ThemeStore::getUserThemeFiles() const   { return findThemeFiles (getUserThemesFolder()); }

juce::Array<juce::File> ThemeStore::getAllThemeFiles() const
{
    auto files = getCommonThemeFiles();
    // Common files come first, so selectThemeByName picks a common theme over a user theme with
    // the same name.
    files.addArray (getUserThemeFiles());
    return files;
}

//==============================================================================
bool ThemeStore::parseColourAttribute (const juce::XmlElement& element, const juce::String& name, juce::Colour& colour)
{
    if (! element.hasAttribute (name))
        return false;

    const auto value = element.getStringAttribute (name).trim();

    // Exactly ten characters are required. "0xff336699" is accepted, while "0x336699" (no alpha)
    // and "0X..." (case-sensitive prefix) are refused.
    if (! value.startsWith ("0x") || value.length() != 10)
        return false;

    // The eight digits are read as one 32-bit ARGB value, so the first two digits are the alpha.
    colour = juce::Colour ((juce::uint32) value.substring (2).getHexValue32());
    return true;
}

bool ThemeStore::readThemeFile (const juce::File& file, ThemeColours& colours)
{
    if (file == juce::File() || ! file.existsAsFile())
        return false;

    // Parsed from its sanitised text: a theme file may not reach other files through external entities,
    // and malformed UTF-8 is made safe before JUCE reads it.
    juce::String text;
    if (! vm::pluginCore::SafeXml::loadTextFile (file, text))
        return false;

    const auto xml = vm::pluginCore::SafeXml::parse (text);

    // The root tag must be exactly "theme" (juce::XmlElement::hasTagName ignores case).
    if (xml == nullptr || xml->getTagName() != "theme")
        return false;

    // The three colours are read into a local value and copied out only once all three parse, so a
    // failure on the second or third colour leaves the caller's colours as they were.
    ThemeColours read;
    if (! parseColourAttribute (*xml, "mainColour", read.main)
        || ! parseColourAttribute (*xml, "lfoAColour", read.lfoA)
        || ! parseColourAttribute (*xml, "lfoBColour", read.lfoB))
        return false;

    colours = read;
    return true;
}

juce::String ThemeStore::getThemeName (const juce::String& fullPath)
{
    // Splits on the platform separator and keeps any earlier dots. "/t/Dark.v2.xml" gives
    // "Dark.v2", while "/t/.hidden" stays ".hidden" because its only dot is at index 0.
    const auto afterSeparator = fullPath.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    const auto lastDot = afterSeparator.lastIndexOfChar ('.');

    return lastDot > 0 ? afterSeparator.substring (0, lastDot) : afterSeparator;
}

bool ThemeStore::loadThemeFile (const juce::File& file, Theme& theme)
{
    if (file.getFullPathName().isEmpty())
        return false;

    ThemeColours colours;
    if (! readThemeFile (file, colours))
        return false;

    theme.colours = colours;
    theme.name = getThemeName (file.getFullPathName());
    theme.file = file.getFullPathName();
    return true;
}

//==============================================================================
void ThemeStore::applyTheme (const Theme& theme)
{
    currentTheme = theme;
}

void ThemeStore::applyDefaultTheme()
{
    // The default theme is the default colours with an empty name and file.
    applyTheme ({ defaultColours, {}, {} });
}

bool ThemeStore::selectThemeFile (const juce::File& file)
{
    Theme theme;
    if (! loadThemeFile (file, theme))
        return false;

    applyTheme (theme);

    // Settings are written only after the file has loaded, so a failed select leaves the current
    // theme and the saved choice untouched.
    auto& tree = globalSettings.getTree();
    tree.setProperty (selectedThemeId, theme.name, nullptr);
    tree.setProperty (selectedThemeFileId, theme.file, nullptr);
    return true;
}

bool ThemeStore::selectThemeByName (const juce::String& name)
{
    if (name.isEmpty())
        return false;

    // Each candidate is read once while listing and again by selectThemeFile; the first name match
    // ends the search, whether or not that select succeeds.
    for (const auto& file : getAllThemeFiles())
        if (getThemeName (file.getFullPathName()) == name)
            return selectThemeFile (file);

    return false;
}

void ThemeStore::clearSelectedTheme()
{
    auto& tree = globalSettings.getTree();
    // The properties are set to empty texts rather than removed; restoreSelectedTheme treats both
    // as absent.
    tree.setProperty (selectedThemeId, juce::String(), nullptr);
    tree.setProperty (selectedThemeFileId, juce::String(), nullptr);
}

void ThemeStore::restoreSelectedTheme()
{
    const auto& tree = globalSettings.getTree();

    // A saved path is only taken when absolute: a relative one names no file of ours.
    const auto path = tree.getProperty (selectedThemeFileId, juce::String()).toString().trim();
    // An absolute path whose file is missing or invalid falls through to the name. A theme with
    // the same file name in either folder can then take its place.
    if (juce::File::isAbsolutePath (path) && selectThemeFile (juce::File (path)))
        return;

    const auto name = tree.getProperty (selectedThemeId, juce::String()).toString().trim();

    if (name.isNotEmpty())
    {
        // A name that matches no file resets to the default and clears both settings, so the next
        // restore goes straight to the default.
        if (! selectThemeByName (name))
        {
            applyDefaultTheme();
            clearSelectedTheme();
        }
    }
    else
    {
        // With no name saved, the settings are left as they are.
        applyDefaultTheme();
    }
}

} // namespace vm::Brolt2
