#include "WavetableLFO.h"

#include "framework/compat/JuceCompat.h"

#include <algorithm>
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

void WavetableLFO::render (float* out, int numSamples) noexcept
{
    constexpr auto size = (double) tableSize;

    // With an increment and an offset of at most one table length, every wrap is at most one
    // subtraction, and s - size is exact for s in [size, 2 size): the same positions as the true modulo.
    if (sampleRate <= 0.0f || ! (increment >= 0.0 && increment < size) || ! (phaseOffset <= size))
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = getNextValue();
        return;
    }

    auto wrapOnce = [] (double s) noexcept
    {
        s = s >= size ? s - size : s;
        return s < size ? s : 0.0; // a sum that rounded up to 2 size
    };

    if (increment == 0.0)
    {
        // The phase stays where it is (its wrap is the identity): every value is the first.
        auto c = phase;
        if (phaseOffset > 0.0)
            c = wrapPosition (c + phaseOffset);

        const auto k = (int) c;
        std::fill (out, out + numSamples, currentTable[k] + (float) (c - k) * currentSlope[k]);
        return;
    }

    auto p = phase;
    const auto inc = increment;
    const auto offset = phaseOffset;
    const auto* table = currentTable;
    const auto* slope = currentSlope;

    const auto read = [table, slope] (double c) noexcept
    {
        const auto k = (int) c;
        return table[k] + (float) (c - k) * slope[k];
    };

    // The phase read: shifted by the offset, if any (a shift of 0 leaves it exactly as it is).
    const auto shift = offset > 0.0 ? offset : 0.0;

    for (int i = 0; i < numSamples;)
    {
        // A run of samples where neither the phase nor the phase plus the offset can reach the table's
        // end: there every wrap is the identity and is left out. The run stops a whole table point
        // short of the end, far more than the rounding of the sums in it can add up to.
        const auto room = (size - 1.0 - (p + shift)) / inc;
        const auto run = room > 0.0 ? (int) juce::jmin (room, (double) (numSamples - i)) : 0;

        for (const auto end = i + run; i < end; ++i)
        {
            out[i] = read (p + shift);
            p = p + inc;
        }

        if (i == numSamples)
            break;

        auto c = p;
        p = wrapOnce (p + inc);

        if (offset > 0.0)
            c = wrapOnce (c + offset);

        out[i++] = read (c);
    }

    phase = p;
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
