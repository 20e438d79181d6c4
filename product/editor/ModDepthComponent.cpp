/*
 * Builds the modulation panel from a table of five targets that gives each depth knob its
 * parameter, caption and tooltip, and each pair of LFO source buttons its parameter and tooltip
 * text. The constructor creates the knobs from the table and binds each button pair to its
 * target's source parameter through a TabAttachment. A listener on that same parameter recolours
 * the depth knob to match the chosen LFO, and a listener on "filterEnabled" enables or disables
 * the rows marked as filter targets. resized lays out the title and knobs in design coordinates,
 * then places each button pair from the knob's resulting pixel bounds.
 */
#include "product/editor/ModDepthComponent.h"

#include "product/editor/DesignCanvas.h"
#include "product/editor/ModulatedKnobControl.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

namespace
{
    // One row per modulated target: depthId and sourceId are parameter IDs, caption labels the
    // knob, targetText is spliced into the source buttons' tooltip, and filter marks the rows that
    // follow "filterEnabled".
    struct Target
    {
        const char* depthId;
        const char* caption;
        const char* sourceId;
        const char* targetText;
        const char* depthTooltip;
        bool filter;
    };

    // Row i drives depthControls[i], sourceButtons 2i and 2i + 1, and both attachment arrays at
    // [i], so the order here fixes the order on screen.
    const std::array<Target, ModDepthComponent::numTargets> targets { {
        { "driveModDepth", "drive", "driveModSource", "the drive",
          "Adjust the modulation depth of the drive control", false },
        { "crushModDepth", "crush", "crushModSource", "the crush",
          "Adjust the modulation depth of the crush control", false },
        { "downsampModDepth", "dwnsp", "downsampModSource", "the downsample",
          "Adjust the modulation depth of the downsample control", false },
        { "filterFreqModDepth", "freq", "filterFreqModSource", "the filter's frequency",
          "Adjust the modulation depth of the filter's frequency", true },
        { "filterResModDepth", "res", "filterResModSource", "the filter's resonance",
          "Adjust the modulation depth of the filter's resonance", true },
    } };

    // target indexes the table unchecked and must lie in 0 to numTargets - 1.
    vm::pluginCore::PluginSliderControl makeDepthControl (PluginAudioProcessor& p, int target)
    {
        const auto& t = targets[(size_t) target];
        return vm::pluginCore::PluginSliderControl (p, t.depthId, juce::Slider::RotaryVerticalDrag, t.caption);
    }

    /** A source button's tooltip: the composed English text translated as a whole, the LFO's name after. */
    juce::String sourceTooltip (const Target& target, const char* lfoName)
    {
        // For the drive row and "LFO A", the untranslated result is "Use LFO A to modulate the
        // drive".
        return juce::translate (juce::String ("Use %source% to modulate ") + target.targetText)
                   .replace ("%source%", lfoName);
    }

    // Design coordinates, passed to setDesignBounds rather than used as pixels.
    const juce::Rectangle<int> titleArea { 816, 740, 526, 60 };

    // Knobs step 258 units and are 250 wide, leaving an 8-unit gap; target 4 starts at 856 + 4 ×
    // 258 = 1888.
    juce::Rectangle<int> depthKnobArea (int target) { return { 856 + 258 * target, 816, 250, 250 }; }
}

