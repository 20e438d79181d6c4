#include "support/ProcessorRig.h"
#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace brolt2::test;

/** The wet path alone through a clean engine with the compressor switched as asked. */
void cleanWetPathWithCompressor (ProcessorRig& rig, float amountPercent, bool phat)
{
    rig.wetOnly();
    for (const auto* id : { "drive", "crush", "downsamp", "filterRes" })
        rig.set (id, 0.0f);
    rig.set ("compEnabled", 1.0f);
    rig.set ("compAmount", amountPercent);
    rig.set ("compPhat", phat ? 1.0f : 0.0f);
}

TEST (CompressorInBlock, QuietSignalIsTheInputAtTheReportedLatencyRaisedByTheMakeup)
{
    // Amount 0 under its -7 dB threshold: no reduction, Phat mix 0; the makeup is
    // (0.8 / 1.8) x 7 x 0.42 dB, plus 0.5 dB while Phat is on.
    for (const auto phat : { false, true })
    {
        ProcessorRig rig;
        cleanWetPathWithCompressor (rig, 0.0f, phat);
        rig.prepare (48000.0, 512);

        const auto in = noise (24000, 7, 0.05f);
        const auto out = rig.run (in)[1];
        const auto latency = (size_t) rig.processor.getLatencySamples();
        ASSERT_EQ (latency, 2u);

        const auto gain = juce::Decibels::decibelsToGain (1.3067f + (phat ? 0.5f : 0.0f));
        for (size_t i = 4800; i < in.size(); ++i)
            ASSERT_NEAR (out[i], gain * in[i - latency], 2.0e-4f) << "sample " << i << (phat ? ", Phat" : "");
    }
}

TEST (CompressorInBlock, FullAmountCompressesALoudToneAsItsCurveSays)
{
    ProcessorRig rig;
    cleanWetPathWithCompressor (rig, 100.0f, false);
    rig.prepare (48000.0, 512);

    // -6 dBFS peak: power level -9 dB, 20 dB over the -29 dB threshold; ratio 14.5; makeup 9.5 dB;
    // 5 % of the dry signal added back.
    const auto in = sine (1000.0, 48000.0, 96000, 0.5f);
    const auto out = rig.run (in)[0];

    const auto expectedGain = juce::Decibels::decibelsToGain (-20.0 * 13.5 / 14.5 + 9.5) + 0.05;
    const auto measured = rms (out.data() + 72000, 24000) / rms (in.data() + 72000, 24000);
    EXPECT_NEAR (toDecibels (measured), toDecibels (expectedGain), 0.25);
}

} // namespace
