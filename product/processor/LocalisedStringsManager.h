#pragma once

#include "framework/processor/LocalisedStringsManager.h"

namespace vm::Brolt2
{

/** The product's language manager: after the framework's text is installed it merges the product's own
    rows for the same language into the current mappings (a row replaces one with the same key).
    Message thread only. */
class LocalisedStringsManager : public vm::pluginCore::LocalisedStringsManager
{
public:
    /** Installs the system's language, with the product's rows. */
    LocalisedStringsManager();

    bool addProductStrings (const juce::String& languageCode) override;

    /** The product's own text of a code, or an empty text for a code without one. */
    static juce::String getProductText (const juce::String& languageCode);
};

} // namespace vm::Brolt2
