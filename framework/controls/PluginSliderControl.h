#pragma once

#include "ParameterSlider.h"
#include "TwoValueSliderAttachment.h"

#include <memory>

namespace vm::pluginCore
{

class PluginProcessor;

/** A labelled slider bound by id to one parameter of the processor's tree, or to two parameters (minimum
    and maximum thumbs) for the two-value styles, which also get two editable value labels.

    Layout: rotary styles put the caption over the bottom 30 % of the knob's square; linear styles give the
    caption the bottom (or, with the property "labelAbove", the top) 10 %; an empty caption leaves the whole
    area to the slider. An id that names no parameter leaves the slider (or that thumb) unbound.

    Message thread, except `parameterChanged`, which runs on whatever thread changed the parameter: it only
    formats a value-label text there (two-value styles) and posts it to the message thread. */
class PluginSliderControl : public juce::Component,
                            public juce::ChangeBroadcaster,
                            public juce::AudioProcessorValueTreeState::Listener,
                            public juce::Label::Listener
{
public:
    PluginSliderControl (PluginProcessor& processor, const juce::StringArray& parameterIds,
                         juce::Slider::SliderStyle style, const juce::String& labelText);
    PluginSliderControl (PluginProcessor& processor, const juce::String& parameterId,
                         juce::Slider::SliderStyle style, const juce::String& labelText);
    ~PluginSliderControl() override;

    //==============================================================================
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    /** Any thread; subclasses that override it call this one first, and build the control with
        `ListenLater` (below). */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Message thread: the user has typed a value into a value label. */
    void labelTextChanged (juce::Label* labelThatHasChanged) override;

    //==============================================================================
    PluginProcessor& processor;
    juce::StringArray parameterIds;
    std::unique_ptr<ParameterSlider> slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
    std::unique_ptr<TwoValueSliderAttachment> twoValueAttachment;
    juce::Label label;

    /** Two labels (minimum, maximum) for the two-value styles, empty otherwise. Recreated on every
        look-and-feel change with their text, tooltip and visibility kept; they start hidden. */
    juce::OwnedArray<juce::Label> valueLabels;

    /** The bound parameters in id order; ids that name no parameter are left out. */
    juce::Array<juce::RangedAudioParameter*> parameters;

protected:
    /** Builds the control without registering it as parameter listener yet. A subclass that overrides
        parameterChanged uses it: another thread could otherwise call into the subclass while its own
        constructor (or destructor) is still running. The subclass calls startListeningToParameters as the
        last step of its constructor and stopListeningToParameters as the first step of its destructor. */
    struct ListenLater {};
    PluginSliderControl (PluginProcessor& processor, const juce::String& parameterId,
                         juce::Slider::SliderStyle style, const juce::String& labelText, ListenLater);

    /** Registers the control as listener of every id and sends it each parameter's current value, as the
        public constructors do. Message thread. */
    void startListeningToParameters();

    /** Unregisters the control from every id; once it returns, no other thread is inside parameterChanged
        (the parameter tree calls its listeners under the lock that removal takes). Message thread. */
    void stopListeningToParameters();

private:
    PluginSliderControl (PluginProcessor& processor, const juce::StringArray& parameterIds,
                         juce::Slider::SliderStyle style, const juce::String& labelText, bool listenNow);

    bool hasValueLabelStyle() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSliderControl)
};

} // namespace vm::pluginCore
