#pragma once

#include "AnimatedComponent.h"
#include "ComponentIgnoringRightButton.h"

#include <functional>

namespace vm::pluginCore
{

/** The slider of a parameter control: ignores right-button and Ctrl+Alt clicks, carries a mouse animator
    (unattached, all durations 0, until an owner sets it up) and, for two- and three-value styles, shows the
    tooltip of the thumb nearest to the mouse. Message thread only. */
class ParameterSlider : public ComponentIgnoringRightButton<AnimatedComponent<juce::Slider>>
{
public:
    ParameterSlider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBoxPosition);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** The thumb nearest to a position: 0 none (styles without two or three values), 1 minimum, 2 maximum. */
    int getNearestThumb (juce::Point<float> position) const;

    /** Called with the value pop-up bubble each time the slider shows or updates it; empty by default. */
    std::function<void (juce::BubbleComponent&)> onValuePopupShown;

    /** The thumb last found nearest to the mouse: 0 none, 1 minimum, 2 maximum. */
    int hoveredThumb = 0;

    juce::String minThumbTooltip, maxThumbTooltip;

private:
    void updateValuePopup();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};

} // namespace vm::pluginCore
