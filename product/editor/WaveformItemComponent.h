#pragma once

#include "framework/controls/AnimatedFilledPathButton.h"

#include <memory>

namespace vm::Brolt2
{

/** One entry of the waveform menu: the waveform's icon as a path button filling a square item whose side
    is 100 canvas units of the enclosing editor's width. Chosen by a click anywhere on it. */
class WaveformItemComponent : public juce::PopupMenu::CustomComponent
{
public:
    WaveformItemComponent();

    /** Both sides (int) (editor width x 0.032113038), or 100 outside an editor. */
    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void resized() override;

    std::unique_ptr<vm::pluginCore::AnimatedFilledPathButton> button;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformItemComponent)
};

} // namespace vm::Brolt2
