/*
 * Builds the output section and keeps the dry and wet levels linked. Each level slider has a
 * gesture flag, raised by its drag callbacks and by a mouse listener. Each slider's value-change
 * callback runs moveLinkedSlider, which uses that flag to sort user moves from other changes. An
 * attachment on dryWetLink records the wet-minus-dry offset when the link turns on. The lock
 * button writes to the processor when clicked and reads the processor's locked list back whenever
 * its broadcaster signals a change.
 */
#include "product/editor/DryWetComponent.h"

#include "framework/lookandfeel/IconPaths.h"
#include "product/editor/DesignCanvas.h"
#include "product/editor/ModulatedKnobControl.h"
#include "product/editor/PanelColours.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

namespace
{
    juce::Button* makeIconToggleButton()
    {
        // colourChanged later finds this button through a dynamic_cast to juce::DrawableButton and
        // gives it the link icon.
        return new vm::pluginCore::ComponentIgnoringRightButton<juce::DrawableButton> (
            juce::String(), juce::DrawableButton::ImageOnButtonBackground);
    }
}

DryWetComponent::DryWetComponent (PluginAudioProcessor& p)
    : processor (p),
      drySlider (p, "dry", juce::Slider::LinearVertical, "  "),
      wetSlider (p, "wet", juce::Slider::LinearVertical, "  "),
      dryToggle (p, "dryEnabled", "D r y", {}, {}),
      wetToggle (p, "wetEnabled", "W e t", {}, {})
{
    setOpaque (true);

    const auto mainColour = getPanelMainColour (p);

    // Both level sliders take the panel's main colour as their thumb colour; colourChanged applies
    // it again when the colours change.
    for (auto* control : { &wetSlider, &drySlider })
    {
        control->getProperties().set ("labelAbove", true);
        control->setColour (juce::Slider::thumbColourId, mainColour);
        setUpKnobSlider (*control->slider);
        addAndMakeVisible (*control);
    }

    for (auto* toggle : { &wetToggle, &dryToggle })
    {
        toggle->button->getProperties().set ("cat", 2);
        addAndMakeVisible (*toggle);
        toggle->setColour (juce::Slider::thumbColourId, mainColour);
    }

    // The lock button has no parameter of its own. Its state comes from the processor's locked
    // list, and it is read here once so the button is right before any change message arrives.
    lockButton = std::make_unique<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageOnButtonBackground);
    lockButton->setClickingTogglesState (true);
    refreshLockButton();
    lockButton->onClick = [this] { processor.setDryWetLocked (lockButton->getToggleState()); };
    addAndMakeVisible (*lockButton);

    linkControl = std::make_unique<vm::pluginCore::PluginToggleControl> (p, "dryWetLink", makeIconToggleButton(),
                                                                         juce::String(), juce::String());
    addAndMakeVisible (*linkControl);

    // Each level slider is disabled while its on/off parameter reads below 0.5.
    dryEnabledAttachment = p.makeParameterAttachment ("dryEnabled", [this] (float value) { drySlider.setEnabled (value >= 0.5f); });
    wetEnabledAttachment = p.makeParameterAttachment ("wetEnabled", [this] (float value) { wetSlider.setEnabled (value >= 0.5f); });

    linkParameter = dynamic_cast<juce::AudioParameterBool*> (p.parameters.getParameter ("dryWetLink"));
    // Only the switch from off to on takes a fresh offset from the current levels. Further "on"
    // values leave the kept offset as it is.
    linkAttachment = p.makeParameterAttachment ("dryWetLink", [this] (float value)
    {
        const auto wasActive = linkActive;
        linkActive = value >= 0.5f;

        if (linkActive && ! wasActive)
            updateLinkOffset();
    });

    // The drag callbacks cover drags and wheel steps. The mouse listeners cover a whole press, and
    // they are added with true so that presses on the slider's child components count too.
    setUpLevelSlider (wetSlider, wetUserGesture, true);
    setUpLevelSlider (drySlider, dryUserGesture, false);
    wetSlider.slider->addMouseListener (&wetGestureTracker, true);
    drySlider.slider->addMouseListener (&dryGestureTracker, true);

    // The link state is read from the parameter itself, so the offset is already set when the link
    // is on at construction.
    linkActive = linkParameter != nullptr && linkParameter->get();
    if (linkActive)
        updateLinkOffset();

    const auto dryTooltip = juce::translate ("Enable or disable the dry signal");
    const auto wetTooltip = juce::translate ("Enable or disable the wet signal");
    const auto linkTooltip = juce::translate ("Link Dry and Wet levels while preserving their dB offset");
    dryToggle.setTooltips (dryTooltip, dryTooltip);
    wetToggle.setTooltips (wetTooltip, wetTooltip);
    drySlider.slider->setTooltip (juce::translate ("Amount of dry signal in the output mix"));
    wetSlider.slider->setTooltip (juce::translate ("Amount of wet signal in the output mix"));
    lockButton->setTooltip (juce::translate ("Lock or unlock to preserve Dry/Wet levels during preset changes"));
    linkControl->setTooltips (linkTooltip, linkTooltip);

    // A click on the track no longer jumps the level to the pointer, so a press alone leaves this
    // level, and with it the linked one, where they are.
    drySlider.slider->setSliderSnapsToMousePosition (false);
    wetSlider.slider->setSliderSnapsToMousePosition (false);

    processor.lockedParametersBroadcaster.addChangeListener (this);
}

