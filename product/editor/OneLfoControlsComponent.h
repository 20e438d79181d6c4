#pragma once

#include "framework/controls/PluginSliderControl.h"
#include "framework/controls/PluginToggleControl.h"
#include "product/editor/TimeNoteSlider.h"
#include "product/editor/WaveformButton.h"
#include "product/processor/Brolt2Params.h"

#include <memory>

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The controls of one modulation LFO: the rate knob (free rate in Hz, or the synced period as a note
    value, in one place: the sync switch decides which shows), the sync switch, the stereo phase offset
    ("∆φ") and the waveform selector with previous and next buttons that step through the six waveforms.

    Bound to the LFO's parameters by id; apart from its colour it keeps no state, so automation, presets
    and undo move it like any other control. Message thread only. */
class OneLfoControlsComponent : public juce::Component
{
public:
    OneLfoControlsComponent (PluginAudioProcessor& processor, const Brolt2Params::LfoParams& params, juce::Colour colour);
    ~OneLfoControlsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Recolours the knobs, the sync icon, the waveform icon and menu and both chevrons from lfoColour. */
    void colourChanged() override;

    /** Shows the synced-rate knob while the sync switch is on, else the free-rate knob. */
    void updateRateControlVisibility();

    /** Steps the waveform back or forward within the six waveforms, as one undoable gesture. */
    void stepWaveform (int delta);

    //==============================================================================
    PluginAudioProcessor& processor;
    const Brolt2Params::LfoParams& params;

    /** The LFO's colour; the panel writes it before calling colourChanged. */
    juce::Colour lfoColour;

    std::unique_ptr<juce::ParameterAttachment> syncAttachment;
    vm::pluginCore::PluginSliderControl freeRateKnob;
    TimeNoteSlider syncedRateKnob;
    const juce::String deltaSymbol { juce::CharPointer_UTF8 ("\xe2\x88\x86") };  // U+2206 increment
    const juce::String phiSymbol { juce::CharPointer_UTF8 ("\xcf\x86") };        // U+03C6 phi
    vm::pluginCore::PluginSliderControl phaseKnob;
    std::unique_ptr<vm::pluginCore::PluginToggleControl> syncToggle;
    WaveformButton waveformButton;
    juce::DrawableButton previousWaveformButton { {}, juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton nextWaveformButton { {}, juce::DrawableButton::ImageOnButtonBackground };
    juce::AudioParameterChoice* waveformParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> waveformAttachment;
    const juce::Colour backgroundColour { 0xff171616 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OneLfoControlsComponent)
};

} // namespace vm::Brolt2
