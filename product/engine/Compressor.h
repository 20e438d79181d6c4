#pragma once

#include "BypassCrossfader.h"
#include "SimpleDelayLine.h"
#include "TanhADAA1LUT.h"

#include <JuceHeader.h>

#include <array>

namespace vm::Brolt2
{

/** The one-knob stereo compressor at the end of the wet path, with its optional Phat colouring.

    One amount (0..1) sets the threshold (-7 to -29 dB), the ratio (1.8 to 14.5), the makeup (0 to
    9.5 dB), the attack (22 to 3 ms), the release (230 to 65 ms), the Phat drive and mix, and the trace
    of dry signal mixed back in (up to 5 %). The gain computer is linked across channels and briefly
    drops the ratio to 4 on a sudden rise of level (at most once per 20 ms).

    Latency: exactly 2 samples in every state, on or off, with or without Phat; switching either on or
    off crossfades over 10 ms.

    Threads: construct on the message thread (the Phat saturators share lookup tables built by the first
    instance). prepare, setEnabled, setPhat and setAmount may be called from the preparing thread while
    no block runs; process and the setters from the audio thread. process never allocates: a block
    longer than the prepared size is processed in pieces.
*/
class Compressor
{
public:
    Compressor();

    //==============================================================================
    void prepare (double sampleRate, int blockSize, int numChannels);
    void reset();

    /** Switches the compressor in or out (10 ms crossfade against the delayed input). */
    void setEnabled (bool shouldBeOn);
    /** Switches the Phat stage in or out (10 ms crossfade); the makeup follows at once. */
    void setPhat (bool shouldBeOn);
    /** Sets the amount 0..1; an unchanged amount does nothing unless forced. */
    void setAmount (float newAmount, bool force);

    /** Processes up to two channels in place; any further channels are left untouched. */
    void process (juce::AudioBuffer<float>& buffer);

    //==============================================================================
    /** The Phat stage alone: on entry both buffers hold the stage's input; on return dry holds it delayed
        by 2 samples and buffer the Phat result (the same delayed input while Phat is off). At most the
        prepared block size and channel count. */
    void processPhat (juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& buffer);

    /** Designs the Phat stage's shelves for an amount: +0.7 dB below 150 Hz and +0.4 dB above 6 kHz at
        amount 1. Fills the existing coefficient storage, so it is safe on the audio thread. */
    void updateShelves (float amountToUse);

    const juce::dsp::IIR::Coefficients<float>& getLowShelfCoefficients() const noexcept  { return *lowShelfCoefficients; }
    const juce::dsp::IIR::Coefficients<float>& getHighShelfCoefficients() const noexcept { return *highShelfCoefficients; }

    static constexpr int latencySamples = 2;
    /** Input samples beyond this magnitude are limited to it; non-finite ones become 0. */
    static constexpr float inputLimit = 1.0e6f;

private:
    //==============================================================================
    void processBlock (juce::AudioBuffer<float>& buffer);
    /** The gain computer over numFrames frames of target from start, linked across channels: detector,
        level, envelope, trigger and ratio, then each frame multiplied by its gain and the makeup, with the
        dry trace added, in place. */
    void computeGains (juce::AudioBuffer<float>& target, int start, int numFrames, int numChannels, bool ramping);
    /** Attack and release times and coefficients for an amount. */
    void updateTimes (float amountToUse);
    float coefficientFor (float seconds) const noexcept;

    //==============================================================================
    double sampleRate = 44100.0;
    int preparedBlockSize = 0;
    int preparedChannels = 0;

    juce::AudioBuffer<float> dryBuffer, compressionBuffer;
    BypassCrossfader enableCrossfader, phatCrossfader;

    float amount = 0.0f;
    juce::SmoothedValue<float> amountRamp, phatMixRamp, phatDriveRamp, dryMixRamp;
    juce::SmoothedValue<float> thresholdRamp, ratioRamp { 1.0f }, makeupRamp { 1.0f };

