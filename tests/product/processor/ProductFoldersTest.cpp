/*
 * Checks where the product keeps its folders. Preset locations must sit under the common-data and
 * user-data folders named by environment variables from the test support. The three preset roots
 * must be created, but not the init preset file or either theme folder. A processor must restore
 * the theme saved in global settings from the user themes folder. The second test writes its own
 * theme file and settings keys and removes both at the end.
 */
#include "product/processor/PluginAudioProcessor.h"
#include "product/processor/ProductFolders.h"
#include "tests/support/PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::File environmentFolder (const char* name)
{
    // Reads a folder path from the named environment variable, with an empty default when it is
    // unset.
    return juce::File (juce::SystemStats::getEnvironmentVariable (name, {}));
}

TEST (ProductFolders, LocationsNameAndCreateTheThreeRootsButNoThemes)
{
    const auto config = environmentFolder (vm::test::userDataFolderVariable());
    const auto data = environmentFolder (vm::test::commonDataFolderVariable());

    const auto locations = vm::Brolt2::makePresetLocations();

    EXPECT_EQ (locations.factoryFolder, data.getChildFile ("Velmor/Brolt2/presets").getFullPathName());
    EXPECT_EQ (locations.userFolder, config.getChildFile ("Velmor/Brolt2/presets").getFullPathName());
    EXPECT_EQ (locations.designerFolder, data.getChildFile ("Velmor/Brolt2/DesignersPresets").getFullPathName());
    EXPECT_EQ (locations.initPresetFile, data.getChildFile ("Velmor/Brolt2/presets/Init.vmpreset").getFullPathName());
    EXPECT_EQ (locations.fileExtension, ".vmpreset");

    // Making the locations must create these three folders.
    for (const auto& path : { locations.factoryFolder, locations.userFolder, locations.designerFolder })
        EXPECT_TRUE (juce::File (path).isDirectory()) << path;

    EXPECT_FALSE (juce::File (locations.initPresetFile).exists());

    vm::Brolt2::PluginAudioProcessor processor;
    // Building a processor must not create either themes folder.
    EXPECT_EQ (processor.themeStore.getCommonThemesFolder(), data.getChildFile ("Velmor/Brolt2/themes"));
    EXPECT_EQ (processor.themeStore.getUserThemesFolder(), config.getChildFile ("Velmor/Brolt2/themes"));
    EXPECT_FALSE (processor.themeStore.getCommonThemesFolder().exists());
    EXPECT_FALSE (processor.themeStore.getUserThemesFolder().exists());
}

TEST (ProductFolders, TheProcessorRestoresTheSavedThemeFromTheUserThemesFolder)
{
    const auto themes = environmentFolder (vm::test::userDataFolderVariable()).getChildFile ("Velmor/Brolt2/themes");
    ASSERT_TRUE (themes.createDirectory());
    const auto file = themes.getChildFile ("Night.xml");
    ASSERT_TRUE (file.replaceWithText ("<theme mainColour=\"0xff101010\" lfoAColour=\"0xff202020\" lfoBColour=\"0xff303030\"/>"));

    {
        vm::pluginCore::PluginGlobalSettings settings;
        // Only the theme name is saved and the stored path is removed, so the processor must find
        // the file by name.
        settings.getTree().setProperty ("selectedTheme", "Night", nullptr);
        settings.getTree().removeProperty ("selectedThemeFile", nullptr);

        vm::Brolt2::PluginAudioProcessor processor;
        EXPECT_EQ (processor.themeStore.getCurrentTheme().colours.main, juce::Colour (0xff101010));
        // Restoring writes the found file's full path back to the settings.
        EXPECT_EQ (settings.getTree().getProperty ("selectedThemeFile").toString(), file.getFullPathName());

        // The settings outlive this scope, so both keys are removed here.
        settings.getTree().removeProperty ("selectedTheme", nullptr);
        settings.getTree().removeProperty ("selectedThemeFile", nullptr);
    }

    themes.deleteRecursively();
}

} // namespace
