#include "LocalisedStringsManager.h"

namespace vm::pluginCore
{

LocalisedStringsManager::LocalisedStringsManager()
{
    setLanguageFromSystem();
}

void LocalisedStringsManager::setLanguageFromSystem()
{
    language = "en";
}

} // namespace vm::pluginCore
