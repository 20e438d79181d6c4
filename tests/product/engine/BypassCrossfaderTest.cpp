/*
 * Drives the bypass crossfader with constant dry (+1) and processed (-1) buffers, so each output
 * sample reads straight off as the mix position: -1 is fully processed and +1 is fully dry. The
 * tests check the fade's length and shape at 48 kHz, the starting state, that a repeated state
 * starts no fade, and that output may alias the processed buffer.
 */
#include "product/engine/BypassCrossfader.h"

#include <gtest/gtest.h>

namespace
{
using vm::Brolt2::BypassCrossfader;

struct CrossfaderRig
{
    BypassCrossfader fader;
    juce::AudioBuffer<float> dry { 2, 600 }, processed { 2, 600 }, out { 2, 600 };

    CrossfaderRig()
    {
        // A fresh fader starts bypassed, so the rig clears bypass first to begin fully on the
        // processed side.
        fader.setBypassed (false);
        fader.prepare (48000.0, 600, 2);
        for (int ch = 0; ch < 2; ++ch)
        {
            juce::FloatVectorOperations::fill (dry.getWritePointer (ch), 1.0f, 600);
            juce::FloatVectorOperations::fill (processed.getWritePointer (ch), -1.0f, 600);
        }
    }
};

TEST (BypassCrossfader, FadesLinearlyOver479SamplesAt48kInBothChannels)
{
    CrossfaderRig rig;
    rig.fader.process (rig.dry, rig.processed, rig.out);
    EXPECT_EQ (rig.out.getSample (0, 0), -1.0f);
    EXPECT_FALSE (rig.fader.isFading());

    rig.fader.setBypassed (true);
    EXPECT_TRUE (rig.fader.isFading());
    rig.fader.process (rig.dry, rig.processed, rig.out);

    for (int i = 0; i < 600; ++i)
    {
        // Sample i is -1 + 2(i + 1)/479, so i = 239 gives about 0.002 and i = 477 gives 1. From
        // 478 on the output is pure dry.
        const auto expected = i < 478 ? -1.0f + 2.0f * (float) (i + 1) / 479.0f : 1.0f;
        ASSERT_NEAR (rig.out.getSample (0, i), expected, 1.0e-4f) << i;
        ASSERT_EQ (rig.out.getSample (1, i), rig.out.getSample (0, i)) << i;
    }
    EXPECT_TRUE (rig.fader.isFullyBypassed());

    // Once the fade has ended the dry side passes untouched.
    rig.fader.process (rig.dry, rig.processed, rig.out);
    EXPECT_EQ (rig.out.getSample (1, 599), 1.0f);
}

TEST (BypassCrossfader, StartsBypassedAndRepeatingTheSameStateStartsNoFade)
{
    BypassCrossfader fresh;
    EXPECT_TRUE (fresh.isFullyBypassed());
    fresh.prepare (48000.0, 64, 2);
    fresh.setBypassed (true);
    EXPECT_TRUE (fresh.isFullyBypassed());

    CrossfaderRig rig;
    rig.fader.setBypassed (false);
    EXPECT_FALSE (rig.fader.isFading());
}

TEST (BypassCrossfader, MayWriteIntoTheProcessedBuffer)
{
    CrossfaderRig rig;
    rig.fader.setBypassed (true);
    // The output is the processed buffer itself, so the fade must read each processed sample
    // before overwriting it.
    rig.fader.process (rig.dry, rig.processed, rig.processed);
    const auto halfway = -1.0f + 2.0f * 240.0f / 479.0f;
    EXPECT_NEAR (rig.processed.getSample (0, 239), halfway, 1.0e-4f);
    EXPECT_NEAR (rig.processed.getSample (1, 239), halfway, 1.0e-4f);
    EXPECT_EQ (rig.processed.getSample (1, 599), 1.0f);
}

} // namespace
