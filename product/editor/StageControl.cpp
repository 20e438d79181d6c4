/*
 * Builds a stage slider: a horizontal PluginSliderControl that fills the component, takes its
 * thumb colour from the theme's main colour and, when a channel-mode parameter exists, has a
 * right-click menu for it. mouseUp hears clicks on the slider's children through a recursive
 * listener and opens the menu asynchronously. handleChannelModeMenuResult writes the new mode to
 * the parameter only when it differs from the current one.
 */
#include "product/editor/StageControl.h"

#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

StageControl::StageControl (PluginAudioProcessor& p, const juce::String& parameterId, const juce::String& tooltip,
                            const juce::String& channelModeParameterId)
    : processor (p),
      sliderControl (p, parameterId, juce::Slider::LinearHorizontal, {}),
      channelModeParameter (p.parameters.getParameter (channelModeParameterId))
{
    setOpaque (true);

    auto& slider = *sliderControl.slider;
    slider.setTooltip (juce::translate (tooltip));
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setSliderSnapsToMousePosition (false);

    // The listener is recursive, so clicks on the slider inside the control are heard too.
    sliderControl.addMouseListener (this, true);
    addAndMakeVisible (sliderControl);

    // Called once here, so the thumb has the theme colour before the first paint.
    colourChanged();
}

StageControl::~StageControl()
{
    sliderControl.removeMouseListener (this);
}

//==============================================================================
void StageControl::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void StageControl::resized()
{
    sliderControl.setBounds (getLocalBounds());
}

void StageControl::colourChanged()
{
    const auto main = processor.themeStore.getCurrentTheme().colours.main;
    // The same transformation as themed(), done inline on the theme's main colour.
    sliderControl.setColour (juce::Slider::thumbColourId, main.withMultipliedSaturation (1.0f)); // handed on to its slider
}

void StageControl::mouseUp (const juce::MouseEvent& e)
{
    // Only the control or one of its descendants counts; any other event source opens nothing.
    const auto onSlider = e.eventComponent == &sliderControl || sliderControl.isParentOf (e.eventComponent);

    if (e.mods.isRightButtonDown() && onSlider && channelModeParameter != nullptr)
        showChannelModeMenu();
}

//==============================================================================
bool StageControl::isPerChannel() const
{
    // The stored 0..1 value is converted back to the parameter's own range; for the 0/1 switch,
    // anything above 0.5 means per-channel.
    return channelModeParameter != nullptr
        && channelModeParameter->convertFrom0to1 (channelModeParameter->getValue()) > 0.5f;
}

juce::PopupMenu StageControl::createChannelModeMenu() const
{
    juce::PopupMenu menu;

    if (channelModeParameter != nullptr)
    {
        const auto perChannel = isPerChannel();
        menu.addItem (sharedItemId, "Shared", true, ! perChannel);
        menu.addItem (perChannelItemId, "Per-Channel", true, perChannel);
    }

    return menu;
}

void StageControl::showChannelModeMenu()
{
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>())
                             .withStandardItemHeight (getHeight() * 2);

    createChannelModeMenu().showMenuAsync (options, [safeThis = juce::Component::SafePointer<StageControl> (this)] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handleChannelModeMenuResult (result);
    });
}

void StageControl::handleChannelModeMenuResult (int result)
{
    if (channelModeParameter == nullptr)
        return;

    // Compared with the mode now, not when the menu opened: a choice that changes nothing sends nothing.
    const auto perChannel = isPerChannel();

    // For example, while per-channel is on, choosing Shared writes convertTo0to1 (0) and choosing
    // Per-Channel writes nothing. A dismissed menu (0) matches neither branch.
    if (result == sharedItemId && perChannel)
        channelModeParameter->setValueNotifyingHost (channelModeParameter->convertTo0to1 (0.0f));
    else if (result == perChannelItemId && ! perChannel)
        channelModeParameter->setValueNotifyingHost (channelModeParameter->convertTo0to1 (1.0f));
}

} // namespace vm::Brolt2
