#pragma once

#include "framework/controls/PluginSliderControl.h"

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The small horizontal slider under one of the distortion knobs (drive character, crush dither, downsample
    jitter): no caption, no value box, and a click that does not jump the value to the mouse, so the value
    only follows drags.

    With a channel-mode parameter (a switch: 0 one random source shared by both channels, 1 one per channel),
    a right click on the slider opens a menu that chooses between "Shared" and "Per-Channel". The choice
    reaches the host as a plain value change without a gesture, and only when it changes the mode.
    Message thread only. */
class StageControl : public juce::Component
{
public:
    enum MenuItemIds
    {
        sharedItemId = 1,
        perChannelItemId
    };

    /** An empty or unknown channelModeParameterId gives a control without a menu. */
    StageControl (PluginAudioProcessor& processor, const juce::String& parameterId, const juce::String& tooltip,
                  const juce::String& channelModeParameterId);
    ~StageControl() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The channel-mode menu with the current mode ticked; empty without a channel-mode parameter. */
    juce::PopupMenu createChannelModeMenu() const;

    /** Opens the channel-mode menu asynchronously under the control, inside the enclosing editor. */
    void showChannelModeMenu();

    /** Applies a choice from the channel-mode menu (0: dismissed). */
    void handleChannelModeMenuResult (int result);

    //==============================================================================
    PluginAudioProcessor& processor;
    vm::pluginCore::PluginSliderControl sliderControl;
    juce::Colour backgroundColour { 0xff171616 };

private:
    bool isPerChannel() const;

    juce::RangedAudioParameter* channelModeParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageControl)
};

} // namespace vm::Brolt2
