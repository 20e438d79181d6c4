#include "product/editor/PanelColours.h"

#include "framework/lookandfeel/IconPaths.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

juce::Colour getPanelMainColour (const PluginAudioProcessor& processor)
{
    return processor.themeStore.getCurrentTheme().colours.main.withMultipliedSaturation (1.0f);
}

void setIconToggleImages (juce::DrawableButton& button, const juce::Path& icon,
                          juce::Colour trackColour, juce::Colour thumbColour)
{
    vm::pluginCore::setPathButtonImages (button, icon, trackColour, icon, thumbColour,
                                         trackColour.brighter (0.2f), thumbColour.darker (0.08f));
}

} // namespace vm::Brolt2
