/*
 * Helpers that turn theme colours into the colours the product panels draw with, and that give
 * icon toggles their off, on and hover images.
 */
#include "product/editor/PanelColours.h"

#include "framework/lookandfeel/IconPaths.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

juce::Colour themed (juce::Colour colour)
{
    return colour.withMultipliedSaturation (1.0f);
}

juce::Colour getPanelMainColour (const PluginAudioProcessor& processor)
{
    return themed (processor.themeStore.getCurrentTheme().colours.main);
}

void setIconToggleImages (juce::DrawableButton& button, const juce::Path& icon,
                          juce::Colour trackColour, juce::Colour thumbColour)
{
    // One icon path serves both states, and only the colours differ; the two hover colours are
    // derived from the two base colours.
    vm::pluginCore::setPathButtonImages (button, icon, trackColour, icon, thumbColour,
                                         trackColour.brighter (0.2f), thumbColour.darker (0.08f));
}

} // namespace vm::Brolt2
