/*
 * Builds and lays out a slider control. It holds a ParameterSlider, bound through one standard
 * attachment for one id or a two-value attachment for several. It adds a caption, and for
 * two-value styles two editable value labels. The public constructors register as parameter
 * listener at once; the ListenLater path leaves that to a subclass. Parameter changes from any
 * thread reach the value labels through messages posted to the message thread. Text typed into a
 * label goes back into the slider's minimum or maximum.
 */
#include "PluginSliderControl.h"

#include "framework/compat/JuceCompat.h"
#include "framework/processor/PluginProcessor.h"

namespace vm::pluginCore
{

PluginSliderControl::PluginSliderControl (PluginProcessor& p, const juce::StringArray& ids,
                                          juce::Slider::SliderStyle style, const juce::String& labelText)
    : PluginSliderControl (p, ids, style, labelText, true)
{
}

PluginSliderControl::PluginSliderControl (PluginProcessor& p, const juce::String& parameterId,
                                          juce::Slider::SliderStyle style, const juce::String& labelText)
    : PluginSliderControl (p, juce::StringArray { parameterId }, style, labelText, true)
{
}

PluginSliderControl::PluginSliderControl (PluginProcessor& p, const juce::String& parameterId,
                                          juce::Slider::SliderStyle style, const juce::String& labelText, ListenLater)
    : PluginSliderControl (p, juce::StringArray { parameterId }, style, labelText, false)
{
}

PluginSliderControl::PluginSliderControl (PluginProcessor& p, const juce::StringArray& ids,
                                          juce::Slider::SliderStyle style, const juce::String& labelText,
                                          bool listenNow)
    : processor (p), parameterIds (ids)
{
    // Marked opaque because paint fills the whole area with the background colour.
    setOpaque (true);

    slider = std::make_unique<ParameterSlider> (style, juce::Slider::TextBoxBelow);
    addAndMakeVisible (*slider);

    label.setText (labelText, juce::dontSendNotification);
    addAndMakeVisible (label);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setInterceptsMouseClicks (false, false);
    label.setJustificationType (juce::Justification::centred);
    // Kept as a picture: a knob's repaints (its modulation marks move every display frame) cross the caption.
    label.setBufferedToImage (true);

    // No ids bind nothing, exactly one uses the standard attachment, and two or more pass the
    // whole id list to the two-value attachment.
    if (parameterIds.size() == 1)
        sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            processor.parameters, parameterIds[0], *slider);
    else if (parameterIds.size() >= 2)
        twoValueAttachment = std::make_unique<TwoValueSliderAttachment> (processor.parameters, parameterIds, *slider);

    slider->setNumDecimalPlacesToDisplay (2);
    // The unit suffix comes only from the first id's parameter label.
    if (auto* first = processor.parameters.getParameter (parameterIds[0]))
        slider->setTextValueSuffix (first->getLabel());

    // Creates the two value labels now for two-value styles; later look-and-feel changes rebuild
    // them.
    lookAndFeelChanged();

    // Only ids that resolve are kept, so indices here can differ from parameterIds when an id is
    // unknown.
    for (const auto& id : parameterIds)
        if (auto* parameter = processor.parameters.getParameter (id))
            parameters.add (parameter);

    // Listening starts last, once the slider and labels exist, because startListeningToParameters
    // calls parameterChanged straight away for each id.
    if (listenNow)
        startListeningToParameters();
}

PluginSliderControl::~PluginSliderControl()
{
    // Listener removal comes first, so no other thread is inside parameterChanged while the
    // members below are torn down.
    stopListeningToParameters();

    // The value labels and attachments go before the slider that they format for or hold.
    parameters.clear();
    valueLabels.clear();
    twoValueAttachment.reset();
    sliderAttachment.reset();
    slider.reset();
}

//==============================================================================
void PluginSliderControl::startListeningToParameters()
{
    for (const auto& id : parameterIds)
    {
        processor.parameters.addParameterListener (id, this);

        if (auto* parameter = processor.parameters.getParameter (id))
        {
            // The normalised value is clamped to 0..1 before conversion. With a linear range of
            // 20..20000, a value of 0.5 gives 10010.
            const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getValue());
            parameterChanged (id, parameter->getNormalisableRange().convertFrom0to1 (normalised));
        }
    }
}

void PluginSliderControl::stopListeningToParameters()
{
    for (const auto& id : parameterIds)
        processor.parameters.removeParameterListener (id, this);
}

//==============================================================================
bool PluginSliderControl::hasValueLabelStyle() const noexcept
{
    const auto style = slider->getSliderStyle();
    // Only the two-value styles get value labels; three-value styles do not.
    return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
}

void PluginSliderControl::lookAndFeelChanged()
{
    if (slider == nullptr || ! hasValueLabelStyle())
        return;

    // Index 0 is the minimum label and index 1 the maximum. On the first pass the array is empty,
    // valueLabels[i] is null, and each label starts with no text or tooltip and hidden.
    for (int i = 0; i < 2; ++i)
    {
        juce::String text, tooltip;
        bool visible = false;

        if (auto* old = valueLabels[i])
        {
            text = old->getText();
            tooltip = old->getTooltip();
            visible = old->isVisible();
        }

        auto* fresh = slider->getLookAndFeel().createSliderTextBox (*slider);

        // Replacing with deletion frees the old label only after its text, tooltip and visibility
        // were copied above.
        if (i < valueLabels.size())
            valueLabels.set (i, fresh, true);
        else
            valueLabels.add (fresh);

        fresh->setText (text, juce::dontSendNotification);
        fresh->setTooltip (tooltip);
        // A single click starts editing, and losing focus keeps the typed text rather than
        // discarding it.
        fresh->setEditable (true, false, false);
        fresh->addListener (this);
        // The labels' mouse events are also sent to this control.
        fresh->addMouseListener (this, false);
        addChildComponent (fresh);
        fresh->setVisible (visible);
    }

    // Lays out the new labels at once.
    resized();
}

