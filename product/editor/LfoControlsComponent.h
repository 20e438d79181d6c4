#pragma once

#include "framework/controls/ComponentVisibilityObserver.h"
#include "product/editor/LfoLabelLedComponent.h"
#include "product/editor/OneLfoControlsComponent.h"

namespace vm::Brolt2
{

class PluginAudioProcessor;
class StereoComplexLFO;

/** The LFO panel: the title "L F O s", a letter button, depth knob and output LED per LFO, and below them
    the controls of the LFO shown, A or B.

    Which LFO is shown is the view state's "SELECTED_LFO_TAB" and nothing else: a press on the other LFO's
    letter, knob or LED writes it (never an undo step) and tells the host that non-parameter state changed;
    the panel follows the value, so a restored host state reaches an open panel the same way. The LEDs
    follow both LFOs every 33 ms while the panel is showing (on the shared poll clock, PollTimer). Message
    thread only. */
class LfoControlsComponent : public juce::Component,
                             public juce::Value::Listener
{
public:
    explicit LfoControlsComponent (PluginAudioProcessor& processor);
    ~LfoControlsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    /** Refreshes both LEDs; runs every 33 ms while the panel is showing. */
    void timerCallback();

    /** Follows the view state's value: lights the shown LFO's letter and shows its controls. */
    void valueChanged (juce::Value&) override;

    //==============================================================================
    PluginAudioProcessor& processor;
    const StereoComplexLFO& lfoA;
    const StereoComplexLFO& lfoB;
    juce::Label titleLabel { {}, "L F O s" };

    /** The LFO shown as last applied: 0 = A, any other value = B. */
    int shownLfo = 0;
    juce::Value shownLfoValue;

    LfoLabelLedComponent lfoALabelLed;
    LfoLabelLedComponent lfoBLabelLed;
    OneLfoControlsComponent lfoAControls;
    OneLfoControlsComponent lfoBControls;
    vm::pluginCore::GuiUtils::ComponentVisibilityObserver visibilityObserver { *this };
    vm::pluginCore::PollTimer ledTimer { [this] { timerCallback(); } };

private:
    void showLfo (int lfo);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoControlsComponent)
};

} // namespace vm::Brolt2
