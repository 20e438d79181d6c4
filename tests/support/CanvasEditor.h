#pragma once

// A bare editor for product panels and controls tested on their own.

#include "product/editor/DesignCanvas.h"

#include <JuceHeader.h>

namespace brolt2::test
{

/** An editor of the design canvas's size (or any other): the canvas helpers and the menus of the product's
    controls find it as their enclosing editor. */
class CanvasEditor : public juce::AudioProcessorEditor
{
public:
    explicit CanvasEditor (juce::AudioProcessor& p, int width = 3114, int height = 1226)
        : AudioProcessorEditor (p)
    {
        setOpaque (true);
        setSize (width, height);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff171616)); }

    /** Adds the component and places it at a canvas rectangle. */
    void place (juce::Component& component, juce::Rectangle<int> canvasArea)
    {
        addAndMakeVisible (component);
        vm::Brolt2::setDesignBounds (component, canvasArea);
    }
};

} // namespace brolt2::test