void PluginSliderControl::paint (juce::Graphics& g)
{
    if (isOpaque())
        g.fillAll (findColour (juce::Slider::backgroundColourId, true));
}

void PluginSliderControl::resized()
{
    if (slider == nullptr)
        return;

    const auto w = getWidth();
    const auto h = getHeight();

    // Two-value layout. With h 100 and w 200: the slider gets 50, v is 36, and y is 42. The labels
    // therefore overlap the slider's bottom 8 px, each 100 wide and aligned to its own edge.
    if (valueLabels.size() == 2)
    {
        const auto s = (int) juce::jmin ((double) h, h * 0.5);
        slider->setBounds (0, 0, w, s);

        const auto v = (int) ((h - s) * 0.73);
        const auto y = (int) (s - v * 0.22);
        const auto minWidth = (int) juce::jmin ((double) w, w * 0.5);
        const auto maxWidth = (int) juce::jmin ((double) (w - minWidth), w * 0.5);

        valueLabels[0]->setBounds (0, y, minWidth, v);
        valueLabels[0]->setJustificationType (juce::Justification::topLeft);
        valueLabels[1]->setBounds (w - maxWidth, y, maxWidth, v);
        valueLabels[1]->setJustificationType (juce::Justification::topRight);
        return;
    }

    // An empty caption leaves the whole area to the slider.
    if (label.getText().isEmpty())
    {
        slider->setBounds (getLocalBounds());
        return;
    }

    const auto style = slider->getSliderStyle();
    const auto rotary = style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
                     || style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;

    if (rotary)
    {
        // Rotary layout. With w 80 and h 100: the caption covers y 70 to 100 over the knob. The
        // knob is a 78-px square inside a 1-px margin, centred at (1, 11).
        const auto c = (int) juce::jmin ((double) h, h * 0.3);
        label.setBounds (0, h - c, w, c);

        const auto innerW = juce::jmax (0, w - 2);
        const auto innerH = juce::jmax (0, h - 2);
        const auto side = juce::jmin (innerW, innerH);
        slider->setBounds ((innerW - side) / 2 + 1, (innerH - side) / 2 + 1, side, side);
        return;
    }

    // Linear layout: the caption takes 10 % of the height, so h 200 gives 20 px.
    const auto c = (int) juce::jmin ((double) h, h * 0.1);

    if ((bool) getProperties().getWithDefault ("labelAbove", false))
    {
        label.setBounds (0, 0, w, c);
        slider->setBounds (0, c, w, h - c);
    }
    else
    {
        slider->setBounds (0, 0, w, h - c);
        label.setBounds (0, h - c, w, c);
    }
}

void PluginSliderControl::colourChanged()
{
    if (slider == nullptr)
        return;

    // The background and thumb colours are read from this control without inheritance. The
    // value-label text colour is looked up through the parents.
    slider->setColour (juce::Slider::backgroundColourId, findColour (juce::Slider::backgroundColourId));
    slider->setColour (juce::Slider::thumbColourId, findColour (juce::Slider::thumbColourId));

    const auto textColour = findColour (juce::Slider::textBoxTextColourId, true);
    for (auto* valueLabel : valueLabels)
        valueLabel->setColour (juce::Label::textColourId, textColour);
}

//==============================================================================
void PluginSliderControl::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (slider == nullptr || ! hasValueLabelStyle())
        return;

    // Two-value styles only, which no control of this product uses: the text is made on the calling
    // thread and the label is changed on the message thread.
    auto* valueLabel = valueLabels[parameterIds.indexOf (parameterID)];
    // An unknown id makes indexOf return -1, and valueLabels[-1] is null, so the call stops here.
    if (valueLabel == nullptr)
        return;

    // The text is built on the calling thread and copied into the message. The SafePointer drops
    // the update if the label was deleted first, for example when a look-and-feel change rebuilt
    // it.
    const auto text = slider->getTextFromValue (newValue);
    juce::MessageManager::callAsync ([safeLabel = juce::Component::SafePointer<juce::Label> (valueLabel), text]
    {
        if (auto* l = safeLabel.getComponent())
            l->setText (text, juce::dontSendNotification);
    });
}

void PluginSliderControl::labelTextChanged (juce::Label* labelThatHasChanged)
{
    // The typed text is parsed and passed through snapValue as if not dragging.
    const auto value = slider->snapValue (slider->getValueFromText (labelThatHasChanged->getText()),
                                          juce::Slider::notDragging);

    if (labelThatHasChanged == valueLabels[0])
    {
        // The slider is set only on a real change, with an async notification. The false argument
        // keeps the other thumb from being pushed along.
        if (! vm::compat::approximatelyEqual (value, slider->getMinValue()))
            slider->setMinValue (value, juce::sendNotificationAsync, false);
    }
    else if (labelThatHasChanged == valueLabels[1])
    {
        if (! vm::compat::approximatelyEqual (value, slider->getMaxValue()))
            slider->setMaxValue (value, juce::sendNotificationAsync, false);
    }
}

} // namespace vm::pluginCore
