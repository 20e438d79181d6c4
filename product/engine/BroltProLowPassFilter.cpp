/*
 * Runs a four-stage ladder low-pass in zero-delay feedback. Each sample first solves the loop for
 * the last stage's output from the four states. It then feeds the input minus k times that output
 * through the stages, saturating the new states of stages 1 and 3. The coefficients are recomputed
 * when the rate, cutoff or resonance changes.
 */
#include "BroltProLowPassFilter.h"

#include "LadderCoefficients.h"
#include "framework/compat/JuceCompat.h"

#include <cmath>
#include <limits>

namespace vm::Brolt2
{

void BroltProLowPassFilter::reset()
{
    s1 = s2 = s3 = s4 = 0.0f;
}

void BroltProLowPassFilter::prepare (float newSampleRate, int)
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

void BroltProLowPassFilter::setCutoff (float hz, bool force)
{
    if (! force && vm::compat::approximatelyEqual (hz, cutoff))
        return;

    requestedCutoff = hz;
    const auto stage = LadderCoefficients::forCutoff (hz, halfSampleRate, reciprocalRate);
    cutoff = stage.cutoff;
    G = stage.G;
    B = stage.B;
    G4 = G * G * G * G;
    updateNormaliser();
}

void BroltProLowPassFilter::setResonance (float amount)
{
    if (vm::compat::approximatelyEqual (amount, resonance))
        return;

    resonance = amount;
    const auto feedback = LadderCoefficients::forResonance (amount, gainCompensation);
    k = feedback.k;
    inputGain = feedback.inputGain;
    outputGain = feedback.outputGain;
    updateNormaliser();
}

void BroltProLowPassFilter::updateNormaliser() noexcept
{
    // H is 1 / (G^4 k + 1), the loop's solved gain. For example, G = 0.5 and k = 4 give 1 / 1.25 =
    // 0.8.
    H = 1.0f / (G4 * k + 1.0f);
}

float BroltProLowPassFilter::processSample (float x)
{
    x *= inputGain;

    // This is the linear solution of the loop, using the states from before this sample's update.
    const auto y4 = H * (G4 * x + G * G * G * s1 + G * G * s2 + G * s3 + s4);
    const auto v = G * (x - k * y4);

    const auto y1 = v + s1;
    s1 = saturator.processSample (v - B * y1);

    const auto y2 = G * y1 + s2;
    s2 = G * y1 - B * y2;

    const auto y3 = G * y2 + s3;
    s3 = saturator.processSample (G * y2 - B * y3);

    s4 = G * y3 - B * y4;

    return y4 * outputGain;
}

void BroltProLowPassFilter::process (float* samples, int numSamples)
{
    // Before a valid rate has been prepared, the block passes through unchanged.
    if (! prepared)
        return;

    for (int i = 0; i < numSamples; ++i)
        samples[i] = processSample (samples[i]);
}

} // namespace vm::Brolt2
