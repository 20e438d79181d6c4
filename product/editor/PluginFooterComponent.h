#pragma once

#include "framework/editor/TooltipDisplayComponent.h"
#include "product/editor/OversamplingControlComponent.h"

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The band at the bottom of the product editor: under a one-pixel line, the tooltip display on the left,
    the oversampling choice, and a free square at the right for the editor's resize corner.

    A right click anywhere in it opens a menu that turns the tooltip display on or off for every instance in
    the process (the shared setting "showTooltips"); the other open editors follow within their refresh
    period. Message thread only. */
class PluginFooterComponent : public juce::Component
{
public:
    explicit PluginFooterComponent (PluginAudioProcessor& processor);
    ~PluginFooterComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Opens the tooltip on/off menu at the mouse position, asynchronously. */
    void showFooterMenu();

    /** What the menu does with its result: 1 turns tooltips on, 2 off, anything else nothing. */
    void handleFooterMenuResult (int result);

    /** The menu as it opens now: header " Tooltips ", "On" (1) and "Off" (2), the current one ticked. */
    juce::PopupMenu createFooterMenu() const;

    //==============================================================================
    PluginAudioProcessor& processor;
    vm::pluginCore::TooltipDisplayComponent tooltipDisplay;
    OversamplingControlComponent oversamplingControl;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginFooterComponent)
};

} // namespace vm::Brolt2
