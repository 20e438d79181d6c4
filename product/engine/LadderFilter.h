#pragma once

#include "FilterBase.h"
#include "FreqResControlledFilter.h"
#include "LadderCoefficients.h"
#include "framework/compat/JuceCompat.h"

namespace vm::Brolt2
{

/** The body of the four-pole ladders: the setters, prepare, reset and the block loop, around a core
    (LowPassLadderCore or HighPassLadderCore over float) that holds the coefficients and state and
    takes one sample.

    Resonance 0..1 sets the feedback k = 3.99999 r, always short of self-oscillation; with gain
    compensation the input is scaled by 1 / (1 + k) and the output by (1 + k)^2. The cutoff in use is kept
    strictly below half the sample rate. The coefficients are worked out only when the cutoff, the
    resonance or the rate actually changes, so the setters may be called every sample. A rate that is not
    positive is ignored; process does nothing before the first prepare with a positive rate. No latency;
    audio thread. */
template <typename CoreType>
class LadderFilter : public FilterBase, public FreqResControlledFilter
{
public:
    /** What one sample needs, coefficients and state together: a block copies it into locals, so that
        the compiler keeps it in registers, and writes the state back afterwards. */
    using Core = CoreType;

    void reset() override { core.clear(); }

    void prepare (float newSampleRate, int) override
    {
        if (! (newSampleRate > 0.0f))
            return;

        if (! vm::compat::approximatelyEqual (newSampleRate, sampleRate))
        {
            sampleRate = newSampleRate;
            halfSampleRate = 0.5f * newSampleRate;
            reciprocalRate = 1.0f / newSampleRate;
            setCutoff (requestedCutoff, true);
            prepared = true;
        }

        reset();
    }

    void process (float* samples, int numSamples) override
    {
        if (! prepared)
            return;

        for (int i = 0; i < numSamples; ++i)
            samples[i] = core.tick (samples[i]);
    }

    float processSample (float x) override { return core.tick (x); }

    void setCutoff (float hz, bool force) override
    {
        if (! force && vm::compat::approximatelyEqual (hz, cutoff))
            return;

        requestedCutoff = hz;
        cutoff = LadderCoefficients::cutoffInUse (hz, halfSampleRate);
        core.setStage (LadderCoefficients::forCutoff (cutoff, reciprocalRate));
        core.updateProducts();
    }

    void setResonance (float amount) override
    {
        if (vm::compat::approximatelyEqual (amount, resonance))
            return;

        resonance = amount;
        core.setFeedback (LadderCoefficients::forResonance (amount, gainCompensation));
        core.updateProducts();
    }

    float getCutoffInUse() const noexcept { return cutoff; }
    float getFeedback() const noexcept { return core.k; }
    float getInputGain() const noexcept { return core.inputGain; }
    float getOutputGain() const noexcept { return core.outputGain; }

    Core core;

private:
    bool gainCompensation = true;
    float requestedCutoff = -1.0f;
    float cutoff = -1.0f;
    float resonance = -1.0f;
    float sampleRate = 0.0f;
    float halfSampleRate = 0.0f;
    float reciprocalRate = 0.0f;
    bool prepared = false;
};

} // namespace vm::Brolt2
