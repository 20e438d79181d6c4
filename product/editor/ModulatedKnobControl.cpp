#include "product/editor/ModulatedKnobControl.h"

#include "framework/compat/JuceCompat.h"
#include "product/editor/PanelColours.h"
#include "product/engine/StereoComplexLFO.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

namespace
{
    /** The bounds of the arc of a circle between two angles (clockwise from twelve o'clock, from <= to). */
    juce::Rectangle<float> getArcBounds (juce::Point<float> centre, float radius, float from, float to)
    {
        const auto first = centre.getPointOnCircumference (radius, from);
        const auto last = centre.getPointOnCircumference (radius, to);
        auto left = juce::jmin (first.x, last.x), right = juce::jmax (first.x, last.x);
        auto top = juce::jmin (first.y, last.y), bottom = juce::jmax (first.y, last.y);

        // The arc reaches further out wherever it passes a quarter turn.
        constexpr auto quarter = juce::MathConstants<float>::halfPi;
        for (auto k = std::ceil (from / quarter); k * quarter <= to; k += 1.0f)
        {
            const auto extreme = centre.getPointOnCircumference (radius, k * quarter);
            left = juce::jmin (left, extreme.x);
            right = juce::jmax (right, extreme.x);
            top = juce::jmin (top, extreme.y);
            bottom = juce::jmax (bottom, extreme.y);
        }

        return { left, top, right - left, bottom - top };
    }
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

    followFrames();

    updateThemeColours();
}

const juce::Identifier& ModulatedKnobControl::modProperty()
{
    static const juce::Identifier id { "mod" };
    return id;
}

ModulatedKnobControl::~ModulatedKnobControl()
{
    restPoll.stopTimer();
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
    slider->getProperties().set (modProperty(), (double) (lfoDepth * 0.01f * modDepth));
    slider->repaint();

    // Marks shown again after a rest take the values as they are now, without a trail from where they stood.
    if (restPoll.isTimerRunning() && isModulationShown())
    {
        snapFrames.store (juce::jmax (1, snapFrames.load()));
        followFrames();
    }
}

float ModulatedKnobControl::getModulationShare() const
{
    return (float) (double) slider->getProperties().getWithDefault (modProperty(), 0.0);
}

void ModulatedKnobControl::readSelectedLfo (float (&values)[2]) const
{
    const auto& lfo = useLfoB ? lfoB : lfoA;
    values[0] = lfo.getCurrentValue (0);
    values[1] = lfo.getCurrentValue (1);
}

bool ModulatedKnobControl::differsFromShown (const float (&values)[2]) const
{
    return ! vm::compat::approximatelyEqual (values[0], currentModValues[0])
        || ! vm::compat::approximatelyEqual (values[1], currentModValues[1]);
}

void ModulatedKnobControl::rest()
{
    if (vblankAttachment != nullptr && ! restPoll.isTimerRunning())
        restPoll.startTimer (restPollIntervalMs);
}

void ModulatedKnobControl::followFrames()
{
    restPoll.stopTimer();
    framesWithoutMove = 0;

    if (vblankAttachment == nullptr)
    {
        vblankAttachment = std::make_unique<juce::VBlankAttachment> (this, [this]
        {
            updateModulationDisplay();

            const juce::ScopedValueSetter<bool> inFrame (insideFrameCallback, true);
            pollClock->displayFrame();
        });
    }
}

