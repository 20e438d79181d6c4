#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** Picks the interface language from the system and installs its built-in translation as JUCE's
    process-wide current mappings, so that every juce::translate call uses it.

    The installed mappings hold the text's rows with case-sensitive keys and, as their fallback, the same
    rows with keys that ignore case. Built-in languages: "en", "fr", "es", "it" and "pt" (Brazilian
    Portuguese); any other language gets English. A product adds its own rows in addProductStrings.

    Message thread only (processor construction). */
class LocalisedStringsManager
{
public:
    /** Starts with no language, then installs the system's at once. */
    LocalisedStringsManager();
    virtual ~LocalisedStringsManager() = default;

    /** Lets a product add or replace rows of the current mappings after a language was installed.
        Returns whether it added any. */
    virtual bool addProductStrings (const juce::String& languageCode);

    /** Chooses the language from the system and installs it. */
    void setLanguageFromSystem();

    /** Installs the built-in text of a language code (English for an unknown code), then calls
        addProductStrings with the code as given. Returns false for an unknown code. */
    bool setLanguage (const juce::String& languageCode);

    /** The code of the language installed last ("en", "fr", "es", "it" or "pt"). */
    const juce::String& getLanguage() const noexcept { return language; }

    //==============================================================================
    /** The system's language as the platform names it: the display language on Windows and macOS
        ("fr-CA"); on Linux the first of LC_ALL, LC_MESSAGES and LANG that is set ("fr_CA.UTF-8").
        The locale is only read, never set. */
    static juce::String getSystemLanguage();

    /** The language code for a system language: the text before the first '-', '_', '.' or '@',
        "C" and "POSIX" as English, two- and three-letter codes of the built-in languages mapped to
        their code, anything else passed on unchanged. */
    static juce::String chooseLanguageCode (const juce::String& systemLanguage);

    /** The built-in text of a code, or an empty text for a code without one. */
    static juce::String getBuiltInText (const juce::String& languageCode);

private:
    juce::String language;

    JUCE_DECLARE_NON_COPYABLE (LocalisedStringsManager)
};

} // namespace vm::pluginCore
