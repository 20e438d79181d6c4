#include "Downsampler.h"

#include "framework/compat/JuceCompat.h"

#include <algorithm>
#include <cmath>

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
    positions.assign ((size_t) count, 0);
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

int Downsampler::samplesHeld (float counter, int limit) noexcept
{
    // The counter drops by 1 per sample (exactly, while it stays above 0) and a new hold starts in the
    // sample where it reaches 0 or less: ceil (counter) - 1 samples are held before that.
    if (counter <= 1.0f)
        return 0;

    // (A counter that is not a number never reaches 0: the sample-by-sample form holds for good.)
    return counter < (float) limit + 1.0f ? (int) std::ceil (counter) - 1 : limit;
}

void Downsampler::process (juce::AudioBuffer<float>& buffer, int numSamples,
                           const float* const* ratios, int numRatioChannels)
{
    processWith (buffer, numSamples, numRatioChannels,
                 [ratios] (int ch, int i) { return ratios[ch][i]; });
}

void Downsampler::processModulated (juce::AudioBuffer<float>& buffer, int numSamples, const float* const* gains,
                                    int numGainChannels, float unmodulatedAmount, float span)
{
    // The ratio is needed only where a hold starts, so it is worked out there alone.
    processWith (buffer, numSamples, numGainChannels,
                 [gains, unmodulatedAmount, span] (int ch, int i)
                 {
                     return 1.0f / (std::pow (gains[ch][i] * unmodulatedAmount, 3.0f) * span + 1.0f);
                 });
}

template <typename RatioAt>
void Downsampler::processWith (juce::AudioBuffer<float>& buffer, int numSamples, int numRatioChannels, RatioAt&& ratioAt)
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

    // Samples are processed hold by hold: a held run is a fill, and only the sample that starts a hold
    // does any work, in the order of the sample-by-sample form (frame by frame, channel by channel), so
    // that the jitter draws come in the same sequence.
    if (linked)
    {
        auto& counter = counters[0];

        // A ratio of 1 or more (no reduction) with no hold under way: every sample starts a hold of one
        // sample (jitter only lengthens holds below a ratio of 1), so the audio passes unchanged and only
        // the state moves on, as it would sample by sample.
        if (channelRatios[0] >= 1.0f && counter <= 1.0f && numSamples > 0)
        {
            counter = nextHoldLength (channelRatios[0], 0);
            for (int ch = 0; ch < channels; ++ch)
                held[(size_t) ch] = data[ch][numSamples - 1];

            if (numChannels > 1)
                counters[1] = counters[0];

            return;
        }

        for (int i = 0; i < numSamples;)
        {
            const auto run = samplesHeld (counter, numSamples - i);

            for (int ch = 0; ch < channels; ++ch)
                std::fill (data[ch] + i, data[ch] + i + run, held[(size_t) ch]);

            counter -= (float) run;
            i += run;

            if (i < numSamples)
            {
                counter = nextHoldLength (channelRatios[0], 0);
                for (int ch = 0; ch < channels; ++ch)
                    held[(size_t) ch] = data[ch][i];
                ++i;
            }
        }

        if (numChannels > 1)
            counters[1] = counters[0];

        return;
    }

    // Each channel is brought up to the next frame where any channel starts a hold.
    auto& position = positions;
    std::fill (position.begin(), position.end(), 0);
    const auto processed = std::min (channels, numChannels);

    for (;;)
    {
        auto next = numSamples;
        for (int ch = 0; ch < processed; ++ch)
            next = std::min (next, position[(size_t) ch] + samplesHeld (counters[(size_t) ch], numSamples - position[(size_t) ch]));

        for (int ch = 0; ch < processed; ++ch)
        {
            auto& p = position[(size_t) ch];
            std::fill (data[ch] + p, data[ch] + next, held[(size_t) ch]);
            counters[(size_t) ch] -= (float) (next - p);
            p = next;
        }

        if (next >= numSamples)
            break;

        for (int ch = 0; ch < processed; ++ch)
        {
            auto& counter = counters[(size_t) ch];

            if (! (counter <= 1.0f))
            {
                data[ch][next] = held[(size_t) ch];
                counter -= 1.0f;
            }
            else
            {
                const auto r = ch < numRatioChannels ? ratioAt (ch, next) : channelRatios[(size_t) ch];
                counter = nextHoldLength (r, ch);
                held[(size_t) ch] = data[ch][next];
            }

            position[(size_t) ch] = next + 1;
        }
    }
}

} // namespace vm::Brolt2
