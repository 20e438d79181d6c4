/*
 * Builds the controls of one LFO: two rate knobs share one spot, and the sync parameter decides
 * whether the free-running or the tempo-synced one shows. Next to them sit a phase knob, a
 * waveform button whose arrows step the waveform choice with wrap-around, and a sync toggle. A
 * parameter attachment on the sync parameter keeps the rate knobs' visibility current, while a
 * second attachment on the waveform serves only to write the stepped index as one complete
 * gesture. colourChanged sets the knobs' thumb colour to the LFO colour and then rebuilds the icon
 * images of the toggle and arrows from the knobs' track and thumb colours.
 */
#include "product/editor/OneLfoControlsComponent.h"

#include "framework/controls/ComponentIgnoringRightButton.h"
#include "framework/lookandfeel/IconPaths.h"
#include "product/editor/DesignCanvas.h"
#include "product/editor/ModulatedKnobControl.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

namespace
{
    /** The chevron pointing left: the right-pointing one mirrored across its own bounds. */
    juce::Path createLeftArrowPath()
    {
        auto path = vm::pluginCore::createArrowIconPath();
        const auto bounds = path.getBounds();
        // The matrix maps x to width - x and keeps y; a path whose bounds start at x 0 ends up
        // with the same bounds, mirrored.
        path.applyTransform (juce::AffineTransform (-1.0f, 0.0f, bounds.getWidth(), 0.0f, 1.0f, 0.0f));
        return path;
    }

    void setIconImages (juce::DrawableButton& button, const juce::Path& path, juce::Colour track, juce::Colour thumb)
    {
        // Passes the same path twice, with track and thumb as given, plus a track 20 % brighter
        // and a thumb 8 % darker.
        vm::pluginCore::setPathButtonImages (button, path, track, path, thumb, track.brighter (0.2f), thumb.darker (0.08f));
    }
}

//==============================================================================
OneLfoControlsComponent::OneLfoControlsComponent (PluginAudioProcessor& p, const Brolt2Params::LfoParams& ids,
                                                  juce::Colour colour)
    : processor (p),
      params (ids),
      lfoColour (colour),
      freeRateKnob (p, ids.freeRate.getParamID(), juce::Slider::RotaryVerticalDrag, "freq"),
      syncedRateKnob (p, ids.syncedPeriod.getParamID(), "rate"),
      phaseKnob (p, ids.phaseDiff.getParamID(), juce::Slider::RotaryVerticalDrag, deltaSymbol + phiSymbol),
      waveformButton (p, ids.waveform.getParamID(), colour)
{
    setOpaque (true);

    // The cast gives the braced list one pointer type, as syncedRateKnob is declared with a
    // different class.
    for (auto* knob : { &freeRateKnob, static_cast<vm::pluginCore::PluginSliderControl*> (&syncedRateKnob), &phaseKnob })
        setUpKnobSlider (*knob->slider);

    syncToggle = std::make_unique<vm::pluginCore::PluginToggleControl> (
        processor, ids.syncOrFree.getParamID(),
        new vm::pluginCore::ComponentIgnoringRightButton<juce::DrawableButton> (juce::String(),
                                                                                 juce::DrawableButton::ImageOnButtonBackground),
        juce::translate ("Synchronize the LFO speed to the host application tempo"),
        juce::translate ("Set the LFO speed to be independent of the host application tempo"));
    addAndMakeVisible (*syncToggle);

    freeRateKnob.slider->setTooltip (juce::translate ("Adjust the LFO speed"));
    addAndMakeVisible (freeRateKnob);

    syncedRateKnob.slider->setTooltip (juce::translate ("Adjust the LFO speed (drag the knob, or click to open a menu)"));
    addAndMakeVisible (syncedRateKnob);

    // Each change of the sync parameter swaps which rate knob is visible.
    syncAttachment = processor.makeParameterAttachment (ids.syncOrFree.getParamID(),
                                                        [this] (float) { updateRateControlVisibility(); });

    phaseKnob.slider->setTextValueSuffix ("%");
    phaseKnob.slider->setTooltip (juce::translate ("Stereo LFO: Sets the phase offset between the left and right channels"));
    addAndMakeVisible (phaseKnob);
    addAndMakeVisible (waveformButton);

    previousWaveformButton.setTriggeredOnMouseDown (true);
    previousWaveformButton.onClick = [this] { stepWaveform (-1); };
    previousWaveformButton.setTooltip (juce::translate ("Previous waveform"));
    addAndMakeVisible (previousWaveformButton);

    nextWaveformButton.setTriggeredOnMouseDown (true);
    nextWaveformButton.onClick = [this] { stepWaveform (1); };
    nextWaveformButton.setTooltip (juce::translate ("Next waveform"));
    addAndMakeVisible (nextWaveformButton);

    // The dynamic_cast yields null if the ID is not a choice parameter, and stepWaveform then does
    // nothing.
    waveformParameter = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (ids.waveform.getParamID()));
    // The empty callback is deliberate: the attachment is used only to write values.
    waveformAttachment = processor.makeParameterAttachment (ids.waveform.getParamID(), [] (float) {});

    // Sets the visibility from the current sync value, so the right rate knob shows from the
    // start.
    updateRateControlVisibility();
}

