#include "PluginGlobalSettings.h"

#include "DataFolders.h"
#include "SafeXml.h"

#include <cstring>
#include <limits>

namespace vm::pluginCore
{

namespace
{
    const juce::String makerName { "Velmor" };
    const juce::String productName { "Brolt2" };

    /** How deep a stored value may nest: JUCE saves a value that parses as XML as an element inside the
        file's "PROPERTIES" and "VALUE" elements, and the file as a whole must stay within the limit. */
    constexpr int maxValueNestingDepth = SafeXml::maxNestingDepth - 2;

    /** JUCE's PropertiesFile writes each value it loads back to text on one line, and for an element that
        follows a text node and has a long list of attributes it writes a null line break (a crash). No file
        written here has text before an element. */
    bool hasElementAfterText (const juce::XmlElement& element)
    {
        bool afterText = false;

        for (auto* child : element.getChildIterator())
        {
            if (child->isTextElement())
            {
                afterText = true;
                continue;
            }

            if (afterText || hasElementAfterText (*child))
                return true;
        }

        return false;
    }

    /** The settings file is written by JUCE's properties file: valid UTF-8 without a document type
        declaration, nested no deeper than outside XML may be. JUCE reads the file itself, with a parser
        that resolves external entities (other files, devices), assumes valid UTF-8 and recurses once per
        level; a file that is not of that form was not written here and is discarded before it is read,
        so the next save replaces it. A byte-order mark and white space before the markup are accepted,
        as JUCE accepts them. */
    void discardForeignSettingsFile (const juce::File& file)
    {
        if (! file.existsAsFile())
            return;

        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return;

        const auto* data = static_cast<const char*> (bytes.getData());
        const auto size = (int) juce::jmin (bytes.getSize(), (size_t) std::numeric_limits<int>::max());

        // JUCE's UTF-8 check stops at the first null byte, and JUCE also reads a binary form (which has
        // them): a file with a null byte is not of the XML form either.
        if (std::memchr (data, 0, (size_t) size) != nullptr || ! juce::CharPointer_UTF8::isValidString (data, size))
        {
            (void) file.deleteFile();
            return;
        }

        const auto text = SafeXml::textFromUtf8 (data, (size_t) size); // without its byte-order mark

        if (! text.trimStart().startsWithChar ('<') || ! SafeXml::isSafeToParse (text))
        {
            (void) file.deleteFile();
            return;
        }

        if (auto xml = juce::XmlDocument::parse (text); xml != nullptr && hasElementAfterText (*xml))
            (void) file.deleteFile();
    }

    juce::PropertiesFile makePropertiesFile()
    {
        const auto options = PluginGlobalSettings::getSettingsFileOptions();

        // Without a data folder there is no settings file: the settings then live in memory only.
       #if JUCE_WINDOWS
        const auto file = options.getDefaultFile();
       #else
        const auto file = options.folderName.isEmpty() ? juce::File() : options.getDefaultFile();
       #endif

        discardForeignSettingsFile (file);
        return juce::PropertiesFile (file, options);
    }
} // namespace

juce::PropertiesFile::Options PluginGlobalSettings::getSettingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.filenameSuffix = "settings";
   #if JUCE_WINDOWS
    options.folderName = makerName + "\\" + productName;
   #else
    // JUCE puts Linux settings below the home folder unless given an absolute folder: give it the user's
    // data folder, so the file sits with the presets.
    const auto folder = getAppDataSubFolder (makerName, productName);
    options.folderName = folder == juce::File() ? juce::String() : folder.getFullPathName();
    options.doNotSave = (folder == juce::File());
   #endif
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = 10;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

PluginGlobalSettings::InnerData::InnerData()
    : propertiesFile (makePropertiesFile())
{
    globalSettingsTree = juce::ValueTree (GlobalSettingsIds::settings);

    // JUCE's save runs every stored value through its own XML parser, which must never see text that is
    // malformed UTF-8 or unsafe to parse (a value read from a foreign file may be either): such values
    // are dropped now, before any save.
    const auto keys = propertiesFile.getAllProperties().getAllKeys();
    for (const auto& key : keys)
    {
        // Compared byte by byte: JUCE's own walks stop early on malformed UTF-8.
        const auto value = propertiesFile.getValue (key);
        const auto validUtf8 = std::strcmp (SafeXml::sanitise (value).toRawUTF8(), value.toRawUTF8()) == 0;

        if (! validUtf8 || ! SafeXml::isSafeToParse (value, maxValueNestingDepth))
            propertiesFile.removeValue (key);
    }

    const auto text = propertiesFile.getValue (GlobalSettingsIds::settings.toString(), {});

    if (auto xml = SafeXml::parse (text))
    {
        auto tree = juce::ValueTree::fromXml (*xml);
        if (tree.isValid())
            globalSettingsTree = tree;
    }
}

PluginGlobalSettings::InnerData::~InnerData()
{
    juce::String text;

    if (auto xml = globalSettingsTree.createXml())
        text = xml->toString();

    propertiesFile.setValue (GlobalSettingsIds::settings.toString(), text);

    if (! propertiesFile.saveIfNeeded())
    {
        // Nothing can be shown while the last instance goes; the settings keep their previous file.
        DBG ("The global settings could not be saved to " << propertiesFile.getFile().getFullPathName());
    }
}

} // namespace vm::pluginCore
