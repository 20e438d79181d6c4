#include "ComplexLFO.h"

#include "framework/compat/JuceCompat.h"

namespace vm::Brolt2
{

ComplexLFO::ComplexLFO() = default;

void ComplexLFO::setRate (float hz)
{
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

float ComplexLFO::getNextOutput() noexcept
{
    if (selectedWaveform == randomWaveform)
        return (high - low) * random.getNextSample() + low;

    return getNextSample();
}

} // namespace vm::Brolt2
