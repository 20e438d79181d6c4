#pragma once

#include "framework/lookandfeel/LookAndFeel.h"

namespace vm::Brolt2
{

/** The product's look-and-feel over the framework's: theme colours and the colour scheme derived from them.
    One instance is shared by all open product editors; message thread only.
    (Fonts, scaling and the product's drawing are still to come.) */
class Brolt2LookAndFeel : public vm::pluginCore::LookAndFeel
{
public:
    Brolt2LookAndFeel();
    ~Brolt2LookAndFeel() override;

    /** Recomputes every colour id from backgroundColour and mainColour. */
    void applyColourScheme();

    const juce::Colour backgroundColour { 0xff171616 };
    juce::Colour mainColour { 0xffb91b18 };
    juce::Colour lfoAColour { 0xffc69858 };
    juce::Colour lfoBColour { 0xff4c84d6 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Brolt2LookAndFeel)
};

} // namespace vm::Brolt2
