#include "Downsampler.h"

#include "framework/compat/JuceCompat.h"

#include <algorithm>

namespace vm::Brolt2
{

Downsampler::Downsampler()
{
    allocateChannels (1);
    setChannels (1);
}

void Downsampler::allocateChannels (int count)
{
    count = juce::jmax (1, count);
    held.assign ((size_t) count, 0.0f);
    channelRatios.assign ((size_t) count, 0.0f);
    counters.assign ((size_t) count, 1.0f);
    offsets.assign ((size_t) count, 0.0f);
    numChannels = count;
}

void Downsampler::setChannels (int count)
{
    randoms.clear();
    for (int ch = 0; ch < juce::jmax (1, count); ++ch)
        randoms.emplace_back ((juce::int64) (222 + 101 * ch));
}

void Downsampler::prepare (int count)
{
    allocateChannels (count);
    setChannels (count);
}

void Downsampler::reset() noexcept
{
    std::fill (counters.begin(), counters.end(), 1.0f);
    std::fill (offsets.begin(), offsets.end(), 0.0f);
}

void Downsampler::setRatio (float newRatio) noexcept
{
    ratio = newRatio;
    std::fill (channelRatios.begin(), channelRatios.end(), newRatio);
}

void Downsampler::setSharedJitter (bool shouldShare) noexcept
{
    if (sharedJitter.exchange (shouldShare) == shouldShare)
        return;

    if (shouldShare && numChannels > 1)
        std::fill (counters.begin() + 1, counters.end(), counters[0]);
}

//==============================================================================
float Downsampler::nextHoldLength (float stepRatio, int channel) noexcept
{
    const auto r = juce::jmax (stepRatio, 1.0e-6f);
    auto h = 1.0f / r;

    if (jitter > 0.0f && r < 1.0f)
    {
        const auto index = sharedJitter.load() ? 0 : channel;
        auto& random = randoms[(size_t) index];
        auto& offset = offsets[(size_t) index];

        if (random.nextFloat() < jitter * jitter * (0.1f * amount + 0.05f))
            offset = random.nextFloat() * juce::jmax (0.2f * jitter * h, 1.0f);

        h += juce::jlimit (-h, h, offset);
    }

    return juce::jmax (h, 1.0f);
}

void Downsampler::process (juce::AudioBuffer<float>& buffer, int numSamples,
                           const float* const* ratios, int numRatioChannels)
{
    if (buffer.getNumChannels() > numChannels)
    {
        // Only a host that grows the channel count after preparation gets here.
        allocateChannels (buffer.getNumChannels());
        setChannels (numChannels);
        std::fill (channelRatios.begin(), channelRatios.end(), ratio);
    }

    const auto channels = buffer.getNumChannels();
    auto* const* data = buffer.getArrayOfWritePointers();

    const auto linked = (sharedJitter.load() || vm::compat::approximatelyEqual (jitter, 0.0f))
                        && numRatioChannels == 0
                        && (numChannels < 2 || vm::compat::approximatelyEqual (channelRatios[0], channelRatios[1]));

    if (linked)
    {
        auto& counter = counters[0];

        for (int i = 0; i < numSamples; ++i)
        {
            counter -= 1.0f;

            if (counter <= 0.0f)
            {
                counter = nextHoldLength (channelRatios[0], 0);
                for (int ch = 0; ch < channels; ++ch)
                    held[(size_t) ch] = data[ch][i];
            }
            else
            {
                for (int ch = 0; ch < channels; ++ch)
                    data[ch][i] = held[(size_t) ch];
            }
        }

        if (numChannels > 1)
            counters[1] = counters[0];

        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& counter = counters[(size_t) ch];
            counter -= 1.0f;

            if (counter <= 0.0f)
            {
                const auto r = ch < numRatioChannels ? ratios[ch][i] : channelRatios[(size_t) ch];
                counter = nextHoldLength (r, ch);
                held[(size_t) ch] = data[ch][i];
            }
            else
            {
                data[ch][i] = held[(size_t) ch];
            }
        }
    }
}

} // namespace vm::Brolt2
