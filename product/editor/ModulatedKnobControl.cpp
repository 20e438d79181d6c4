#include "product/editor/ModulatedKnobControl.h"

#include "framework/compat/JuceCompat.h"
#include "product/engine/StereoComplexLFO.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

namespace
{
    const juce::Colour panelBackground { 0xff171616 };

    juce::Colour themed (juce::Colour c) { return c.withMultipliedSaturation (1.0f); }
}

//==============================================================================
void setUpKnobSlider (vm::pluginCore::ParameterSlider& slider)
{
    slider.setNumDecimalPlacesToDisplay (2);
    slider.setRotaryParameters (3.9444442f, 8.6219263f, true);
    slider.setMouseDragSensitivity (125);
    slider.setRepaintsOnMouseActivity (true);

    auto& animator = slider.animator;
    animator.stopTimer();
    animator.setComponent (&slider);
    for (int phase = 0; phase < vm::pluginCore::ComponentMouseAnimator::numPhases; ++phase)
        animator.setDuration (phase, 160);
}

//==============================================================================
ModulatedKnobControl::ModulatedKnobControl (PluginAudioProcessor& p, const StereoComplexLFO& a,
                                            const StereoComplexLFO& b, const juce::String& parameterId,
                                            const juce::String& modDepthParameterId,
                                            const juce::String& modSourceId, const juce::String& labelText,
                                            bool largeText)
    : PluginSliderControl (p, parameterId, juce::Slider::RotaryVerticalDrag, labelText),
      productProcessor (p), lfoA (a), lfoB (b), modSourceParameterId (modSourceId)
{
    setOpaque (true);

    if (largeText)
    {
        slider->getProperties().set ("cat", 5);
        label.getProperties().set ("cat", 6);
    }

    setUpKnobSlider (*slider);

    lfoADepthParameter = dynamic_cast<juce::AudioParameterFloat*> (p.parameters.getParameter ("lfo0Depth"));
    lfoBDepthParameter = dynamic_cast<juce::AudioParameterFloat*> (p.parameters.getParameter ("lfo1Depth"));

    lfoADepthAttachment = p.makeParameterAttachment ("lfo0Depth", [this] (float)
    {
        if (! useLfoB)
            updateModulationAmount();
    });
    lfoBDepthAttachment = p.makeParameterAttachment ("lfo1Depth", [this] (float)
    {
        if (useLfoB)
            updateModulationAmount();
    });
    modDepthAttachment = p.makeParameterAttachment (modDepthParameterId, [this] (float value)
    {
        modDepth = value * 0.01f;
        updateModulationAmount();
    });
    modSourceAttachment = p.makeParameterAttachment (modSourceParameterId, [this] (float value)
    {
        useLfoB = value > 0.5f;
        updateSourceColour (value);
        snapFrames.store (1);
        updateModulationAmount();
    });

    vblankAttachment = std::make_unique<juce::VBlankAttachment> (this, [this] { updateModulationDisplay(); });

    updateThemeColours();
}

ModulatedKnobControl::~ModulatedKnobControl()
{
    vblankAttachment.reset();
    modSourceAttachment.reset();
    modDepthAttachment.reset();
    lfoBDepthAttachment.reset();
    lfoADepthAttachment.reset();
}

//==============================================================================
void ModulatedKnobControl::paint (juce::Graphics& g)
{
    g.fillAll (panelBackground);
}

void ModulatedKnobControl::updateThemeColours()
{
    const auto colours = productProcessor.themeStore.getCurrentTheme().colours;
    setColour (juce::Slider::thumbColourId, themed (colours.main));

    if (auto* source = productProcessor.parameters.getParameter (modSourceParameterId))
    {
        const auto value = source->convertFrom0to1 (source->getValue());
        useLfoB = value > 0.5f;
        updateSourceColour (value);
    }
}

void ModulatedKnobControl::updateSourceColour (float sourceValue)
{
    const auto colours = productProcessor.themeStore.getCurrentTheme().colours;
    setColour (juce::Slider::rotarySliderFillColourId, themed (sourceValue > 0.5f ? colours.lfoB : colours.lfoA));
    slider->repaint();
}

void ModulatedKnobControl::updateModulationAmount()
{
    if (lfoADepthParameter == nullptr || lfoBDepthParameter == nullptr)
        return;

    const auto lfoDepth = (useLfoB ? lfoBDepthParameter : lfoADepthParameter)->get();
    slider->getProperties().set ("mod", (double) (lfoDepth * 0.01f * modDepth));
    slider->repaint();
}

void ModulatedKnobControl::updateModulationDisplay()
{
    const auto resyncCount = productProcessor.getLfoResyncCount();

    if (resyncCount != lastResyncCount)
    {
        lastResyncCount = resyncCount;

        if (productProcessor.isLfoSynced (useLfoB))
            snapFrames.store (1);
    }

    const auto& lfo = useLfoB ? lfoB : lfoA;
    const float values[2] { lfo.getCurrentValue (0), lfo.getCurrentValue (1) };
    modWaveform = lfo.getWaveform();
    smoothModTrail.store (lfo.getFrequency() > 0.0f && modWaveform != 1 && modWaveform != 5);

    if (vm::compat::approximatelyEqual (values[0], currentModValues[0])
        && vm::compat::approximatelyEqual (values[1], currentModValues[1]))
        return;

    if (snapFrames.load() <= 0)
    {
        for (int ch = 0; ch < 2; ++ch)
            previousModValues[ch] = hasPreviousModValues ? currentModValues[ch] : values[ch];
    }
    else
    {
        for (int ch = 0; ch < 2; ++ch)
            previousModValues[ch] = values[ch];

        snapFrames.fetch_sub (1);
    }

    hasPreviousModValues = true;

    for (int ch = 0; ch < 2; ++ch)
        currentModValues[ch] = values[ch];

    repaint();
}

} // namespace vm::Brolt2
