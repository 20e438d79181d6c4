#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** Picks the interface language from the system and installs its translation. */
class LocalisedStringsManager
{
public:
    LocalisedStringsManager();
    virtual ~LocalisedStringsManager() = default;

    void setLanguageFromSystem();
    const juce::String& getLanguage() const noexcept { return language; }

private:
    juce::String language;
};

} // namespace vm::pluginCore
