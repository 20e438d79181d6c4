#include "WavetableLFO.h"

#include "framework/compat/JuceCompat.h"

#include <cmath>

namespace vm::Brolt2
{

WavetableLFO::WavetableLFO()
{
    buildTables();
    setWaveform (sine);
}

void WavetableLFO::buildTables()
{
    const auto s = high - low;

    for (int k = 0; k < tableSize; ++k)
    {
        const auto kf = (float) k;

        tables[sine][(size_t) k] = (0.5f * std::sin (6.2831855f * kf / (float) tableSize) + 0.5f) * s + low;
        tables[square][(size_t) k] = k < tableSize / 2 ? high : low;

        float tri = 0.0f;
        if (k < 1024)
            tri = 0.5f + kf / 2048.0f;
        else if (k < 2048)
            tri = 1.0f - (kf - 1024.0f) / 2048.0f;
        else if (k < 3072)
            tri = 0.5f - (kf - 2048.0f) / 2048.0f;
        else
            tri = (kf - 3072.0f) / 2048.0f;
        tables[triangle][(size_t) k] = s * tri + low;

        tables[risingRamp][(size_t) k] = kf * s / 4095.0f + low;
        tables[fallingRamp][(size_t) k] = (1.0f - kf / 4095.0f) * s + low;
    }

    for (size_t t = 0; t < (size_t) numTables; ++t)
    {
        auto& table = tables[t];
        auto& slope = slopes[t];
        table[tableSize] = table[0];

        for (size_t k = 0; k < (size_t) tableSize; ++k)
            slope[k] = table[k + 1] - table[k];

        slope[tableSize] = slope[0];
    }

    currentTable = tables[(size_t) waveform].data();
    currentSlope = slopes[(size_t) waveform].data();
}

void WavetableLFO::setWaveform (int newWaveform)
{
    if (newWaveform < 0 || newWaveform >= numTables)
        return;

    waveform = newWaveform;
    currentTable = tables[(size_t) waveform].data();
    currentSlope = slopes[(size_t) waveform].data();
}

void WavetableLFO::setFrequency (float hz)
{
    if (vm::compat::approximatelyEqual (hz, frequency))
        return;

    frequency = hz;
    increment = (double) (frequency * pointsPerHz);
}

void WavetableLFO::setSampleRate (float newSampleRate)
{
    if (! (newSampleRate > 0.0f) || ! std::isfinite (newSampleRate))
        return;

    sampleRate = newSampleRate;
    pointsPerHz = (float) tableSize / sampleRate;
    increment = (double) (pointsPerHz * frequency);
}

void WavetableLFO::setPhase (double cycles)
{
    phase = wrapPosition (cycles * tableSize);
}

void WavetableLFO::setPhaseOffset (double cycles)
{
    phaseOffset = std::isfinite (cycles) ? cycles * tableSize : 0.0;
}

void WavetableLFO::setRange (float newLow, float newHigh)
{
    low = newLow;
    high = newHigh;
    buildTables();
}

double WavetableLFO::wrapPosition (double position) noexcept
{
    if (! std::isfinite (position))
        return 0.0;

    auto wrapped = std::fmod (position, (double) tableSize);
    if (wrapped < 0.0)
        wrapped += tableSize;

    // Adding the table size to a tiny negative remainder can round up to the table size itself.
    return wrapped < (double) tableSize ? wrapped : 0.0;
}

float WavetableLFO::getNextValue() noexcept
{
    if (sampleRate <= 0.0f)
        return 0.0f;

    auto c = phase;
    phase = wrapPosition (phase + increment);

    if (phaseOffset > 0.0)
        c = wrapPosition (c + phaseOffset);

    const auto i = (int) c;
    return currentTable[i] + (float) (c - i) * currentSlope[i];
}

} // namespace vm::Brolt2
