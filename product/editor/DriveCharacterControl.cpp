/*
 * Sets up the drive character stage slider, passing an empty id where the other stage sliders pass
 * a dual-mode parameter.
 */
#include "product/editor/DriveCharacterControl.h"

namespace vm::Brolt2
{

DriveCharacterControl::DriveCharacterControl (PluginAudioProcessor& p)
    : StageControl (p, "driveCharacter", "Character: adds extra saturation and harmonics (scales with Drive)", {})
{
}

} // namespace vm::Brolt2
