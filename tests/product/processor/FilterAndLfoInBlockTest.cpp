#include "support/ProcessorRig.h"
#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace brolt2::test;

/** The wet path alone through a clean engine: no drive, crush, downsample or compressor. */
void cleanWetPath (ProcessorRig& rig)
{
    rig.wetOnly();
    for (const auto* id : { "drive", "crush", "downsamp", "compEnabled", "filterRes" })
        rig.set (id, 0.0f);
}

double levelDb (const std::vector<float>& v, size_t start)
{
    return toDecibels (rms (v.data() + start, (int) (v.size() - start)));
}

TEST (FilterInBlock, LowPassAtEitherPositionRemovesHighsAndKeepsLows)
{
    for (const auto position : { 0.0f, 1.0f })
    {
        ProcessorRig rig;
        cleanWetPath (rig);
        rig.set ("filterEnabled", 1.0f);
        rig.set ("filterType", 0.0f);
        rig.set ("filterPosition", position);
        rig.set ("filterFreq", 500.0f);
        rig.prepare (48000.0, 512);

        // Small signals: the ladder's saturated states compress louder ones.
        const auto highs = rig.run (sine (8000.0, 48000.0, 24000, 0.01f))[0];
        const auto lows = rig.run (sine (100.0, 48000.0, 24000, 0.01f))[0];
        const auto inputDb = toDecibels (0.01 / std::sqrt (2.0));
        EXPECT_LT (levelDb (highs, 4800) - inputDb, -60.0) << position;
        // Four poles at 500 Hz: 4 x 10 log10 (1 + 0.2^2) = -0.68 dB at 100 Hz.
        EXPECT_NEAR (levelDb (lows, 4800) - inputDb, -0.68, 0.2) << position;
    }
}

TEST (FilterInBlock, SwitchingTheFilterOffFadesToTheUnfilteredSignal)
{
    ProcessorRig rig;
    cleanWetPath (rig);
    rig.set ("filterEnabled", 1.0f);
    rig.set ("filterType", 0.0f);
    rig.set ("filterFreq", 200.0f);
    rig.prepare (48000.0, 480);

    const auto in = sine (4000.0, 48000.0, 4800, 0.25f);
    rig.run (in);
    rig.set ("filterEnabled", 0.0f);
    const auto out = rig.run (in)[0];

    // One 10 ms fade (480 samples), then the plain input, delayed by the engine's latency of 2 samples.
    EXPECT_LT (std::abs (out[10]), 0.02f);
    for (size_t i = 1000; i < out.size(); ++i)
        ASSERT_NEAR (out[i], in[i - 2], 1.0e-4f) << i;
}

} // namespace
