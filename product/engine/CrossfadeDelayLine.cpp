/*
 * Each channel has a ring buffer with one write position and two read positions. setDelay aims the
 * second read position at the new delay, and read blends the two linearly over crossfadeLength
 * reads before making the second the only one. Each call to write or read moves its own position
 * on by one, so the gap between them, the whole delay, holds as long as they are called in step.
 */
#include "CrossfadeDelayLine.h"

#include "framework/compat/JuceCompat.h"

#include <cmath>

namespace vm::Brolt2
{

CrossfadeDelayLine::CrossfadeDelayLine (int numChannels, int sizeInSamples, int crossfadeLengthInSamples)
    : crossfadeLength (juce::jmax (crossfadeLengthInSamples, 1))
{
    resize (numChannels, sizeInSamples);
}

void CrossfadeDelayLine::resize (int numChannels, int sizeInSamples)
{
    // Zero or negative shapes become 1, which also keeps wrap from taking a remainder by zero.
    numChannels = juce::jmax (numChannels, 1);
    sizeInSamples = juce::jmax (sizeInSamples, 1);

    if (numChannels != storage.getNumChannels() || sizeInSamples != storage.getNumSamples())
        storage.setSize (numChannels, sizeInSamples);

    storage.clear();
    channels = numChannels;
    size = sizeInSamples;

    const auto n = (size_t) numChannels;
    currentDelay.assign (n, 0.0f);
    committedDelay.assign (n, 0.0f);
    pendingDelay.assign (n, 0.0f);
    pending.assign (n, 0);
    // Every channel starts settled, reading only position A.
    settled.assign (n, 1);
    writeIndex.assign (n, 0);
    readIndexA.assign (n, 0);
    readIndexB.assign (n, 0);
    crossfadeCounter.assign (n, 0);
    fraction = 0.0f;
}

void CrossfadeDelayLine::clear()
{
    storage.clear();
}

int CrossfadeDelayLine::wrap (int index) const noexcept
{
    // The remainder of a negative index is negative: with size 8, -3 becomes 5.
    index %= size;
    return index < 0 ? index + size : index;
}

void CrossfadeDelayLine::setDelay (float samples)
{
    // A NaN passes both the comparison and std::min unchanged and is caught by the finite check
    // below; +infinity is limited to size.
    auto a = samples < 0.0f ? 0.0f : std::min (samples, (float) size);
    if (! std::isfinite (a))
        a = 0.0f;

    for (size_t ch = 0; ch < (size_t) channels; ++ch)
    {
        if (vm::compat::approximatelyEqual (a, committedDelay[ch]))
            continue;

        if (settled[ch] == 0)
        {
            // A crossfade is running: the latest request waits for it.
            pendingDelay[ch] = a;
            pending[ch] = 1;
            continue;
        }

        settled[ch] = 0;
        committedDelay[ch] = a;
        // The delay splits into the nearest whole sample and a signed remainder: 10.7 gives 11 and
        // -0.3, 10.3 gives 10 and 0.3. The remainder is one member, so the last channel changed
        // sets it for all.
        const auto whole = (int) std::nearbyint (a);
        readIndexB[ch] = wrap (writeIndex[ch] - whole);
        crossfadeCounter[ch] = 0;
        fraction = a - (float) whole;
    }
}

float CrossfadeDelayLine::valueAt (int channel, int position, float f) const noexcept
{
    const auto* data = storage.getReadPointer (channel);

    if (f == 0.0f)
        return data[position];

    // A negative f steps toward newer samples: f = -0.3 gives whole -1, frac 0.7 and 0.3
    // data[position + 1] + 0.7 data[position].
    const auto whole = std::floor (f);
    const auto frac = f - whole;
    const auto p = wrap (position - (int) whole);
    return (1.0f - frac) * data[p] + frac * data[wrap (p - 1)];
}

float CrossfadeDelayLine::read (int channel, float f)
{
    const auto ch = (size_t) channel;
    f += fraction;
    if (! std::isfinite (f))
        f = 0.0f;

    readIndexA[ch] = wrap (readIndexA[ch] + 1);

    if (settled[ch] != 0)
        return valueAt (channel, readIndexA[ch], f);

    readIndexB[ch] = wrap (readIndexB[ch] + 1);

    // The mix rises from 0 to (length - 1) / length; with length 256 the last blended read weights
    // B by 255/256 before B takes over alone.
    const auto mix = (float) crossfadeCounter[ch] / (float) crossfadeLength;
    const auto value = (1.0f - mix) * valueAt (channel, readIndexA[ch], f)
                     + mix * valueAt (channel, readIndexB[ch], f);

    if (++crossfadeCounter[ch] >= crossfadeLength)
    {
        readIndexA[ch] = readIndexB[ch];
        currentDelay[ch] = committedDelay[ch];
        settled[ch] = 1;
        crossfadeCounter[ch] = 0;

        // setDelay applies the waiting value to every channel not already committed to it.
        if (pending[ch] != 0)
        {
            pending[ch] = 0;
            setDelay (pendingDelay[ch]);
        }
    }

    return value;
}

void CrossfadeDelayLine::write (int channel, float value)
{
    const auto ch = (size_t) channel;
    writeIndex[ch] = wrap (writeIndex[ch] + 1);
    storage.setSample (channel, writeIndex[ch], value);
}

} // namespace vm::Brolt2
