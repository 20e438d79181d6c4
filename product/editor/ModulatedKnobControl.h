#pragma once

#include "framework/controls/PluginSliderControl.h"
#include "framework/controls/PollTimer.h"
#include "product/editor/KnobRingCache.h"

#include <array>
#include <atomic>
#include <memory>

namespace vm::Brolt2
{

class PluginAudioProcessor;
class StereoComplexLFO;

/** Gives a rotary slider the behaviour of every product knob: two decimals, a 268-degree arc with the gap at
    the bottom, 125 pixels of drag for the full range, and hover and press animation (160 ms phases). */
void setUpKnobSlider (vm::pluginCore::ParameterSlider& slider);

//==============================================================================
/** The large knob of a modulated parameter. Besides the value it shows which LFO modulates it (the LFO's
    colour as the slider's rotary fill colour), how strongly (the slider's property "mod": the LFO's depth
    times the knob's modulation depth, both as fractions) and where the LFO is now (the fields below, which
    the product look-and-feel draws as marks and a trail along the arc).

    The LFO values are read once per display frame while the knob is on screen and they move; a frame that
    moved them repaints only the stretch of the arc that the marks and their trails cover, before and after,
    and a frame whose values did not move repaints nothing, except once when the marks have come to rest
    behind a trail (the host stopped processing, the LFO stopped): the trail then goes. After a source switch,
    or a host jump while the selected LFO is synced, the next changed frame is shown without a trail. Marks at
    rest (no move for a quarter of a second, no trail left) or not shown (no modulation) let the display frames
    go, so that a still editor does not wake the process at the display's rate: a poll on the shared clock
    then watches every 33 ms for the values to move again and brings the frames back. While the knob follows
    the frames, the editor's polls run on them (PollClock::displayFrame). The still ring under the marks is
    drawn from ringCache. Message thread only; the LFOs publish their values as atomics. */
class ModulatedKnobControl : public vm::pluginCore::PluginSliderControl
{
public:
    ModulatedKnobControl (PluginAudioProcessor& processor, const StereoComplexLFO& lfoA, const StereoComplexLFO& lfoB,
                          const juce::String& parameterId, const juce::String& modDepthParameterId,
                          const juce::String& modSourceParameterId, const juce::String& label, bool largeText);
    ~ModulatedKnobControl() override;

    void paint (juce::Graphics&) override;

    /** The slider property the look-and-feel reads as the modulation share; made once, as every display frame
        reads it. */
    static const juce::Identifier& modProperty();

    /** Re-reads the theme's main and LFO colours; the owner calls it from its colourChanged. */
    void updateThemeColours();

    /** One display frame: takes the selected LFO's latest values and repaints when they moved. Public so
        that tests can drive frames without a display. */
    void updateModulationDisplay();

    /** True while the knob reads the LFO values on every display frame, false while its marks rest. */
    bool followsDisplayFrames() const noexcept { return vblankAttachment != nullptr; }

    /** The areas the last display frame asked to repaint for the left and the right channel's marks, in
        the slider's coordinates (empty where it asked for none); lets tests check what a frame redraws. */
    std::array<juce::Rectangle<int>, 2> lastModulationRepaintAreas;

    //==============================================================================
    // Read by the look-and-feel while it paints the slider (message thread).
    float currentModValues[2] { 0.0f, 0.0f };
    float previousModValues[2] { 0.0f, 0.0f };
    bool hasPreviousModValues = false;
    std::atomic<bool> smoothModTrail { false };
    int modWaveform = 0;
    std::atomic<int> snapFrames { 0 };

    /** The picture of the slider's still ring, which the look-and-feel keeps and copies under the moving
        marks. */
    KnobRingCache ringCache;

private:
    void updateSourceColour (float sourceValue);
    void updateModulationAmount();

    /** Called by a display frame whose values did not move: once the marks stand still, the trail behind
        them goes (the previous values become the current ones) and its stretch of the arc is repainted. */
    void endStandingTrail();

    /** The marks at rest: starts the poll that lets the frames go (outside their own callback) and watches
        for the values to move again. */
    void rest();
    void pollWhileAtRest();
    void followFrames();

    /** The selected LFO's latest left and right values, and whether they differ from the ones shown. */
    void readSelectedLfo (float (&values)[2]) const;
    bool differsFromShown (const float (&values)[2]) const;

    /** The slider's property "mod" (the share of the value arc the modulation spans), and whether it shows. */
    float getModulationShare() const;
    bool isModulationShown() const { return getModulationShare() > 0.0f; }

    /** The part of the slider (in its own coordinates) that holds a channel's modulation marks for every
        value from `from` to `to`, trails included; empty while no modulation is shown ("mod" 0). */
    juce::Rectangle<int> getModulationMarkArea (int channel, float from, float to) const;

    PluginAudioProcessor& productProcessor;
    const StereoComplexLFO& lfoA;
    const StereoComplexLFO& lfoB;
    juce::String modSourceParameterId;
    float modDepth = 0.0f;
    juce::AudioParameterFloat* lfoADepthParameter = nullptr;
    juce::AudioParameterFloat* lfoBDepthParameter = nullptr;
    bool useLfoB = false;
    std::unique_ptr<juce::ParameterAttachment> lfoADepthAttachment, lfoBDepthAttachment,
                                               modDepthAttachment, modSourceAttachment;
    std::unique_ptr<juce::VBlankAttachment> vblankAttachment;
    int lastResyncCount = 0;

    /** Display frames since the values last moved, and between their last two moves (both capped, so that
        a trail never outlasts a few tenths of a second). */
    static constexpr int maxFramesBetweenMoves = 25;
    static constexpr int restPollIntervalMs = 33;
    int framesWithoutMove = 0;
    int framesBetweenMoves = 1;
    /** The last frame that moved the marks drew a trail behind them. */
    bool trailShown = false;
    vm::pluginCore::PollTimer restPoll { [this] { pollWhileAtRest(); } };
    /** The editor's polls ride on the frames that wake the process for a moving knob anyway. */
    juce::SharedResourcePointer<vm::pluginCore::PollClock> pollClock;
    bool insideFrameCallback = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatedKnobControl)
};

} // namespace vm::Brolt2
