#pragma once

#include "product/editor/StageControl.h"

namespace vm::Brolt2
{

/** The small slider for the crush dither amount, with a right-click menu for one dither source shared by both channels or one per channel. Message thread only. */
class CrushDitherControl : public StageControl
{
public:
    explicit CrushDitherControl (PluginAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrushDitherControl)
};

} // namespace vm::Brolt2
