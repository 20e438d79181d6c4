/*
 * Builds the In and Out text tabs and binds them as a group to filterPosition through a
 * TabAttachment that uses the processor's undo manager. resized splits the visible tabs into two
 * rows. colourChanged gives each tab's "on" text the panel's main colour and its "off" text grey.
 */
#include "product/editor/FilterPositionTabComponent.h"

#include "product/editor/PanelColours.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

FilterPositionTabComponent::FilterPositionTabComponent (PluginAudioProcessor& p) : processor (p)
{
    setOpaque (true);

    auto* position = p.parameters.getParameter ("filterPosition");
    // Without the parameter no buttons are made, so resized returns early and colourChanged has
    // nothing to colour.
    if (position == nullptr)
        return;

    std::vector<juce::Button*> buttons;

    for (const auto* text : { "In", "Out" })
    {
        auto button = std::make_unique<juce::TextButton> (text);
        button->setTooltip (juce::translate ("Filter Position: Input or Output"));
        button->setTriggeredOnMouseDown (true);
        // A transparent button colour lets this component's own background fill show through.
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
        addAndMakeVisible (*button);
        buttons.push_back (button.get());
        tabButtons.push_back (std::move (button));
    }

    tabAttachment = std::make_unique<vm::pluginCore::TabAttachment> (*position, buttons, &p.undoManager);
}

FilterPositionTabComponent::~FilterPositionTabComponent()
{
    // The attachment is released before the buttons it holds pointers to.
    tabAttachment.reset();
    tabButtons.clear();
}

void FilterPositionTabComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void FilterPositionTabComponent::resized()
{
    std::vector<juce::Button*> visible;
    for (auto& button : tabButtons)
        if (button->isVisible())
            visible.push_back (button.get());

    if (visible.size() < 2)
        return;

    // Half the buttons per row, in two rows from the left; an odd last button is left where it is.
    const auto perRow = (int) visible.size() / 2;
    const auto width = getWidth() / perRow;
    const auto height = getHeight() / 2;

    for (int i = 0; i < perRow * 2; ++i)
        visible[(size_t) i]->setBounds ((i % perRow) * width, (i / perRow) * height, width, height);
}

void FilterPositionTabComponent::colourChanged()
{
    const auto mainColour = getPanelMainColour (processor);

    for (auto& button : tabButtons)
    {
        button->setColour (juce::TextButton::textColourOnId, mainColour);
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
    }
}

} // namespace vm::Brolt2