    float threshold = -6.0f;
    float attackTime = 0.0006f, releaseTime = 0.25f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    float detectorCoefficient = 0.0f;
    float ratioAttackCoefficient = 0.0f, ratioReleaseCoefficient = 0.0f;

    float detectorPower = 0.0f;
    float envelope = 0.0f;
    float ratioState = 4.0f;
    bool armed = true;
    int holdCounter = 0;
    int holdLength = 1;

    juce::dsp::IIR::Coefficients<float>::Ptr lowShelfCoefficients, highShelfCoefficients;
    /** The amount and rate the shelves were last designed for (a design costs a few transcendental calls). */
    float designedShelfAmount = -1.0f;
    double designedShelfRate = 0.0;

    /** A second-order section in the toolkit's transposed direct form II, with the same operations in the
        same order as juce::dsp::IIR::Filter<float> (and the same snap of tiny states to 0 at the end of each
        block), so that it gives the same output bit for bit; kept here so that both channels' low and high
        shelves run in one pass beside the saturators. */
    struct Biquad
    {
        void setCoefficients (const juce::dsp::IIR::Coefficients<float>& c) noexcept
        {
            const auto* raw = c.coefficients.begin();
            b0 = raw[0]; b1 = raw[1]; b2 = raw[2]; a1 = raw[3]; a2 = raw[4];
        }

        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };

    struct BiquadState
    {
        float processSample (const Biquad& c, float input) noexcept
        {
            const auto output = (input * c.b0) + s1;
            s1 = (input * c.b1) - (output * c.a1) + s2;
            s2 = (input * c.b2) - (output * c.a2);
            return output;
        }

        void snapToZero() noexcept { juce::dsp::util::snapToZero (s1); juce::dsp::util::snapToZero (s2); }
        void reset() noexcept      { s1 = s2 = 0.0f; }

        float s1 = 0.0f, s2 = 0.0f;
    };

    std::array<BiquadState, 2> lowShelves, highShelves;
    std::array<TanhADAA1LUT<262144>, 2> saturators;

    /** The Phat path from the drive to the shelves in place in buffer, with the delayed dry signal in dry;
        the mix follows its ramp while that moves, else it is mix. */
    template <int numChannels>
    void runPhatPath (juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& buffer, int n, bool mixMoves, float mix);

    /** The toolkit's Thiran fractional delay for a delay between 0.618 and 1.618 samples (here 1.5): the
        first-order all-pass y[n] = x[n - 1] + alpha (x[n] - y[n - 1]), with alpha = (1 - d) / (1 + d),
        the same operations as juce::dsp::DelayLine with Thiran interpolation, without its buffer. */
    struct ThiranDelay
    {
        void setDelay (float delay) noexcept
        {
            auto whole = (int) std::floor (delay);
            auto fraction = delay - (float) whole;
            if (fraction < 0.618f && whole >= 1)
                ++fraction;
            alpha = (1.0f - fraction) / (1.0f + fraction);
        }

        void reset() noexcept { previousIn = previousOut = 0.0f; }

        float processSample (float x) noexcept
        {
            previousOut = previousIn + alpha * (x - previousOut);
            previousIn = x;
            return previousOut;
        }

        float alpha = 0.0f, previousIn = 0.0f, previousOut = 0.0f;
    };

    std::array<ThiranDelay, 2> fractionalDelays;

    static constexpr int chunkSize = 256;
    static_assert (chunkSize % 4 == 0, "The gain computer works in fours");
    std::array<float, chunkSize> chunkLevel {}, chunkGain {}, chunkMakeup {}, chunkDryMix {};
    std::array<float, chunkSize> chunkAttack {}, chunkRelease {}, chunkThreshold {}, chunkRatio {}, chunkUsedRatio {};

    // The 2-sample delay of the dry signal; its history carries on while the stage is off.
    SimpleDelayLine::Pair dryDelay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Compressor)
};

} // namespace vm::Brolt2
