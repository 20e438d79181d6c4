#include "BroltProHiPassFilter.h"

#include "LadderCoefficients.h"
#include "framework/compat/JuceCompat.h"

#include <cmath>

namespace vm::Brolt2
{

void BroltProHiPassFilter::reset()
{
    s1 = s2 = s3 = s4 = 0.0f;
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
        setCutoff (requestedCutoff, true);
        prepared = true;
    }

    reset();
}

void BroltProHiPassFilter::setCutoff (float hz, bool force)
{
    if (! force && vm::compat::approximatelyEqual (hz, cutoff))
        return;

    requestedCutoff = hz;
    const auto stage = LadderCoefficients::forCutoff (hz, halfSampleRate, reciprocalRate);
    cutoff = stage.cutoff;
    G = stage.G;
    B = stage.B;
}

void BroltProHiPassFilter::setResonance (float amount)
{
    if (vm::compat::approximatelyEqual (amount, resonance))
        return;

    resonance = amount;
    const auto feedback = LadderCoefficients::forResonance (amount, gainCompensation);
    k = feedback.k;
    inputGain = feedback.inputGain;
    outputGain = feedback.outputGain;
}

float BroltProHiPassFilter::processSample (float x)
{
    x *= inputGain;

    const auto e = 1.0f - G;
    const auto e2 = e * e;
    const auto y4 = (e2 * e2 * x - e2 * e * s1 - e2 * s2 - e * s3 - s4) / (e2 * e2 * k + 1.0f);
    const auto u = x - k * y4;

    const auto l1 = G * u + s1;
    s1 = saturator.processSample (G * u - B * l1);
    const auto h1 = u - l1;

    const auto l2 = G * h1 + s2;
    s2 = G * h1 - B * l2;
    const auto h2 = h1 - l2;

    const auto l3 = G * h2 + s3;
    s3 = saturator.processSample (G * h2 - B * l3);
    const auto h3 = h2 - l3;

    const auto w = G * h3;
    s4 = w - B * (w + s4);

    return y4 * outputGain;
}

void BroltProHiPassFilter::process (float* samples, int numSamples)
{
    if (! prepared)
        return;

    for (int i = 0; i < numSamples; ++i)
        samples[i] = processSample (samples[i]);
}

} // namespace vm::Brolt2
