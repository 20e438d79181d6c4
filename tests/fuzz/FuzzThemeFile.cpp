// Theme files as the theme menu finds them: any bytes in a "*.xml" file in the user's themes folder must
// be either a theme with its three colours or skipped, and selecting it and restoring the selection from
// the settings must agree on what was read.

#include "FuzzSupport.h"

#include "framework/processor/DataFolders.h"
#include "product/processor/ProductFolders.h"
#include "product/processor/ThemeStore.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    brolt2::fuzz::initialiseOnce();

    // One settings handle for the process, so the stores below share the settings as instances do.
    static auto* settings = new vm::pluginCore::PluginGlobalSettings();
    (void) settings;

    static const auto userThemes = vm::Brolt2::getThemesFolderBeside (
        vm::pluginCore::getPresetsFolder ("Velmor", "Brolt2").getFullPathName());
    static const auto commonThemes = vm::Brolt2::getThemesFolderBeside (
        vm::pluginCore::getCommonPresetsFolder ("Velmor", "Brolt2").getFullPathName());

    const vm::Brolt2::ThemeColours defaults { juce::Colour (0xff102030), juce::Colour (0xff405060),
                                              juce::Colour (0xff708090) };

    const auto file = userThemes.getChildFile ("fuzz.xml");
    brolt2::fuzz::writeInputFile (file, data, size);

    vm::Brolt2::ThemeStore store ([] { return commonThemes; }, [] { return userThemes; }, defaults);

    vm::Brolt2::ThemeColours read;
    const auto valid = vm::Brolt2::ThemeStore::readThemeFile (file, read);
    const auto listed = store.getUserThemeFiles().contains (file);
    if (valid != listed)
        __builtin_trap();

    const auto selected = store.selectThemeFile (file);
    if (selected != valid || (selected && store.getCurrentTheme().colours != read))
        __builtin_trap();

    // Another store (a second instance) restores the same theme from the settings.
    vm::Brolt2::ThemeStore other ([] { return commonThemes; }, [] { return userThemes; }, defaults);
    other.restoreSelectedTheme();
    if (selected && other.getCurrentTheme().colours != read)
        __builtin_trap();

    store.clearSelectedTheme();
    return 0;
}