DryWetComponent::~DryWetComponent()
{
    // Every listener and callback that points at this component is removed or released here,
    // before the controls they touch are destroyed.
    processor.lockedParametersBroadcaster.removeChangeListener (this);
    wetSlider.slider->removeMouseListener (&wetGestureTracker);
    drySlider.slider->removeMouseListener (&dryGestureTracker);

    linkAttachment.reset();
    wetEnabledAttachment.reset();
    dryEnabledAttachment.reset();
    linkControl.reset();
    lockButton.reset();
}

//==============================================================================
void DryWetComponent::setUpLevelSlider (vm::pluginCore::PluginSliderControl& control, bool& userGesture, bool isWet)
{
    auto& slider = *control.slider;
    // The lambdas hold references to the flag members, which live exactly as long as this
    // component.
    slider.onDragStart = [&userGesture] { userGesture = true; };
    slider.onDragEnd = [&userGesture] { userGesture = false; };
    // Every value change, from any source, reaches moveLinkedSlider; that method decides whether
    // it was a user move.
    slider.onValueChange = [this, isWet] { moveLinkedSlider (isWet); };
}

void DryWetComponent::updateLinkOffset()
{
    // Example: wet at -3 and dry at -9 give an offset of 6.
    linkOffset = (float) wetSlider.slider->getValue() - (float) drySlider.slider->getValue();
}

void DryWetComponent::moveLinkedSlider (bool movedIsWet)
{
    // updatingLinkedSlider stops the synchronous setValue below from re-entering here for the
    // other slider and moving the first one back.
    if (updatingLinkedSlider || ! linkActive)
        return;

    // A level set from elsewhere (automation, a preset, a state restore, undo) moves nothing; the link keeps
    // the offset it finds, so the next move by the user does not make the other slider jump.
    if (! (movedIsWet ? wetUserGesture : dryUserGesture))
    {
        updateLinkOffset();
        return;
    }

    auto& moved = movedIsWet ? wetSlider : drySlider;
    auto& other = movedIsWet ? drySlider : wetSlider;

    // With an offset of 6: moving wet to 0 sends dry to 0 - 6 = -6, and moving dry to -12 sends
    // wet to -12 + 6 = -6.
    auto target = (float) moved.slider->getValue() + (movedIsWet ? -linkOffset : linkOffset);

    // The range falls back to 0 to 1 when the other slider's parameter is not found. Clamping
    // stops the target at the range end but leaves linkOffset untouched, so moving back restores
    // the full offset.
    juce::NormalisableRange<float> range (0.0f, 1.0f);
    if (auto* parameter = processor.parameters.getParameter (other.parameterIds[0]))
        range = parameter->getNormalisableRange();

    target = juce::jlimit (range.start, range.end, target);

    const juce::ScopedValueSetter<bool> updating (updatingLinkedSlider, true);
    // Synchronous notification makes the other slider's callback run while the guard flag is still
    // set, so it returns at once.
    other.slider->setValue (target, juce::sendNotificationSync);
}

void DryWetComponent::refreshLockButton()
{
    // The button shows as locked exactly when the processor's list contains "wet".
    lockButton->setToggleState (processor.lockedParameterIds.contains ("wet"), juce::dontSendNotification);
}

void DryWetComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refreshLockButton();
}

//==============================================================================
void DryWetComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void DryWetComponent::resized()
{
    // The toggles are 60 units tall at y 290, and the 750-unit sliders start at 340. The lock
    // button sits between the two columns, and the link button sits near the foot of the sliders.
    setDesignBounds (dryToggle, { 2484, 290, 260, 60 });
    setDesignBounds (drySlider, { 2484, 340, 260, 750 });
    setDesignBounds (wetToggle, { 2814, 290, 260, 60 });
    setDesignBounds (wetSlider, { 2814, 340, 260, 750 });
    setDesignBounds (*lockButton, { 2710, 290, 80, 60 });
    setDesignBounds (*linkControl, { 2739, 940, 80, 60 });
}

void DryWetComponent::colourChanged()
{
    const auto mainColour = getPanelMainColour (processor);

    for (auto* control : { static_cast<juce::Component*> (&drySlider), static_cast<juce::Component*> (&wetSlider),
                           static_cast<juce::Component*> (&dryToggle), static_cast<juce::Component*> (&wetToggle) })
        control->setColour (juce::Slider::thumbColourId, mainColour);

    // Both icons take the dry slider's track and thumb colours, so they match the sliders.
    const auto track = drySlider.findColour (juce::Slider::trackColourId);
    const auto thumb = drySlider.findColour (juce::Slider::thumbColourId);

    setIconToggleImages (*lockButton, vm::pluginCore::createLockIconPath(), track, thumb);

    if (linkControl == nullptr)
        return;

    // Before the first layout the button has zero height, so the icon is sized from the editor
    // height instead. Example: an editor 1226 pixels tall gives 1226 * 0.032626428 = 40 pixels;
    // without an editor the size is 40.
    auto iconHeight = (float) linkControl->button->getHeight();
    if (linkControl->button->getHeight() == 0)
    {
        const auto* editor = findEnclosingEditor (*this);
        iconHeight = editor != nullptr ? (float) editor->getHeight() * 0.032626428f : 40.0f;
    }

    if (auto* button = dynamic_cast<juce::DrawableButton*> (linkControl->button.get()))
        setIconToggleImages (*button, vm::pluginCore::createLinkIconPath (iconHeight), track, thumb);
}

} // namespace vm::Brolt2
