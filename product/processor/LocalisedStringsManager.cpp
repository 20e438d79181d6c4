/*
 * Merges the product's own translation rows, kept as embedded UTF-8 text per language code, into
 * the mappings the framework has already installed for that language.
 */
#include "LocalisedStringsManager.h"

#include "BinaryData.h"

namespace vm::Brolt2
{

LocalisedStringsManager::LocalisedStringsManager()
{
    // The base constructor installed the language before this class's override existed: merge the
    // product's rows for the code it was given now.
    addProductStrings (chooseLanguageCode (getSystemLanguage()));
}

bool LocalisedStringsManager::addProductStrings (const juce::String& languageCode)
{
    const auto text = getProductText (languageCode);

    // A code without product text merges nothing, and false tells the caller so.
    if (text.isEmpty())
        return false;

    // When no mappings are installed nothing is merged, yet true is still returned.
    if (auto* current = juce::LocalisedStrings::getCurrentMappings())
        current->addStrings (juce::LocalisedStrings (text, false));

    return true;
}

juce::String LocalisedStringsManager::getProductText (const juce::String& languageCode)
{
    struct Text { const char* code; const char* data; int size; };

    static const Text texts[] = {
        { "en", BinaryData::product_en_txt, BinaryData::product_en_txtSize },
        { "fr", BinaryData::product_fr_txt, BinaryData::product_fr_txtSize },
        { "es", BinaryData::product_es_txt, BinaryData::product_es_txtSize },
        { "it", BinaryData::product_it_txt, BinaryData::product_it_txtSize },
        { "pt", BinaryData::product_pt_txt, BinaryData::product_pt_txtSize },
    };

    // Codes must match exactly, case included, one of the five embedded languages; the stored size
    // bounds the UTF-8 read.
    for (const auto& t : texts)
        if (languageCode == t.code)
            return juce::String::fromUTF8 (t.data, t.size);

    return {};
}

} // namespace vm::Brolt2
