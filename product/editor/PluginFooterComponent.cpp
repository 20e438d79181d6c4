/*
 * Lays out the footer and runs its right-click menu. Right clicks on the tooltip display or the
 * oversampling control reach mouseUp through recursive mouse listeners, and mouseUp opens the menu
 * asynchronously. The chosen value is written to the process-wide settings tree and applied to
 * this footer's tooltip display at once. The footer's fill and the tooltip display's background
 * both come from the look-and-feel's footer colour.
 */
#include "product/editor/PluginFooterComponent.h"

#include "framework/lookandfeel/LookAndFeel.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

namespace
{
    // Item ids start at 1, because a popup menu result of 0 means the menu was dismissed.
    enum FooterMenuItems { tooltipsOnItemId = 1, tooltipsOffItemId = 2 };

    // Key of the tooltip setting in the global settings tree.
    const juce::Identifier showTooltipsId { "showTooltips" };
}

PluginFooterComponent::PluginFooterComponent (PluginAudioProcessor& p)
    : processor (p),
      oversamplingControl (p)
{
    addAndMakeVisible (tooltipDisplay);
    addAndMakeVisible (oversamplingControl);

    // Clicks on the children reach mouseUp too. The footer listens to each child rather than to itself:
    // a component listening to itself hears its own clicks twice, which would open two menus.
    tooltipDisplay.addMouseListener (this, true);
    oversamplingControl.addMouseListener (this, true);
}

PluginFooterComponent::~PluginFooterComponent()
{
    // The listeners are removed from the children before the children are destroyed along with the
    // footer.
    tooltipDisplay.removeMouseListener (this);
    oversamplingControl.removeMouseListener (this);
}

//==============================================================================
void PluginFooterComponent::paint (juce::Graphics& g)
{
    const auto colour = findColour (vm::pluginCore::LookAndFeel::footerBackgroundColourId);
    g.fillAll (colour);

    // A one-pixel top line slightly brighter than the fill; jmin keeps it inside a footer of zero
    // height.
    g.setColour (colour.brighter (0.03f));
    g.fillRect (0, 0, getWidth(), juce::jmin (getHeight(), 1));
}

void PluginFooterComponent::resized()
{
    // From the right: the resize corner's square, half a square of gap, the oversampling choice; the
    // tooltip display takes the rest.
    const auto usableHeight = juce::jmax (0, getHeight() - 1);
    // For example, a width of 800 and a height of 21 give a usable height of 20 and remaining =
    // 800 - 20 - 10 = 770. The oversampling choice is then 89 wide at x 681, and the tooltip
    // display takes 0 to 681.
    const auto remaining = juce::jmax (0, getWidth() - usableHeight - usableHeight / 2);
    const auto oversamplingWidth = juce::jmin (remaining, juce::roundToInt ((double) usableHeight * 4.45));

    oversamplingControl.setBounds (remaining - oversamplingWidth, 1, oversamplingWidth, usableHeight);
    tooltipDisplay.setBounds (0, 1, remaining - oversamplingWidth, usableHeight);
}

void PluginFooterComponent::colourChanged()
{
    tooltipDisplay.setColour (vm::pluginCore::TooltipDisplayComponent::backgroundColourId,
                              findColour (vm::pluginCore::LookAndFeel::footerBackgroundColourId));
}

void PluginFooterComponent::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;

    // The event may come from a child, so its position is converted into footer coordinates; a
    // button released outside the footer opens nothing.
    if (getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        showFooterMenu();
}

//==============================================================================
juce::PopupMenu PluginFooterComponent::createFooterMenu() const
{
    const auto showTooltips = processor.getShowTooltips();

    juce::PopupMenu menu;
    menu.addSectionHeader (" Tooltips ");
    menu.addItem (tooltipsOnItemId, "On", true, showTooltips);
    menu.addItem (tooltipsOffItemId, "Off", true, ! showTooltips);
    return menu;
}

void PluginFooterComponent::showFooterMenu()
{
    // The item height is 70 % of the footer height, so the menu scales with the editor, and the
    // menu is drawn as a child of the enclosing editor.
    auto options = juce::PopupMenu::Options().withMousePosition()
                                             .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>())
                                             .withStandardItemHeight (juce::roundToInt ((float) getHeight() * 0.7f));

    // The footer may be deleted before the asynchronous menu returns, and in that case the
    // SafePointer is null and the result is dropped.
    createFooterMenu().showMenuAsync (options, [safeThis = juce::Component::SafePointer<PluginFooterComponent> (this)] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handleFooterMenuResult (result);
    });
}

void PluginFooterComponent::handleFooterMenuResult (int result)
{
    if (result != tooltipsOnItemId && result != tooltipsOffItemId)
        return;

    const auto show = result == tooltipsOnItemId;
    // The setting is written without an undo manager. The display here changes at once, and other
    // editors follow on their next poll.
    processor.globalSettings.getTree().setProperty (showTooltipsId, show, nullptr);
    tooltipDisplay.setVisible (show);
}

} // namespace vm::Brolt2
