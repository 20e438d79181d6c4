/*
 * Mouse handling for a parameter slider. On a move over a two- or three-value slider, it finds the
 * nearest thumb, shows that thumb's tooltip and repaints. Presses skip ignored clicks. After each
 * move or accepted press, a shown value bubble loses its component effect and is passed to
 * onValuePopupShown.
 */
#include "ParameterSlider.h"

namespace vm::pluginCore
{

ParameterSlider::ParameterSlider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBoxPosition)
    : ComponentIgnoringRightButton<AnimatedComponent<juce::Slider>> (style, textBoxPosition)
{
}

void ParameterSlider::mouseMove (const juce::MouseEvent& e)
{
    juce::Slider::mouseMove (e);

    if (isEnabled() && (isTwoValue() || isThreeValue()))
    {
        const auto nearest = getNearestThumb (e.position);

        // The tooltip and repaint change only when the nearest thumb changes. A result of 0 (the
        // middle thumb of a three-value slider) keeps the previous tooltip.
        if (nearest != hoveredThumb)
        {
            hoveredThumb = nearest;

            if (nearest == 1)
                setTooltip (minThumbTooltip);
            else if (nearest == 2)
                setTooltip (maxThumbTooltip);

            repaint();
        }
    }

    updateValuePopup();
}

void ParameterSlider::mouseDown (const juce::MouseEvent& e)
{
    // Ignored clicks return before the slider sees them, so they change no value and open no
    // pop-up.
    if (isIgnoredClick (e.mods))
        return;

    juce::Slider::mouseDown (e);
    updateValuePopup();
}

int ParameterSlider::getNearestThumb (juce::Point<float> position) const
{
    if (! (isTwoValue() || isThreeValue()))
        return 0;

    const auto style = getSliderStyle();
    const auto vertical = style == LinearVertical || style == LinearBarVertical || style == TwoValueVertical
                       || style == ThreeValueVertical;
    const auto coordinate = vertical ? position.y : position.x;

    // The 0.1 offsets break ties when both thumbs share a position. With both at 50, a mouse at 49
    // gives 0.9 against 1.1 and picks the minimum; a mouse at 51 gives 1.1 against 0.9 and picks
    // the maximum.
    const auto distanceMin = std::abs (getPositionOfValue (getMinValue()) - 0.1f - coordinate);
    const auto distanceMax = std::abs (getPositionOfValue (getMaxValue()) + 0.1f - coordinate);

    if (isTwoValue())
        return distanceMin < distanceMax ? 1 : 2;

    const auto distanceValue = std::abs (getPositionOfValue (getValue()) - coordinate);

    // Ties favour the minimum, then the maximum; the value thumb (0) wins only when it is strictly
    // nearer than both.
    if (distanceMin <= distanceValue && distanceMin <= distanceMax)
        return 1;

    return distanceMax <= distanceValue ? 2 : 0;
}

void ParameterSlider::updateValuePopup()
{
    if (auto* bubble = dynamic_cast<juce::BubbleComponent*> (getCurrentPopupDisplay()))
    {
        bubble->setComponentEffect (nullptr);

        if (onValuePopupShown)
            onValuePopupShown (*bubble);
    }
}

} // namespace vm::pluginCore
