/*
 * Sizes a square waveform menu entry from the enclosing editor's width and lets its button fill
 * it.
 */
#include "product/editor/WaveformItemComponent.h"

#include "product/editor/DesignCanvas.h"

namespace vm::Brolt2
{

WaveformItemComponent::WaveformItemComponent()
    : juce::PopupMenu::CustomComponent (true)
{
}

void WaveformItemComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    const auto* editor = findEnclosingEditor (*this);
    // An editor 3114 px wide gives a side of 100 px, and one 1000 px wide gives 32 px.
    const auto side = editor != nullptr ? (int) ((float) editor->getWidth() * 0.032113038f) : 100;
    idealWidth = side;
    idealHeight = side;
}

void WaveformItemComponent::resized()
{
    if (button != nullptr)
        button->setBounds (getLocalBounds());
}

} // namespace vm::Brolt2
