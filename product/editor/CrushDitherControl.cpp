/*
 * Sets up the crush dither stage slider from its parameter id, tooltip and dual-mode id.
 */
#include "product/editor/CrushDitherControl.h"

namespace vm::Brolt2
{

CrushDitherControl::CrushDitherControl (PluginAudioProcessor& p)
    : StageControl (p, "crushDitherAmount", "Dither noise level", "crushDitherDualMode")
{
}

} // namespace vm::Brolt2
