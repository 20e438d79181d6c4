/*
 * Sets up the downsample jitter stage slider from its parameter id, tooltip and dual-mode id.
 */
#include "product/editor/DownsampJitterControl.h"

namespace vm::Brolt2
{

DownsampJitterControl::DownsampJitterControl (PluginAudioProcessor& p)
    : StageControl (p, "downsampJitter", "Jitter. Randomises downsampling timing", "downsampJitterDualMode")
{
}

} // namespace vm::Brolt2
