/*
 * Rate knob for a tempo-synced LFO whose value box opens a popup menu of the 33 divisions. The
 * constructor builds the menu before listening to the parameter. parameterChanged then rebuilds it
 * directly on the message thread, or posts the rebuild through rebuildUpdater from other threads.
 * Each menu item sets the slider to its index with an asynchronous notification.
 */
#include "product/editor/TimeNoteSlider.h"

#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

// ListenLater keeps the base from listening yet, so no parameterChanged reaches a menu or division
// list that does not exist.
TimeNoteSlider::TimeNoteSlider (PluginAudioProcessor& p, const juce::String& parameterId, const juce::String& caption)
    : PluginSliderControl (p, parameterId, juce::Slider::RotaryVerticalDrag, caption, ListenLater {}),
      productProcessor (p),
      divisionNames (createDivisionNames())
{
    rebuildMenu();

    // A click on the value box opens the menu rather than a text editor.
    slider->setTextBoxIsEditable (false);

    startListeningToParameters();
}

TimeNoteSlider::~TimeNoteSlider()
{
    // Stops listening before rebuildUpdater and the menu are destroyed.
    stopListeningToParameters();
}

juce::StringArray TimeNoteSlider::createDivisionNames()
{
    juce::StringArray names;

    for (int k = 0; k <= 10; ++k)
    {
        // k from 0 to 4 gives 16/1, 8/1, 4/1, 2/1, 1/1; k from 5 to 10 gives 1/2 up to 1/64, for
        // example k = 7 gives 1/8.
        const auto numerator = k <= 4 ? 16 >> k : 1;
        const auto denominator = k <= 4 ? 1 : (int) std::pow (2.0, k - 4);
        const auto base = juce::String (numerator) + "/" + juce::String (denominator);

        // The order is dotted, plain, triplet, so index = 3k + variant; index 25 is k = 8, variant
        // 1, the plain 1/16.
        names.add (base + "d");
        names.add (base);
        names.add (base + "t");
    }

    return names;
}

void TimeNoteSlider::rebuildMenu()
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());

    menu.clear();

    // The parameter, not the slider: the slider may still wait for its own update when a change made on
    // another thread reaches this rebuild first.
    auto* parameter = parameters.isEmpty() ? nullptr : parameters.getFirst();
    // The normalised value is clamped before conversion and truncated to an index; the slider
    // value is used only when no parameter is bound.
    const auto current = parameter != nullptr
                       ? (int) parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue()))
                       : (int) slider->getValue();

    // 33 names give 11 rows.
    const auto rows = divisionNames.size() / 3;
    const juce::Component::SafePointer<juce::Slider> safeSlider (slider.get());

    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < rows; ++row)
        {
            // Items are added column by column, and column + 3 × row maps back to the choice
            // order: column 1, row 2 gives index 7, the plain 4/1.
            const auto index = column + 3 * row;
            menu.addItem (divisionNames[index], true, index == current, [safeSlider, index]
            {
                if (auto* s = safeSlider.getComponent())
                    s->setValue ((double) index, juce::sendNotificationAsync);
            });
        }
    }
}

void TimeNoteSlider::parameterChanged (const juce::String& parameterID, float newValue)
{
    PluginSliderControl::parameterChanged (parameterID, newValue);

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // This rebuild reads the current value, so a rebuild still queued from another thread
        // would only repeat it.
        rebuildUpdater.cancelPendingUpdate();
        rebuildMenu();
    }
    else
    {
        rebuildUpdater.triggerAsyncUpdate();
    }
}

void TimeNoteSlider::colourChanged()
{
    setColour (juce::PopupMenu::highlightedTextColourId, findColour (juce::Slider::thumbColourId));
}

} // namespace vm::Brolt2