//==============================================================================
ModDepthComponent::ModDepthComponent (PluginAudioProcessor& p)
    : processor (p),
      titleLabel ({}, "M o d u l a t i o n s"),
      depthControls { { makeDepthControl (p, 0), makeDepthControl (p, 1), makeDepthControl (p, 2),
                        makeDepthControl (p, 3), makeDepthControl (p, 4) } }
{
    // Holds because paint fills the whole component with backgroundColour.
    setOpaque (true);

    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.getProperties().set ("cat", 2);
    addAndMakeVisible (titleLabel);

    for (auto& control : depthControls)
    {
        setUpKnobSlider (*control.slider);
        addAndMakeVisible (control);
    }

    for (int i = 0; i < numTargets; ++i)
    {
        const auto& target = targets[(size_t) i];
        // Even slots hold the LFO A button, odd slots the LFO B button, matching the index used by
        // the filterEnabled listener and resized.
        auto& buttonA = sourceButtons[(size_t) (2 * i)];
        auto& buttonB = sourceButtons[(size_t) (2 * i + 1)];

        addAndMakeVisible (buttonA);
        addAndMakeVisible (buttonB);
        buttonA.setTooltip (sourceTooltip (target, "LFO A"));
        buttonB.setTooltip (sourceTooltip (target, "LFO B"));
        buttonA.setColour (juce::Slider::thumbColourId, getLfoColour (false));
        buttonB.setColour (juce::Slider::thumbColourId, getLfoColour (true));

        // Without the source parameter no TabAttachment is made, and the two buttons are shown but
        // bound to nothing.
        if (auto* source = p.parameters.getParameter (target.sourceId))
            sourceTabAttachments[(size_t) i] = std::make_unique<vm::pluginCore::TabAttachment> (
                *source, std::initializer_list<juce::Button*> { &buttonA, &buttonB }, p.parameters.undoManager);

        sourceAttachments[(size_t) i] = p.makeParameterAttachment (target.sourceId, [this, i] (float value)
        {
            updateDepthColour (i, value);
        });
    }

    for (int i = 0; i < numTargets; ++i)
        depthControls[(size_t) i].slider->setTooltip (juce::translate (targets[(size_t) i].depthTooltip));

    // A value of 0.5 or more counts as on; only the rows flagged filter (frequency and resonance)
    // are touched, knob and both buttons together.
    filterEnabledAttachment = p.makeParameterAttachment ("filterEnabled", [this] (float value)
    {
        const auto enabled = value >= 0.5f;

        for (int i = 0; i < numTargets; ++i)
        {
            if (! targets[(size_t) i].filter)
                continue;

            depthControls[(size_t) i].setEnabled (enabled);
            sourceButtons[(size_t) (2 * i)].setEnabled (enabled);
            sourceButtons[(size_t) (2 * i + 1)].setEnabled (enabled);
        }
    });
}

ModDepthComponent::~ModDepthComponent()
{
    // Each attachment array is reset from its last index down, and the arrays in turn, before the
    // controls they bind are destroyed.
    for (auto i = (size_t) numTargets; i-- > 0;)
        sourceTabAttachments[i].reset();

    for (auto i = (size_t) numTargets; i-- > 0;)
        sourceAttachments[i].reset();

    filterEnabledAttachment.reset();
}

//==============================================================================
void ModDepthComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void ModDepthComponent::resized()
{
    setDesignBounds (titleLabel, titleArea);

    for (int i = 0; i < numTargets; ++i)
    {
        auto& knob = depthControls[(size_t) i];
        setDesignBounds (knob, depthKnobArea (i));

        // The two buttons, centred under the knob, their tops 5 % of its height above its bottom edge.
        const auto k = knob.getBounds();
        // For a knob 250 pixels wide: size 25, gap 11, and left = x + 125 - 61 / 2 = x + 95, so
        // the 61-pixel pair spans x + 95 to x + 156.
        const auto size = juce::roundToInt ((float) k.getWidth() * 0.1f);
        const auto gap = juce::roundToInt ((float) size * 0.45f);
        const auto left = k.getX() + k.getWidth() / 2 - (gap + 2 * size) / 2;
        const auto top = k.getBottom() - juce::roundToInt ((float) k.getHeight() * 0.05f);

        sourceButtons[(size_t) (2 * i)].setBounds (left, top, size, size);
        sourceButtons[(size_t) (2 * i + 1)].setBounds (left + size + gap, top, size, size);
    }
}

// Reapplies the theme's LFO colours to every button and recomputes each knob's colour from its
// source parameter's current denormalised value.
void ModDepthComponent::colourChanged()
{
    for (int i = 0; i < numTargets; ++i)
    {
        sourceButtons[(size_t) (2 * i)].setColour (juce::Slider::thumbColourId, getLfoColour (false));
        sourceButtons[(size_t) (2 * i + 1)].setColour (juce::Slider::thumbColourId, getLfoColour (true));

        if (auto* source = processor.parameters.getParameter (targets[(size_t) i].sourceId))
            updateDepthColour (i, source->convertFrom0to1 (source->getValue()));
    }
}

//==============================================================================
juce::Colour ModDepthComponent::getLfoColour (bool lfoB) const
{
    // Reads the current theme on every call, so a theme change shows on the next colourChanged.
    const auto colours = processor.themeStore.getCurrentTheme().colours;
    return (lfoB ? colours.lfoB : colours.lfoA).withMultipliedSaturation (1.0f);
}

void ModDepthComponent::updateDepthColour (int target, float sourceValue)
{
    auto& knob = depthControls[(size_t) target];
    // A source value above 0.5 selects LFO B, so a two-way choice of 0 or 1 maps to A or B.
    knob.setColour (juce::Slider::thumbColourId, getLfoColour (sourceValue > 0.5f)); // handed on to its slider
    knob.slider->repaint();
}

} // namespace vm::Brolt2
