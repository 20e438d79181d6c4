/*
 * Runs a feedback comb whose settings take effect lazily. The setters and prepare store values and
 * raise the atomic dirty flag, and the next processing call clears it and recomputes once. Each
 * sample reads the line at the whole plus fractional delay, saturates it and feeds it back
 * negatively.
 */
#include "BroltProCombFilter.h"

#include "framework/compat/JuceCompat.h"

#include <cmath>

namespace vm::Brolt2
{

BroltProCombFilter::BroltProCombFilter() = default;

void BroltProCombFilter::reset()
{
    delayLine.clear();
}

void BroltProCombFilter::prepare (float newSampleRate, int)
{
    if (! (newSampleRate > 0.0f))
        return;

    if (! vm::compat::approximatelyEqual (newSampleRate, sampleRate))
    {
        sampleRate = newSampleRate;
        dirty.exchange (1);
    }

    // The line is cleared on every valid prepare, even when the rate is unchanged.
    reset();
}

void BroltProCombFilter::setCutoff (float hz, bool force)
{
    if (! force && vm::compat::approximatelyEqual (hz, cutoff))
        return;

    cutoff = hz;
    dirty.exchange (1);
}

void BroltProCombFilter::setResonance (float amount)
{
    if (vm::compat::approximatelyEqual (amount, resonance))
        return;

    resonance = amount;
    dirty.exchange (1);
}

void BroltProCombFilter::updateDelay() noexcept
{
    feedback = -0.999f * resonance;

    // For example, 48000 / 440 = 109.09 gives integerDelay 109 and fraction 0.09. A zero cutoff
    // gives infinity, and so no delay.
    auto d = sampleRate / cutoff;
    if (! std::isfinite (d) || d < 0.0f)
        d = 0.0f;
    d = std::min (d, (float) maxDelaySamples);

    integerDelay = (int) d;
    fractionalDelay = d - (float) integerDelay;
    delayLine.setDelay ((float) integerDelay);
}

void BroltProCombFilter::updateIfDirty() noexcept
{
    auto expected = 1;
    // Only a raised flag is taken, so settings changed together cost one recompute.
    if (dirty.compare_exchange_strong (expected, 0))
        updateDelay();
}

float BroltProCombFilter::processOne (float x) noexcept
{
    delayLine.setDelay ((float) integerDelay);
    const auto delayed = saturator.processSample (delayLine.read (0, fractionalDelay));
    const auto y = x + feedback * delayed;
    delayLine.write (0, y);
    return y;
}

float BroltProCombFilter::processSample (float x)
{
    updateIfDirty();
    return processOne (x);
}

void BroltProCombFilter::process (float* samples, int numSamples)
{
    updateIfDirty();

    for (int i = 0; i < numSamples; ++i)
        samples[i] = processOne (samples[i]);
}

} // namespace vm::Brolt2