void ModulatedKnobControl::pollWhileAtRest()
{
    // Run by a frame's clock tick: the frames are let go right after their callback, not inside it.
    if (insideFrameCallback)
    {
        juce::MessageManager::callAsync ([knob = juce::Component::SafePointer<ModulatedKnobControl> (this)]
        {
            if (knob != nullptr)
                knob->pollWhileAtRest();
        });
        return;
    }

    // The frames saw a move since the rest began: they go on.
    if (vblankAttachment != nullptr && framesWithoutMove < maxFramesBetweenMoves)
    {
        followFrames();
        return;
    }

    vblankAttachment.reset();

    float values[2];
    readSelectedLfo (values);

    if ((differsFromShown (values) && isModulationShown())
        || productProcessor.getLfoResyncCount() != lastResyncCount)
        followFrames();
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
    float values[2];
    readSelectedLfo (values);
    modWaveform = lfo.getWaveform();
    smoothModTrail.store (lfo.getFrequency() > 0.0f && modWaveform != 1 && modWaveform != 5);
    lastModulationRepaintAreas = {};

    if (! isModulationShown() && ! trailShown)
    {
        // Nothing to draw: the values are only followed, and the frames may go.
        for (int ch = 0; ch < 2; ++ch)
        {
            previousModValues[ch] = currentModValues[ch];
            currentModValues[ch] = values[ch];
        }

        hasPreviousModValues = true;
        framesWithoutMove = maxFramesBetweenMoves;
        rest();
        return;
    }

    if (! differsFromShown (values))
    {
        framesWithoutMove = juce::jmin (framesWithoutMove + 1, maxFramesBetweenMoves);
        endStandingTrail();

        if (framesWithoutMove >= maxFramesBetweenMoves && ! trailShown)
            rest();

        return;
    }

    framesBetweenMoves = framesWithoutMove + 1;
    framesWithoutMove = 0;

    float from[2], to[2];

    for (int ch = 0; ch < 2; ++ch)
    {
        // What the last frame drew (its trail from the previous to the current value) and what this one draws.
        from[ch] = juce::jmin (previousModValues[ch], currentModValues[ch], values[ch]);
        to[ch] = juce::jmax (previousModValues[ch], currentModValues[ch], values[ch]);
    }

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

    trailShown = smoothModTrail.load() && snapFrames.load() == 0
              && (previousModValues[0] != currentModValues[0] || previousModValues[1] != currentModValues[1]);

    // One area per channel: the two marks may stand far apart, and painting the box around both costs
    // far more than painting each.
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& area = lastModulationRepaintAreas[(size_t) ch];
        area = getModulationMarkArea (ch, from[ch], to[ch]);

        if (! area.isEmpty())
            slider->repaint (area);
    }
}

void ModulatedKnobControl::endStandingTrail()
{
    if (! trailShown)
        return;

    // A running LFO may stand still for a frame or two between host blocks longer than a display frame:
    // its trail lasts until the next step is well overdue. A stopped LFO draws no trail.
    if (smoothModTrail.load() && framesWithoutMove <= 2 * framesBetweenMoves)
        return;

    trailShown = false;

    for (int ch = 0; ch < 2; ++ch)
    {
        auto& area = lastModulationRepaintAreas[(size_t) ch];
        area = getModulationMarkArea (ch, previousModValues[ch], currentModValues[ch]);
        previousModValues[ch] = currentModValues[ch];

        if (! area.isEmpty())
            slider->repaint (area);
    }
}

juce::Rectangle<int> ModulatedKnobControl::getModulationMarkArea (int channel, float from, float to) const
{
    const auto mod = getModulationShare();
    const auto bounds = slider->getLookAndFeel().getSliderLayout (*slider).sliderBounds.toFloat();
    const auto size = juce::jmin (bounds.getWidth(), bounds.getHeight());

    if (! (mod > 0.0f) || size <= 0.0f)
        return {};

    // The look-and-feel's ring (outer radius 0.45 s, width 0.038 s, s at most the smaller side) and its dots
    // (radius max (1.5, width / 2)), which orbit 1.5 radii outside the ring for the left channel and inside
    // it for the right; the modulated span ends at the value angle and covers the share "mod" of the arc.
    const auto rotary = slider->getRotaryParameters();
    const auto start = rotary.startAngleRadians;
    const auto position = (float) slider->valueToProportionOfLength (slider->getValue());
    const auto valueAngle = start + position * (rotary.endAngleRadians - start);
    const auto span = (valueAngle - start) * mod;

    const auto outer = 0.45f * size;
    const auto ringWidth = 0.038f * size;
    const auto dotRadius = juce::jmax (1.5f, ringWidth * 0.5f);
    const auto orbit = channel == 0 ? outer + 1.5f * dotRadius : outer - ringWidth - 1.5f * dotRadius;
    const auto margin = dotRadius + 2.0f; // anti-aliasing and the knob's one pixel of hover growth

    const auto low = juce::jlimit (0.0f, 1.0f, juce::jmin (from, to));
    const auto high = juce::jlimit (0.0f, 1.0f, juce::jmax (from, to));

    return getArcBounds (bounds.getCentre(), orbit, valueAngle - span * high, valueAngle - span * low)
               .expanded (margin)
               .getSmallestIntegerContainer()
               .getIntersection (slider->getLocalBounds());
}

} // namespace vm::Brolt2
