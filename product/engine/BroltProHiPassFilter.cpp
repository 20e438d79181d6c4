/*
 * Drives the high-pass ladder core. Prepare and the setters turn rate, cutoff and resonance into
 * the core's G, B, k and gains, then have it recompute the derived products that tick reads every
 * sample. Blocks pass through unchanged until a valid rate has been prepared.
 */
#include "BroltProHiPassFilter.h"

#include "LadderCoefficients.h"
#include "framework/compat/JuceCompat.h"

#include <cmath>

namespace vm::Brolt2
{

void BroltProHiPassFilter::reset()
{
    core.clear();
}

void BroltProHiPassFilter::prepare (float newSampleRate, int)
{
    if (! (newSampleRate > 0.0f))
        return;

    if (! vm::compat::approximatelyEqual (newSampleRate, sampleRate))
    {
        sampleRate = newSampleRate;
        halfSampleRate = 0.5f * newSampleRate;
        reciprocalRate = 1.0f / newSampleRate;
        // The coefficients depend on the rate, so the last requested cutoff is worked out again.
        setCutoff (requestedCutoff, true);
        prepared = true;
    }

    reset();
}

void BroltProHiPassFilter::setCutoff (float hz, bool force)
{
    // The comparison is with the cutoff in use, which forCutoff may have moved away from hz.
    if (! force && vm::compat::approximatelyEqual (hz, cutoff))
        return;

    requestedCutoff = hz;
    const auto stage = LadderCoefficients::forCutoff (hz, halfSampleRate, reciprocalRate);
    cutoff = stage.cutoff;
    core.G = stage.G;
    core.B = stage.B;
    core.updateProducts();
}

void BroltProHiPassFilter::setResonance (float amount)
{
    if (vm::compat::approximatelyEqual (amount, resonance))
        return;

    resonance = amount;
    const auto feedback = LadderCoefficients::forResonance (amount, gainCompensation);
    core.k = feedback.k;
    core.inputGain = feedback.inputGain;
    core.outputGain = feedback.outputGain;
    core.updateProducts();
}

void BroltProHiPassFilter::process (float* samples, int numSamples)
{
    if (! prepared)
        return;

    for (int i = 0; i < numSamples; ++i)
        samples[i] = core.tick (samples[i]);
}

} // namespace vm::Brolt2
