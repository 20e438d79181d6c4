#pragma once

#include <JuceHeader.h>

namespace vm::Brolt2
{

/** A stepped random waveform: a new value at every cycle, 0..1.

    Two generators: A draws at each phase wrap and is shared in sequence by both channels of a stereo
    LFO (seeded alike), B draws when the phase passes this channel's offset and is seeded apart. The
    step taken at the offset mixes them by the correlation x: v = (2u_B - 1) sqrt(1 - (1 - x)^2)
    + a (1 - x), so x = 0 repeats the shared value and x = 1 is fully independent.
    Gives 0 until a positive sample rate is set. Audio thread only. */
class RandomLFO
{
public:
    RandomLFO();

    void setSampleRate (float newSampleRate);
    /** Hz; a frequency that is not finite and positive stops the stepping. */
    void setFrequency (float hz);
    /** Correlation with the shared sequence (0 same values, 1 independent). */
    void setCorrelation (float x);
    /** Where in the cycle this channel steps, in cycles (folded into 0..1). */
    void setOffset (float cycles);
    /** The phase in cycles, folded into 0..1. */
    void setPhase (float cycles);
    /** Re-seeds the shared generator A. */
    void setSharedSeed (juce::int64 seed) { generatorA.setSeed (seed); }
    /** Re-seeds this channel's own generator B (randomly seeded at construction); tests repeat runs. */
    void setOwnSeed (juce::int64 seed) { generatorB.setSeed (seed); }

    float getNextSample() noexcept;

    /** numSamples successive values scaled to low..high, exactly as getNextSample() gives them; returns
        true when they are all the same because the waveform stands still. */
    bool render (float* out, int numSamples, float low, float high) noexcept;

    float getFrequency() const noexcept { return frequency; }
    float getPhase() const noexcept { return phase; }
    float getOffset() const noexcept { return offset; }

    /** Folds any value into 0..1 (exclusive); non-finite values give 0. */
    static float wrapCycle (float cycles) noexcept;

private:
    /** The phase moved from c to b: a new shared value at a cycle's wrap, a new output value where the
        offset was passed. */
    void advanceValues (float c, float b) noexcept;

    /** True when the phase moving from c to b passed this channel's offset. */
    bool passedOffset (float c, float b) const noexcept
    {
        return c <= b ? (c < offset && offset <= b) : (c < offset || b >= offset);
    }

    juce::Random generatorA, generatorB;
    float sampleRate = 0.0f;
    float reciprocalRate = 0.0f;
    float frequency = 0.0f;
    float period = 0.0f;
    float currentA = 0.0f;
    float current = 0.0f;
    float phase = 0.0f;
    float offset = 0.0f;
    float correlation = -1.0f;
    float weightA = 2.0f;
    float weightB = 0.0f;
};

} // namespace vm::Brolt2
