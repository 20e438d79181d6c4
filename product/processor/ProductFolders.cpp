/*
 * Builds the product's preset locations from the framework's folder helpers under a fixed maker
 * and product name. It also derives a themes folder from a preset root path string, without
 * checking or creating anything on disk.
 */
#include "ProductFolders.h"

#include "framework/processor/DataFolders.h"

namespace vm::Brolt2
{

namespace
{
    const juce::String maker { "Velmor" };
    const juce::String product { "Brolt2" };
}

vm::pluginCore::PresetLocations makePresetLocations()
{
    using namespace vm::pluginCore;

    PresetLocations locations;
    locations.factoryFolder = getCommonPresetsFolder (maker, product).getFullPathName();
    locations.userFolder = getPresetsFolder (maker, product).getFullPathName();
    locations.designerFolder = getDesignerPresetsFolder (maker, product).getFullPathName();

    // Without a factory root there is no init preset either (rather than a file relative to nowhere).
    const auto factoryAgain = getCommonPresetsFolder (maker, product);
    locations.initPresetFile = factoryAgain == juce::File() ? juce::String()
                                                           : factoryAgain.getChildFile ("Init.vmpreset").getFullPathName();
    locations.fileExtension = ".vmpreset";
    return locations;
}

juce::File getThemesFolderBeside (const juce::String& presetRootPath)
{
    // Empty or relative paths give the default juce::File, which callers can compare with
    // juce::File(). For example, "/x/Presets" gives "/x/themes".
    if (presetRootPath.isEmpty() || ! juce::File::isAbsolutePath (presetRootPath))
        return {};

    return juce::File (presetRootPath).getParentDirectory().getChildFile ("themes");
}

} // namespace vm::Brolt2
