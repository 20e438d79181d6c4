/*
 * Adds standstill, restart and a random waveform on top of the wavetable oscillator. A rate of 0
 * stores the last produced value and returns it. A new non-zero rate after a stop marks one
 * restart sample that repeats the held value. Rendering and single samples follow the same rules.
 */
#include "ComplexLFO.h"

#include "framework/compat/JuceCompat.h"

#include <algorithm>

namespace vm::Brolt2
{

ComplexLFO::ComplexLFO() = default;

void ComplexLFO::setRate (float hz)
{
    // rate starts at -1, so the first call always applies.
    if (vm::compat::approximatelyEqual (rate, hz))
        return;

    rate = hz;
    setFrequency (hz);

    if (hz == 0.0f)
    {
        heldValue = lastValue;
        stopped = true;
    }
    else
    {
        // Only a return from standstill sets a restart.
        if (stopped)
            restarting = true;

        stopped = false;
    }
}

void ComplexLFO::selectWaveform (int internalIndex)
{
    if (internalIndex == selectedWaveform)
        return;

    selectedWaveform = internalIndex;

    // Selecting random leaves the last table in place for a later switch back.
    if (internalIndex != randomWaveform)
        setWaveform (internalIndex);
}

float ComplexLFO::getNextSample() noexcept
{
    if (rate == 0.0f)
        return heldValue;

    if (restarting)
    {
        restarting = false;
        return heldValue;
    }

    lastValue = getNextValue();
    return lastValue;
}

bool ComplexLFO::render (float* out, int numSamples) noexcept
{
    if (numSamples <= 0)
        return true;

    if (selectedWaveform == randomWaveform)
        return random.render (out, numSamples, low, high);

    if (rate == 0.0f)
    {
        std::fill (out, out + numSamples, heldValue);
        return true;
    }

    // Kept because the restart sample differs from the rendered values that follow.
    const auto wasRestarting = restarting;
    int start = 0;

    if (restarting)
    {
        restarting = false;
        out[0] = heldValue;
        start = 1;
    }

    if (start < numSamples)
    {
        WavetableLFO::render (out + start, numSamples - start);
        lastValue = out[numSamples - 1];
    }

    // True only without an inserted restart value and when the oscillator cannot advance.
    return ! wasRestarting && (getSampleRate() <= 0.0f || getIncrement() == 0.0);
}

float ComplexLFO::getNextOutput() noexcept
{
    if (selectedWaveform == randomWaveform)
        return (high - low) * random.getNextSample() + low;

    return getNextSample();
}

} // namespace vm::Brolt2
