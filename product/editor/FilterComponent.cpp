/*
 * Builds the filter section and binds its controls to the processor's parameters. Four icon
 * buttons are made in the order low-pass, band-pass, high-pass, comb, and handed in that order to
 * a TabAttachment on filterType. An attachment on filterEnabled enables or disables every control
 * except the title toggle. Layout uses fixed canvas rectangles, and colourChanged applies the
 * panel's main colour again to the knobs, type buttons and toggle.
 */
#include "product/editor/FilterComponent.h"

#include "framework/lookandfeel/IconPaths.h"
#include "product/editor/DesignCanvas.h"
#include "product/editor/PanelColours.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

namespace
{
    /** The path colour of a path button while it is on. */
    constexpr int pathOnColourId = 0x1320103;

    /** Canvas rectangles of the type buttons: low-pass, band-pass, high-pass, comb. */
    const juce::Rectangle<int> typeButtonAreas[] { { 1424, 431, 130, 70 }, { 1554, 431, 130, 70 },
                                                   { 1424, 518, 130, 70 }, { 1554, 518, 130, 70 } };
}

// Both knobs read modulation from the processor's two LFOs. typeIconPaths is filled here, before
// the body's loop reads it by index.
FilterComponent::FilterComponent (PluginAudioProcessor& p)
    : processor (p),
      enableToggle (p, "filterEnabled", "F i l t e r", {}, {}),
      freqKnob (p, p.lfoA, p.lfoB, "filterFreq", "filterFreqModDepth", "filterFreqModSource", "freq", false),
      resKnob (p, p.lfoA, p.lfoB, "filterRes", "filterResModDepth", "filterResModSource", "res", false),
      typeIconPaths { vm::pluginCore::createLowPassIconPath(), vm::pluginCore::createBandPassIconPath(),
                      vm::pluginCore::createHighPassIconPath(), vm::pluginCore::createCombIconPath() },
      positionTabs (p)
{
    setOpaque (true);

    addAndMakeVisible (freqKnob);
    addAndMakeVisible (resKnob);

    enableToggle.button->getProperties().set ("cat", 2);
    addAndMakeVisible (enableToggle);
    addAndMakeVisible (positionTabs);

    typeParameter = dynamic_cast<juce::AudioParameterChoice*> (p.parameters.getParameter ("filterType"));

    const auto mainColour = getPanelMainColour (p);
    // buttons holds plain pointers for the attachment, while typeButtons owns the buttons.
    std::vector<juce::Button*> buttons;
    size_t index = 0;

    for (const auto* typeName : { "low-pass", "band-pass", "high-pass", "comb" })
    {
        // index walks typeIconPaths in step with the names, so the names, the paths and
        // typeButtonAreas must keep the same order.
        auto button = std::make_unique<vm::pluginCore::AnimatedFilledPathButton> (juce::String(), typeIconPaths[index++]);
        button->setColour (pathOnColourId, mainColour);
        button->setTooltip (juce::translate ("Set the filter type to " + juce::String (typeName)));
        addAndMakeVisible (*button);
        buttons.push_back (button.get());
        typeButtons.push_back (std::move (button));
    }

    // Without a filterType choice parameter the buttons are still shown but are bound to nothing.
    if (typeParameter != nullptr)
        typeAttachment = std::make_unique<vm::pluginCore::TabAttachment> (*typeParameter, buttons, &p.undoManager);

    const auto toggleTooltip = juce::translate ("Enable or disable the filter");
    enableToggle.setTooltips (toggleTooltip, toggleTooltip);
    freqKnob.slider->setTooltip (juce::translate ("Adjust the filter's cutoff frequency"));
    resKnob.slider->setTooltip (juce::translate ("Adjust the filter's resonance"));

    enabledParameter = dynamic_cast<juce::AudioParameterBool*> (p.parameters.getParameter ("filterEnabled"));
    // The callback enables the controls for any value of 0.5 and above and disables them below it.
    enableAttachment = p.makeParameterAttachment ("filterEnabled", [this] (float value) { setControlsEnabled (value >= 0.5f); });
}

FilterComponent::~FilterComponent() = default;

//==============================================================================
void FilterComponent::setControlsEnabled (bool enabled)
{
    freqKnob.setEnabled (enabled);
    resKnob.setEnabled (enabled);
    positionTabs.setEnabled (enabled);

    for (auto& button : typeButtons)
        button->setEnabled (enabled);
}

void FilterComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void FilterComponent::resized()
{
    setDesignBounds (enableToggle, { 1424, 286, 300, 60 });
    setDesignBounds (positionTabs, { 2235, 411, 150, 140 });

    // typeButtons and typeButtonAreas both hold four entries in the same order, so each index
    // matches its button to its area.
    for (size_t i = 0; i < typeButtons.size(); ++i)
        setDesignBounds (*typeButtons[i], typeButtonAreas[i]);

    setDesignBounds (freqKnob, { 1730, 376, 250, 250 });
    setDesignBounds (resKnob, { 1988, 376, 250, 250 });
}

void FilterComponent::colourChanged()
{
    // The knobs refresh their own theme colours; the type buttons and toggle take the main colour
    // below.
    freqKnob.updateThemeColours();
    resKnob.updateThemeColours();

    const auto mainColour = getPanelMainColour (processor);

    for (auto& button : typeButtons)
        button->setColour (pathOnColourId, mainColour);

    enableToggle.setColour (juce::Slider::thumbColourId, mainColour);
}

} // namespace vm::Brolt2
