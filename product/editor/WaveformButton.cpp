/*
 * LFO waveform selector built from a path button that shows the current waveform's icon. A click
 * opens a menu of WaveformItemComponent icons, and the result is written through the
 * ParameterAttachment as one complete gesture. The attachment's callback rebuilds the menu and
 * updates the icon on every parameter change, so the toggled item and the icon follow host
 * automation too.
 */
#include "product/editor/WaveformButton.h"

#include "framework/lookandfeel/IconPaths.h"
#include "product/editor/DesignCanvas.h"
#include "product/editor/WaveformItemComponent.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

namespace
{
    // All three path colour ids get the same colour, so the icon does not change colour on hover
    // or toggle.
    void setPathColours (juce::Component& button, juce::Colour colour)
    {
        using Ids = vm::pluginCore::FilledPathButton::ColourIds;
        for (auto id : { Ids::pathOnColourId, Ids::pathColourId, Ids::pathOverColourId })
            button.setColour (id, colour);
    }
}

//==============================================================================
juce::Array<juce::Path> WaveformButton::createWaveformPaths()
{
    const auto ramp = vm::pluginCore::createWaveformButtonIconPath();
    auto falling = ramp;
    // The matrix maps x to 1 − x and keeps y, mirroring the ramp inside the unit box: a point at x
    // 0.2 moves to 0.8.
    falling.applyTransform (juce::AffineTransform (-1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f));

    // The order must match the parameter's choice indices, because both updateIcon and rebuildMenu
    // index this array by choice.
    return { vm::pluginCore::createSineWaveIconPath(),
             vm::pluginCore::createSquareWaveIconPath(),
             vm::pluginCore::createTriangleWaveIconPath(),
             vm::pluginCore::createRandomWaveIconPath(),
             falling,
             ramp };
}

WaveformButton::WaveformButton (PluginAudioProcessor& p, const juce::String& parameterId, juce::Colour c)
    : processor (p), colour (c), waveformPaths (createWaveformPaths())
{
    // Starts with index 0's icon until the attachment callback runs updateIcon.
    button = std::make_unique<vm::pluginCore::AnimatedFilledPathButton> (juce::String(), waveformPaths[0]);
    // Fires on mouse release, not on press.
    button->setTriggeredOnMouseDown (false);
    button->onClick = [this] { showWaveformMenu(); };
    setPathColours (*button, colour);
    button->setTooltip (juce::translate ("Click to choose an LFO waveform"));
    addAndMakeVisible (*button);

    // The cast yields null for a parameter that is not a choice.
    waveformParameter = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (parameterId));
    jassert (waveformParameter != nullptr);

    attachment = processor.makeParameterAttachment (parameterId, [this] (float)
    {
        rebuildMenu();
        updateIcon();
    });
}

WaveformButton::~WaveformButton()
{
    // Members die in reverse order, so button would go before attachment; resetting it first keeps
    // the callback from calling updateIcon on a destroyed button.
    attachment.reset();
}

void WaveformButton::setLfoColour (juce::Colour newColour)
{
    colour = newColour;
    setPathColours (*button, colour);
    // Each item copies the colour when the menu is built, so the menu has to be rebuilt.
    rebuildMenu();
    repaint();
}

void WaveformButton::resized()
{
    button->setBounds (getLocalBounds());
}

//==============================================================================
void WaveformButton::updateIcon()
{
    const auto index = waveformParameter->getIndex();

    // Indices 6 and 7 (the reserved choices) leave the previous icon in place.
    if (! juce::isPositiveAndBelow (index, numWaveforms))
        return;

    const auto& path = waveformPaths.getReference (index);
    button->setPaths (path, path, path);
}

void WaveformButton::rebuildMenu()
{
    auto names = waveformParameter->choices;
    // Only display names are taken from the choices; an index past the end of names gives an empty
    // string.
    names.removeEmptyStrings();
    names.removeString ("reserved");

    menu.clear();
    const auto current = waveformParameter->getIndex();

    for (int j = 0; j < numWaveforms; ++j)
    {
        auto item = std::make_unique<WaveformItemComponent>();
        item->button = std::make_unique<vm::pluginCore::AnimatedFilledPathButton> (
            juce::String(), waveformPaths[j]);
        // Only the item at the current index is toggled on; a reserved index toggles none.
        item->button->setToggleState (j == current, juce::dontSendNotification);
        item->button->setColour (vm::pluginCore::FilledPathButton::pathOnColourId, colour);
        item->addAndMakeVisible (*item->button);

        // Ids start at 1 because 0 is the result of a dismissed menu.
        menu.addCustomItem (j + 1, std::move (item), nullptr, names[j]);
    }
}

void WaveformButton::showWaveformMenu()
{
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withParentComponent (findEnclosingEditor (*this))
                             .withMinimumNumColumns (3);

    menu.showMenuAsync (options, [safeThis = juce::Component::SafePointer<WaveformButton> (this)] (int result)
    {
        auto* self = safeThis.getComponent();

        // Ignores a destroyed button, a released attachment, a dismissal (0) and any id outside 1
        // to 6.
        if (self == nullptr || self->attachment == nullptr || result < 1 || result > numWaveforms)
            return;

        // Id 1 to 6 becomes choice 0 to 5; setValueAsCompleteGesture wraps the change in a begin
        // and end gesture, so the host records one undo step.
        self->attachment->setValueAsCompleteGesture ((float) (result - 1));
    });
}

} // namespace vm::Brolt2
