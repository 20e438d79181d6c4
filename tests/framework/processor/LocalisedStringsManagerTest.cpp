/*
 * Tests how the localisation manager turns a system locale string into a language code, installs
 * built-in translation text as JUCE's process-wide mappings, and lets the product manager add its
 * own rows on top. chooseLanguageCode is checked as a pure mapping. setLanguage is checked through
 * juce::translate, which reads whatever mappings were installed last, so each step sets a language
 * before it looks anything up. The fixture clears those mappings after every test so one test's
 * language cannot leak into the next. Each language's built-in text is also parsed with
 * juce::LocalisedStrings to check its header, its keys and its placeholders.
 */
#include "framework/processor/LocalisedStringsManager.h"
#include "product/processor/LocalisedStringsManager.h"
#include "tests/support/PlatformTestSupport.h"
#include "tests/support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

namespace
{
using vm::pluginCore::LocalisedStringsManager;
using vm::test::ScopedEnvironmentVariable;

/** The mappings are process-wide: leave none behind for other tests. */
struct Localisation : public ::testing::Test
{
    // setCurrentMappings replaces the global mappings, and nullptr leaves none, so juce::translate
    // then returns every key unchanged.
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};

TEST_F (Localisation, SystemLanguagesChooseTheirBuiltInText)
{
    // Regional tags, three-letter codes and POSIX forms with an encoding or modifier suffix all
    // reduce to a two-letter code, and "C" and "POSIX" mean English. Any other input keeps its
    // case, so "EN-US" gives "EN", which setLanguage then refuses in the next test.
    const std::pair<const char*, const char*> cases[] = {
        { "fr-CA", "fr" }, { "pt-PT", "pt" }, { "pt-BR", "pt" }, { "es-419", "es" }, { "it-IT", "it" },
        { "en-GB", "en" }, { "fre", "fr" }, { "spa", "es" }, { "por", "pt" }, { "ita", "it" }, { "eng", "en" },
        { "fr_CA.UTF-8", "fr" }, { "it_IT@euro", "it" }, { "es.UTF-8", "es" }, { "pt_BR", "pt" },
        { "C", "en" }, { "POSIX", "en" }, { "C.UTF-8", "en" },
        // Passed on unchanged: setLanguage then falls back to English.
        { "de-DE", "de" }, { "zh-Hans-CN", "zh" }, { "EN-US", "EN" }, { "Fr_FR", "Fr" }, { "", "" },
    };

    // Streaming the system string names the input that failed.
    for (auto [system, code] : cases)
        EXPECT_EQ (LocalisedStringsManager::chooseLanguageCode (system), juce::String (code)) << system;
}

TEST_F (Localisation, UnknownLanguagesInstallEnglish)
{
    LocalisedStringsManager manager;

    for (auto code : { "de", "zh", "EN", "" })
    {
        // Switching to French first proves that the English checked below was installed by the
        // failing call, not left over from the previous pass.
        manager.setLanguage ("fr");
        // An unknown code makes setLanguage return false and still install English. Matching is
        // case-sensitive, so "EN" fails too.
        EXPECT_FALSE (manager.setLanguage (code)) << code;
        EXPECT_EQ (manager.getLanguage(), "en");
        // English has its own rows, and this one changes the capitalisation. A match therefore
        // shows that English mappings are installed, not that no mappings are present.
        EXPECT_EQ (juce::translate ("Set as Default Preset"), "Set as default Preset");
    }

    // Each of the five codes with built-in text succeeds and is reported back exactly as given.
    for (auto code : { "en", "fr", "es", "it", "pt" })
    {
        EXPECT_TRUE (manager.setLanguage (code)) << code;
        EXPECT_EQ (manager.getLanguage(), code);
    }
}

// Linux reads the locale variables in priority order; Windows takes the system's display language and
// ignores them.
TEST_F (Localisation, TheSystemLanguageComesFromTheLocaleVariablesOnLinuxOnly)
{
    // std::nullopt leaves a variable unset, while an empty string sets it to nothing.
    struct Case { std::optional<juce::String> all, messages, lang; const char* expected; };
    // LC_ALL outranks LC_MESSAGES, which outranks LANG. Empty values are skipped, as the third row
    // shows, and with none set the code is empty.
    const Case cases[] = {
        { "it_IT.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8", "it" },
        { std::nullopt, "fr_FR.UTF-8", "es_ES.UTF-8", "fr" },
        { "", "", "pt_BR.UTF-8", "pt" },
        { std::nullopt, std::nullopt, "C", "en" },
        { std::nullopt, std::nullopt, std::nullopt, "" },
    };

    // Every case on Windows expects this one code, because the display language does not depend on
    // the variables set below.
    const auto displayLanguageCode = LocalisedStringsManager::chooseLanguageCode (juce::SystemStats::getDisplayLanguage());

    for (const auto& c : cases)
    {
        // All three variables are declared inside the loop, so each case sets every one of them
        // afresh.
        const ScopedEnvironmentVariable all ("LC_ALL", c.all);
        const ScopedEnvironmentVariable messages ("LC_MESSAGES", c.messages);
        const ScopedEnvironmentVariable lang ("LANG", c.lang);

        const auto expected = vm::test::onPlatform (juce::String (c.expected), displayLanguageCode);
        EXPECT_EQ (LocalisedStringsManager::chooseLanguageCode (LocalisedStringsManager::getSystemLanguage()),
                   expected) << c.expected;
    }

    // A manager constructed while LC_ALL names Mexican Spanish starts in Spanish on Linux. On
    // Windows it starts in the display language, or in English when that language gives an empty
    // code.
    const ScopedEnvironmentVariable all ("LC_ALL", "es_MX.UTF-8");
    LocalisedStringsManager manager;
    EXPECT_EQ (manager.getLanguage(), vm::test::onPlatform (juce::String ("es"), displayLanguageCode.isEmpty() ? "en" : displayLanguageCode));
    // The Spanish lookup is checked only where the locale variables decide the language.
    if (! vm::test::onWindows)
    {
        EXPECT_EQ (juce::translate ("Theme"), "Tema");
    }
}

/** The texts the interface looks up, each of which every language translates. */
const char* const lookedUpTexts[] = {
    "Randomize parameters", "Save", "Save as", "Copy to clipboard", "Paste from clipboard", "Show preset in Finder",
    "Set as default Preset", "An update is available", "proceed to download page", "close", "Reveal in the explorer",
    "version", "Drive Oversample", "Adjusts the amount of drive/distortion applied to the signal",
    "Crush : bit depth reduction", "Downsample : sample rate reduction",
    "Character: adds extra saturation and harmonics (scales with Drive)", "Dither noise level",
    "Jitter. Randomises downsampling timing", "Adjust the modulation depth of the drive control",
    "Adjust the modulation depth of the crush control", "Adjust the modulation depth of the downsample control",
    "Adjust the modulation depth of the filter's frequency", "Adjust the modulation depth of the filter's resonance",
    "Use %source% to modulate the drive", "Use %source% to modulate the crush",
    "Use %source% to modulate the downsample", "Use %source% to modulate the filter's frequency",
    "Use %source% to modulate the filter's resonance", "Enable or disable the filter",
    "Adjust the filter's cutoff frequency", "Adjust the filter's resonance", "Filter Position: Input or Output",
    "Set the filter type to low-pass", "Set the filter type to band-pass", "Set the filter type to high-pass",
    "Set the filter type to comb", "Enable or disable the dry signal", "Enable or disable the wet signal",
    "Amount of dry signal in the output mix", "Amount of wet signal in the output mix",
    "Lock or unlock to preserve Dry/Wet levels during preset changes",
    "Link Dry and Wet levels while preserving their dB offset", "Enable or disable the compressor",
    "Sets the compression strength", "Compressor", "Enable Phat Mode for extra character",
    "LED indicating the LFO output state", "Show LFO A controls", "Show LFO B controls",
    "Stereo LFO: Sets the phase offset between the left and right channels",
    "Set the LFO speed to be independent of the host application tempo",
    "Synchronize the LFO speed to the host application tempo", "Adjust the LFO speed", "Previous waveform",
    "Next waveform", "Click to choose an LFO waveform", "Theme", "Do you want to import your %plugin% presets",
    "Don't ask me again",
};

TEST_F (Localisation, EveryLanguageHoldsEveryLookedUpText)
{
    // Pins the list at 60 keys, so adding or removing one is noticed.
    ASSERT_EQ (std::size (lookedUpTexts), 60u);

    // Each code is paired with the language name its built-in text must declare.
    const std::pair<const char*, const char*> headers[] = {
        { "en", "english" }, { "fr", "french" }, { "es", "spanish" }, { "it", "italian" }, { "pt", "portuguese (br)" },
    };

    for (auto [code, languageName] : headers)
    {
        const auto text = LocalisedStringsManager::getBuiltInText (code);
        ASSERT_TRUE (text.isNotEmpty()) << code;

        // The false argument keeps keys case-sensitive, which "Set as Default Preset" and "Set as
        // default Preset" rely on.
        const juce::LocalisedStrings strings (text, false);
        // The declared name keeps its square brackets, for example "[french]" for "fr".
        EXPECT_EQ (strings.getLanguageName(), "[" + juce::String (languageName) + "]") << code;
        EXPECT_EQ (strings.getCountryCodes(), juce::StringArray (juce::String ("[") + code + "]")) << code;

        for (auto* key : lookedUpTexts)
        {
            // Italian must lack exactly the two keys that mention "host application tempo" and
            // hold every other key. A lookup of a missing key returns the English text, as a later
            // test shows.
            const auto italianGap = juce::String (code) == "it"
                                 && juce::String (key).contains ("host application tempo");
            EXPECT_EQ (strings.getMappings().containsKey (key), ! italianGap) << code << ": " << key;
        }

        // Placeholders survive translation so callers can replace them.
        for (auto* key : lookedUpTexts)
        {
            const juce::String english (key);
            if (english.contains ("%"))
            {
                // The placeholder runs from the first '%' to the last, inclusive. For example,
                // "Use %source% to modulate the drive" gives "%source%".
                const auto placeholder = english.fromFirstOccurrenceOf ("%", true, false).upToLastOccurrenceOf ("%", true, false);
                // A missing Italian key still passes, because translate then returns the key,
                // which contains its own placeholder.
                EXPECT_TRUE (strings.translate (key).contains (placeholder)) << code << ": " << key;
            }
        }
    }
}

TEST_F (Localisation, LookupsFollowTheTellingRows)
{
    // Each setLanguage call replaces the previous rows, so every block sees only its own language.
    LocalisedStringsManager manager;

    manager.setLanguage ("en");
    EXPECT_EQ (juce::translate ("Set as Default Preset"), "Set as default Preset");
    // The English row adds exactly six trailing spaces.
    EXPECT_EQ (juce::translate ("Copy to clipboard"), "Copy to clipboard      ");
    EXPECT_EQ (juce::translate ("Delete Preset"), "Delete");
    EXPECT_EQ (juce::translate ("Display sync delay times as:"), "Synced times:");
    // A key may map to shorter English text, while the following key maps to itself.
    EXPECT_EQ (juce::translate ("Adjust the modulation depth of the crush control"), "Adjust the modulation depth of the crush");
    EXPECT_EQ (juce::translate ("Adjust the LFO speed (drag the knob, or click to open a menu)"),
               "Adjust the LFO speed (drag the knob, or click to open a menu)");
    EXPECT_EQ (juce::translate ("Use %source% to modulate the drive").replace ("%source%", "LFO A"),
               "Use LFO A to modulate the drive");

    manager.setLanguage ("fr");
    EXPECT_EQ (juce::translate ("Set as Default Preset"), juce::String::fromUTF8 ("Définir comme Preset par défaut"));
    EXPECT_EQ (juce::translate ("User Presets"), "Presets Utilisateur");
    EXPECT_EQ (juce::translate ("About"), "A propos");
    EXPECT_EQ (juce::translate ("Adjust the LFO speed (drag the knob, or click to open a menu)"),
               juce::String::fromUTF8 ("Ajuste la fréquence du LFO (faire un drag vertical, ou cliquer pour ouvrir un menu)"));
    EXPECT_FALSE (juce::translate ("Copy to clipboard").endsWithChar (' '));

    manager.setLanguage ("es");
    // The Spanish row ends in exactly seven spaces: it ends with seven but not with eight.
    EXPECT_TRUE (juce::translate ("Copy to clipboard").endsWith ("       "));
    EXPECT_FALSE (juce::translate ("Copy to clipboard").endsWith ("        "));
    EXPECT_EQ (juce::translate ("About"), "Acerca de");

    manager.setLanguage ("pt");
    // The Portuguese row ends in exactly ten spaces.
    EXPECT_TRUE (juce::translate ("Copy to clipboard").endsWith ("          "));
    EXPECT_FALSE (juce::translate ("Copy to clipboard").endsWith ("           "));
    EXPECT_EQ (juce::translate ("Adjust the modulation depth of the crush control"),
               juce::String::fromUTF8 ("Ajuste a profundidade de modulação do 'crush'"));

    manager.setLanguage ("it");
    EXPECT_EQ (juce::translate ("Presets"), "Preset");
    EXPECT_EQ (juce::translate ("About"), "Informazioni");
    // This is one of the two keys Italian lacks, so it falls back to the key itself.
    EXPECT_EQ (juce::translate ("Synchronize the LFO speed to the host application tempo"),
               "Synchronize the LFO speed to the host application tempo");

    // These keys translate to themselves in every language. "User Presets" does too, except in
    // French.
    for (auto code : { "en", "fr", "es", "it", "pt" })
    {
        manager.setLanguage (code);
        for (auto* asWritten : { "Designer Presets", "Init", "Manual", "Default", "Copy the active state to the inactive one",
                                 "Importing your %plugin% Presets...", "drive", "LFO A Global Depth" })
            EXPECT_EQ (juce::translate (asWritten), asWritten) << code;

        if (juce::String (code) != "fr")
        {
            EXPECT_EQ (juce::translate ("User Presets"), "User Presets") << code;
        }
    }
}

TEST_F (Localisation, TheProductManagerAddsItsRowsToTheCurrentLanguage)
{
    // The product manager switches language like the framework manager does.
    vm::Brolt2::LocalisedStringsManager manager;
    ASSERT_TRUE (manager.setLanguage ("fr"));
    EXPECT_EQ (manager.getLanguage(), "fr");
    EXPECT_EQ (juce::translate ("Save"), "Enregistrer");

    for (auto code : { "en", "fr", "es", "it", "pt" })
    {
        // Each of the five codes accepts product rows, and each product text opens with the
        // "language:" header line of JUCE's translation format.
        EXPECT_TRUE (manager.addProductStrings (code)) << code;
        EXPECT_TRUE (vm::Brolt2::LocalisedStringsManager::getProductText (code).startsWith ("language:")) << code;
    }

    // An unsupported code is refused and leaves the French mappings in place, as the next line
    // checks.
    EXPECT_FALSE (manager.addProductStrings ("de"));
    EXPECT_EQ (juce::translate ("Save"), "Enregistrer");

    vm::pluginCore::LocalisedStringsManager framework;
    // The framework manager has no product rows, so it refuses even a supported code.
    EXPECT_FALSE (framework.addProductStrings ("fr"));
}

} // namespace
