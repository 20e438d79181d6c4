#include "RandomLFO.h"

#include "framework/compat/JuceCompat.h"

#include <cmath>

namespace vm::Brolt2
{

RandomLFO::RandomLFO()
{
    generatorB.setSeedRandomly();
}

void RandomLFO::setSampleRate (float newSampleRate)
{
    if (! (newSampleRate > 0.0f) || ! std::isfinite (newSampleRate))
        return;

    sampleRate = newSampleRate;
    reciprocalRate = 1.0f / newSampleRate;
}

void RandomLFO::setFrequency (float hz)
{
    if (vm::compat::approximatelyEqual (hz, frequency))
        return;

    frequency = hz;
    period = (std::isfinite (hz) && hz > 0.0f) ? 1.0f / hz : 0.0f;
}

void RandomLFO::setCorrelation (float x)
{
    if (vm::compat::approximatelyEqual (x, correlation))
        return;

    correlation = x;
    weightA = 1.0f - x;
    weightB = std::sqrt (juce::jmax (1.0f - (1.0f - x) * (1.0f - x), 0.0f));
}

void RandomLFO::setOffset (float cycles)
{
    offset = wrapCycle (cycles);
}

void RandomLFO::setPhase (float cycles)
{
    phase = wrapCycle (cycles);
}

float RandomLFO::wrapCycle (float cycles) noexcept
{
    if (! std::isfinite (cycles))
        return 0.0f;

    const auto wrapped = cycles - std::floor (cycles);
    return wrapped < 1.0f ? wrapped : 0.0f;
}

bool RandomLFO::render (float* out, int numSamples, float low, float high) noexcept
{
    const auto span = high - low;
    auto value = [&] { return span * juce::jlimit (0.0f, 1.0f, (current + 1.0f) * 0.5f) + low; };

    if (sampleRate <= 0.0f || ! (frequency > 0.0f && period > 0.0f))
    {
        const auto v = sampleRate <= 0.0f ? span * 0.0f + low : value();
        for (int i = 0; i < numSamples; ++i)
            out[i] = v;
        return true;
    }

    const auto step = frequency * reciprocalRate;
    if (! (step >= 0.0f && step < 1.0f))
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = span * getNextSample() + low;
        return false;
    }

    // The output changes only where a value is drawn, so it is worked out only there.
    auto p = phase;
    auto v = value();

    for (int i = 0; i < numSamples;)
    {
        // Until the phase reaches the offset (from below it) or the end of the cycle (from at or above
        // it), a step neither wraps nor passes the offset: the phase only advances, by the same sum the
        // full step below makes.
        const auto next = p < offset ? offset : 1.0f;
        for (auto b = step + p; b < next && i < numSamples; b = step + p)
        {
            p = b;
            out[i++] = v;
        }

        if (i == numSamples)
            break;

        // wrapCycle of a sum in [0, 2): x - 1 is exact for x in [1, 2).
        const auto c = p;
        auto b = step + c;
        b = b >= 1.0f ? b - 1.0f : b;
        b = b < 1.0f ? b : 0.0f;
        p = b;

        if (c > b || passedOffset (c, b))
        {
            advanceValues (c, b);
            v = value();
        }

        out[i++] = v;
    }

    phase = p;
    return false;
}

void RandomLFO::advanceValues (float c, float b) noexcept
{
    if (c > b)
        currentA = 2.0f * generatorA.nextFloat() - 1.0f;

    if (passedOffset (c, b))
        current = (2.0f * generatorB.nextFloat() - 1.0f) * weightB + currentA * weightA;
}

float RandomLFO::getNextSample() noexcept
{
    if (sampleRate <= 0.0f)
        return 0.0f;

    if (frequency > 0.0f && period > 0.0f)
    {
        const auto c = phase;
        const auto b = wrapCycle (frequency * reciprocalRate + c);
        phase = b;

        advanceValues (c, b);
    }

    return juce::jlimit (0.0f, 1.0f, (current + 1.0f) * 0.5f);
}

} // namespace vm::Brolt2
