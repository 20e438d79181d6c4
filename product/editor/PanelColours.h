#pragma once

#include <JuceHeader.h>

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The background of the editor and of its panels. */
inline const juce::Colour panelBackground { 0xff171616 };

/** A theme colour as the editor draws it: passed through withMultipliedSaturation (1.0), which caps the
    saturation at 1. */
juce::Colour themed (juce::Colour colour);

/** The processor's current theme main colour as the product panels use it (passed through
    withMultipliedSaturation (1.0), which caps the saturation at 1). */
juce::Colour getPanelMainColour (const PluginAudioProcessor& processor);

/** Gives an icon toggle its images: the icon in the track colour while off and in the thumb colour while on;
    under the mouse the track colour made brighter by 0.2 (off) and the thumb colour made darker by 0.08 (on). */
void setIconToggleImages (juce::DrawableButton& button, const juce::Path& icon,
                          juce::Colour trackColour, juce::Colour thumbColour);

} // namespace vm::Brolt2
