#pragma once

#include "product/editor/StageControl.h"

namespace vm::Brolt2
{

/** The small slider for the downsample jitter amount, with a right-click menu for one jitter source shared by both channels or one per channel. Message thread only. */
class DownsampJitterControl : public StageControl
{
public:
    explicit DownsampJitterControl (PluginAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownsampJitterControl)
};

} // namespace vm::Brolt2
