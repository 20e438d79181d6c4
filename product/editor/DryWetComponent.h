#pragma once

#include "framework/controls/PluginSliderControl.h"
#include "framework/controls/PluginToggleControl.h"

#include <memory>

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The output section of the main panel: the "dry" and "wet" level sliders, each under its on/off toggle, the
    lock that keeps the four dry/wet parameters through preset and state loads, and the link ("dryWetLink")
    that moves the other level by the same amount when the user moves one, keeping their dB offset (the other
    level stops at its range end; moving back restores the offset).

    Only a change the user makes on a level slider (a drag, a mouse-wheel step, typed text) moves the other
    one; a level set from elsewhere (automation, a preset load, a state restore, undo) moves nothing and
    becomes the offset the link keeps from then on. The lock button follows the processor's locked list,
    whoever changes it. Message thread only. */
class DryWetComponent : public juce::Component,
                        private juce::ChangeListener
{
public:
    explicit DryWetComponent (PluginAudioProcessor& processor);
    ~DryWetComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    //==============================================================================
    /** Raises a flag while the mouse is pressed on a level slider or a component inside it.

        A mouse-wheel step raises nothing here: the slider changes its value in its own mouseWheelMove, before
        its mouse listeners hear of the step, and wraps that change in its drag-start and drag-end
        notifications, which raise and lower the flag around it. A flag raised after the step would stay up
        and let the next change from elsewhere move the other slider. */
    class SliderUserGestureTracker : public juce::MouseListener
    {
    public:
        explicit SliderUserGestureTracker (bool& userGestureFlag) : userGesture (userGestureFlag) {}

        void mouseDown (const juce::MouseEvent&) override { userGesture = true; }
        void mouseUp (const juce::MouseEvent&) override { userGesture = false; }

    private:
        bool& userGesture;
    };

    //==============================================================================
    PluginAudioProcessor& processor;
    vm::pluginCore::PluginSliderControl drySlider;
    vm::pluginCore::PluginSliderControl wetSlider;
    vm::pluginCore::PluginToggleControl dryToggle;
    vm::pluginCore::PluginToggleControl wetToggle;
    std::unique_ptr<juce::DrawableButton> lockButton;
    std::unique_ptr<vm::pluginCore::PluginToggleControl> linkControl;
    std::unique_ptr<juce::ParameterAttachment> dryEnabledAttachment, wetEnabledAttachment, linkAttachment;
    juce::AudioParameterBool* linkParameter = nullptr;
    bool linkActive = false;
    bool updatingLinkedSlider = false;
    bool wetUserGesture = false;
    bool dryUserGesture = false;
    float linkOffset = 0.0f;   // wet minus dry, in dB, kept through user moves that clamp the other level
    SliderUserGestureTracker wetGestureTracker { wetUserGesture };
    SliderUserGestureTracker dryGestureTracker { dryUserGesture };
    juce::Colour backgroundColour { 0xff171616 };

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void setUpLevelSlider (vm::pluginCore::PluginSliderControl& control, bool& userGesture, bool isWet);
    void updateLinkOffset();
    void moveLinkedSlider (bool movedIsWet);
    void refreshLockButton();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DryWetComponent)
};

} // namespace vm::Brolt2
