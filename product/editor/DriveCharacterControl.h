#pragma once

#include "product/editor/StageControl.h"

namespace vm::Brolt2
{

/** The small slider for the drive character: how much extra saturation and harmonics the drive adds. Message thread only. */
class DriveCharacterControl : public StageControl
{
public:
    explicit DriveCharacterControl (PluginAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveCharacterControl)
};

} // namespace vm::Brolt2