OneLfoControlsComponent::~OneLfoControlsComponent() = default;

//==============================================================================
void OneLfoControlsComponent::updateRateControlVisibility()
{
    const auto* sync = processor.parameters.getParameter (params.syncOrFree.getParamID());
    // A missing sync parameter counts as free-running; the test uses the normalised value.
    const auto synced = sync != nullptr && sync->getValue() > 0.5f;

    freeRateKnob.setVisible (! synced);
    syncedRateKnob.setVisible (synced);
}

void OneLfoControlsComponent::stepWaveform (int delta)
{
    if (waveformParameter == nullptr || waveformAttachment == nullptr)
        return;

    const auto index = waveformParameter->getIndex();
    constexpr auto count = WaveformButton::numWaveforms;
    // C++ % keeps the dividend's sign, so index 0 with delta -1 gives -1 % count = -1; adding
    // count and taking % again wraps it to count - 1, the last waveform.
    const auto next = ((index + delta) % count + count) % count;
    // The choice index is written as a plain value in a single gesture, so one click is one undo
    // step.
    waveformAttachment->setValueAsCompleteGesture ((float) next);
}

//==============================================================================
void OneLfoControlsComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void OneLfoControlsComponent::resized()
{
    // Guards layout and colouring even though the constructor always creates the toggle.
    if (syncToggle != nullptr)
        setDesignBounds (*syncToggle, { 69, 902, 45, 75 });

    setDesignBounds (waveformButton, { 680, 865, 120, 120 });
    setDesignBounds (previousWaveformButton, { 680, 985, 50, 50 });
    setDesignBounds (nextWaveformButton, { 750, 985, 50, 50 });
    // The phase knob stands 258 units right of the rate knobs; both rate knobs share one rectangle
    // since only one is ever visible.
    setDesignBounds (phaseKnob, { 403, 816, 250, 250 });
    setDesignBounds (freeRateKnob, { 145, 816, 250, 250 });
    setDesignBounds (syncedRateKnob, { 145, 816, 250, 250 });
}

void OneLfoControlsComponent::colourChanged()
{
    for (auto* knob : { &freeRateKnob, static_cast<vm::pluginCore::PluginSliderControl*> (&syncedRateKnob), &phaseKnob })
        knob->setColour (juce::Slider::thumbColourId, lfoColour);

    // Read after the loop above, so the thumb colour here is the LFO colour just set.
    auto track = freeRateKnob.findColour (juce::Slider::trackColourId);
    auto thumb = freeRateKnob.findColour (juce::Slider::thumbColourId);

    if (syncToggle != nullptr)
        if (auto* drawable = dynamic_cast<juce::DrawableButton*> (syncToggle->button.get()))
            setIconImages (*drawable, vm::pluginCore::createSyncNoteIconPath(), track, thumb);

    waveformButton.setLfoColour (lfoColour);

    track = freeRateKnob.findColour (juce::Slider::trackColourId);
    thumb = freeRateKnob.findColour (juce::Slider::thumbColourId);
    // The previous arrow uses the mirrored chevron and the next arrow the original, both in the
    // same colours.
    setIconImages (previousWaveformButton, createLeftArrowPath(), track, thumb);
    setIconImages (nextWaveformButton, vm::pluginCore::createArrowIconPath(), track, thumb);
}

} // namespace vm::Brolt2
