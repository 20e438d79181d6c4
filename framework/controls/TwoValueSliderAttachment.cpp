/*
 * Keeps a two-value slider's min and max thumbs and two parameters in step, using
 * AttachedParamsControlBase for the parameter side. Parameter changes arrive in setValue, which
 * moves the matching thumb. Slider changes are written back for both parameters through
 * setNewUnnormalisedValue. The slider's range, skew and text conversions come from the first
 * parameter only. A drag wraps the dragged thumb's parameter in a change gesture, after opening a
 * new undo transaction; the public class only owns the Pimpl.
 */
#include "TwoValueSliderAttachment.h"

namespace vm::pluginCore
{

class TwoValueSliderAttachment::Pimpl : public AttachedParamsControlBase,
                                        private juce::Slider::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& s, const juce::StringArray& ids, juce::Slider& sliderToControl)
        : AttachedParamsControlBase (s, ids),
          slider (sliderToControl),
          minParamId (ids[0]),
          maxParamId (ids[1])
    {
        // Without a first parameter the slider falls back to a plain linear 0..1 range and gets no
        // text functions.
        if (auto* first = state.getParameter (minParamId))
        {
            const auto range = first->getNormalisableRange();
            slider.setRange (range.start, range.end, range.interval);
            slider.setSkewFactor (range.skew, range.symmetricSkew);

            slider.valueFromTextFunction = [first] (const juce::String& text)
            {
                const auto& r = first->getNormalisableRange();
                // Typed text goes through the parameter's normalised form, clamped to 0..1, then
                // back to a real value snapped to the range. Text outside the range therefore
                // lands on an end.
                const auto normalised = juce::jlimit (0.0f, 1.0f, first->getValueForText (text));
                return (double) r.snapToLegalValue (r.convertFrom0to1 (normalised));
            };

            slider.textFromValueFunction = [first] (double value)
            {
                const auto& r = first->getNormalisableRange();
                return first->getText (r.convertTo0to1 (r.snapToLegalValue ((float) value)), 0);
            };
        }
        else
        {
            slider.setRange (0.0, 1.0, 0.0);
            slider.setSkewFactor (1.0);
        }

        // Seeds the thumbs from the current parameter values through the base class's
        // parameterChanged. The slider listener is added only after this.
        for (const auto& id : paramIds)
            if (auto* p = state.getParameter (id))
                parameterChanged (id, p->convertFrom0to1 (p->getValue()));

        slider.addListener (this);
    }

    ~Pimpl() override
    {
        slider.removeListener (this);
    }

    void setValue (const juce::String& paramId, float newValue) override
    {
        // Passing true lets a min set above the max push the max along, and the reverse. The
        // synchronous notification then writes both values back, so the nudged parameter follows.
        if (paramId == minParamId)
            slider.setMinValue (newValue, juce::sendNotificationSync, true);
        else if (paramId == maxParamId)
            slider.setMaxValue (newValue, juce::sendNotificationSync, true);
    }

private:
    void sliderValueChanged (juce::Slider*) override
    {
        // Reads the global modifier state, so any change made while the right button is down
        // leaves both parameters as they were.
        if (juce::ModifierKeys::currentModifiers.isRightButtonDown())
            return;

        setNewUnnormalisedValue (minParamId, (float) slider.getMinValue());
        setNewUnnormalisedValue (maxParamId, (float) slider.getMaxValue());
    }

    void sliderDragStarted (juce::Slider*) override
    {
        if (state.undoManager != nullptr)
            state.undoManager->beginNewTransaction();

        // Remembered at drag start, so begin and end go to the same parameter. Slider reports 1
        // for the min thumb; any other value picks the max parameter.
        thumbBeingDragged = slider.getThumbBeingDragged();

        if (auto* p = draggedParameter())
            p->beginChangeGesture();
    }

    void sliderDragEnded (juce::Slider*) override
    {
        if (auto* p = draggedParameter())
            p->endChangeGesture();
    }

    juce::RangedAudioParameter* draggedParameter() const
    {
        return state.getParameter (thumbBeingDragged == 1 ? minParamId : maxParamId);
    }

    juce::Slider& slider;
    int thumbBeingDragged = 0;
    juce::String minParamId, maxParamId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pimpl)
};

//==============================================================================
TwoValueSliderAttachment::TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& state,
                                                    const juce::StringArray& parameterIds, juce::Slider& slider)
    : pimpl (std::make_unique<Pimpl> (state, parameterIds, slider))
{
}

TwoValueSliderAttachment::~TwoValueSliderAttachment() = default;

} // namespace vm::pluginCore
