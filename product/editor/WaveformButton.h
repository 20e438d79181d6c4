#pragma once

#include "framework/controls/AnimatedFilledPathButton.h"

#include <memory>

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The waveform selector of an LFO: a button showing the icon of the LFO's current waveform that opens a
    menu of the six waveforms drawn as icons, the current one toggled on. A choice sets the waveform as one
    undoable gesture; a dismissed menu changes nothing. The "reserved" choices 6 and 7, reachable only by
    automation, keep the previous icon and toggle no item on.

    Built only for the product's LFO waveform ids, which always name a choice parameter. Message thread;
    the attachment brings parameter changes from any thread here. */
class WaveformButton : public juce::Component
{
public:
    /** The waveforms the button offers, in the order of the parameter's choices. */
    static constexpr int numWaveforms = 6;

    WaveformButton (PluginAudioProcessor& processor, const juce::String& parameterId, juce::Colour colour);
    ~WaveformButton() override;

    void resized() override;

    /** Refills `menu` with one icon item per waveform (ids 1 to 6), in `colour`. */
    void rebuildMenu();

    /** Shows the current waveform's icon; an index outside 0 to 5 keeps the previous one. */
    void updateIcon();

    /** Takes a new LFO colour: the icon's path colours and the menu's toggled-on icon. */
    void setLfoColour (juce::Colour newColour);

    /** Opens `menu` under the button, inside the enclosing editor. */
    void showWaveformMenu();

    /** The icons by waveform index: sine, square, triangle, random, falling ramp, rising ramp. */
    static juce::Array<juce::Path> createWaveformPaths();

    //==============================================================================
    PluginAudioProcessor& processor;
    juce::Colour colour;
    const juce::Array<juce::Path> waveformPaths;
    juce::PopupMenu menu;
    juce::AudioParameterChoice* waveformParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    std::unique_ptr<vm::pluginCore::AnimatedFilledPathButton> button;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformButton)
};

} // namespace vm::Brolt2
