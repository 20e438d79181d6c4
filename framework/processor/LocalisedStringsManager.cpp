/*
 * Installs one of the built-in translation texts as JUCE's current mappings, chosen from the
 * system language. getSystemLanguage reads the platform's name for the language,
 * chooseLanguageCode reduces it to a code, getBuiltInText looks that code up, and setLanguage
 * builds the mappings and then lets a subclass add its rows.
 */
#include "LocalisedStringsManager.h"

#include "BinaryData.h"

namespace vm::pluginCore
{

LocalisedStringsManager::LocalisedStringsManager()
{
    // Inside the constructor, the call to addProductStrings runs this class's version, which adds
    // nothing, so a subclass's rows only arrive through a later setLanguage call.
    setLanguageFromSystem();
}

bool LocalisedStringsManager::addProductStrings (const juce::String&)
{
    return false;
}

void LocalisedStringsManager::setLanguageFromSystem()
{
    setLanguage (chooseLanguageCode (getSystemLanguage()));
}

bool LocalisedStringsManager::setLanguage (const juce::String& languageCode)
{
    auto text = getBuiltInText (languageCode);
    // An empty text marks a code that has no built-in translation.
    const auto known = text.isNotEmpty();

    if (! known)
        text = getBuiltInText ("en");

    language = known ? languageCode : juce::String ("en");

    // The second argument says whether keys ignore case: the main mappings match exactly, and the
    // fallback catches the same key in another case. setCurrentMappings takes ownership of the
    // object.
    auto* mappings = new juce::LocalisedStrings (text, false);
    mappings->setFallback (new juce::LocalisedStrings (text, true));
    juce::LocalisedStrings::setCurrentMappings (mappings);

    addProductStrings (languageCode);
    return known;
}

//==============================================================================
juce::String LocalisedStringsManager::getSystemLanguage()
{
   #if JUCE_LINUX || JUCE_BSD
    // The variables are checked in order, and one that is set but blank is skipped.
    for (auto* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (name, {}).trim();
        if (value.isNotEmpty())
            return value;
    }

    return {};
   #else
    return juce::SystemStats::getDisplayLanguage();
   #endif
}

juce::String LocalisedStringsManager::chooseLanguageCode (const juce::String& systemLanguage)
{
    auto code = systemLanguage;
    // Example: "fr_CA.UTF-8" is cut at '_' to "fr", and "pt-BR" becomes "pt".
    const auto cut = code.indexOfAnyOf ("-_.@");
    if (cut >= 0)
        code = code.substring (0, cut);

    if (code == "C" || code == "POSIX")   return "en";
    if (code == "en" || code == "eng")    return "en";
    if (code == "fr" || code == "fre")    return "fr";
    if (code == "es" || code == "spa")    return "es";
    if (code == "pt" || code == "por")    return "pt";
    if (code == "it" || code == "ita")    return "it";

    // An unknown code such as "de" is passed on unchanged; setLanguage then installs English and
    // returns false.
    return code;
}

juce::String LocalisedStringsManager::getBuiltInText (const juce::String& languageCode)
{
    struct Text { const char* code; const char* data; int size; };

    static const Text texts[] = {
        { "en", BinaryData::translation_en_txt, BinaryData::translation_en_txtSize },
        { "fr", BinaryData::translation_fr_txt, BinaryData::translation_fr_txtSize },
        { "es", BinaryData::translation_es_txt, BinaryData::translation_es_txtSize },
        { "it", BinaryData::translation_it_txt, BinaryData::translation_it_txtSize },
        { "pt", BinaryData::translation_pt_txt, BinaryData::translation_pt_txtSize },
    };

    for (const auto& t : texts)
        if (languageCode == t.code)
            return juce::String::fromUTF8 (t.data, t.size);

    return {};
}

} // namespace vm::pluginCore
