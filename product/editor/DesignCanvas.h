#pragma once

#include <JuceHeader.h>

namespace vm::Brolt2
{

/** The design canvas on which every product panel places its children: 3114 x 1226 units standing for the
    whole editor window (header and footer included), scaled to the enclosing editor's width and height.
    A canvas rectangle therefore lands at the same place on screen whichever panel holds it.
    Message thread only. */
namespace DesignCanvas
{
    constexpr float width = 3114.0f;
    constexpr float height = 1226.0f;
}

/** The first juce::AudioProcessorEditor among the component's parents (the component itself excluded),
    or null when it is not inside an editor. */
juce::AudioProcessorEditor* findEnclosingEditor (const juce::Component& component) noexcept;

/** A canvas length in pixels of the enclosing editor, horizontal or vertical; unchanged without an editor. */
float scaleDesignLength (const juce::Component& component, float length, bool horizontal);

/** The horizontal form of scaleDesignLength. */
float scaleDesignWidth (const juce::Component& component, float length);

/** A canvas rectangle in the coordinates of the component's parent: position rounded down, size rounded to
    the nearest pixel (halves to even). Empty when the component has no parent or no enclosing editor. */
juce::Rectangle<int> designToLocalBounds (const juce::Component& component, juce::Rectangle<int> designArea);

/** Places the component at a canvas rectangle (designToLocalBounds). */
void setDesignBounds (juce::Component& component, juce::Rectangle<int> designArea);

} // namespace vm::Brolt2
