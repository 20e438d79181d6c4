#pragma once

// The engine's stages in their plain sample-by-sample form, exactly as they are specified: the product
// works them out faster (in runs, in vectors, with fast approximations); tests hold them side by side.

#include "framework/compat/JuceCompat.h"

#include <JuceHeader.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace brolt2::test::exact
{

/** Sample-and-hold with jitter, one sample at a time. */
struct Downsampler
{
    explicit Downsampler (int count = 2)
    {
        for (int ch = 0; ch < count; ++ch)
            randoms.emplace_back ((juce::int64) (222 + 101 * ch));
        held.assign ((size_t) count, 0.0f);
        channelRatios.assign ((size_t) count, 0.0f);
        counters.assign ((size_t) count, 1.0f);
        offsets.assign ((size_t) count, 0.0f);
    }

    void setRatio (float r)                    { ratio = r; std::fill (channelRatios.begin(), channelRatios.end(), r); }
    void setJitter (float j, float a)          { jitter = j; amount = a; }
    void setSharedJitter (bool shouldShare)
    {
        if (sharedJitter == shouldShare)
            return;
        sharedJitter = shouldShare;
        if (shouldShare)
            std::fill (counters.begin() + 1, counters.end(), counters[0]);
    }

    float nextHoldLength (float stepRatio, int channel)
    {
        const auto r = juce::jmax (stepRatio, 1.0e-6f);
        auto h = 1.0f / r;

        if (jitter > 0.0f && r < 1.0f)
        {
            const auto index = sharedJitter ? 0 : channel;
            auto& offset = offsets[(size_t) index];
            if (randoms[(size_t) index].nextFloat() < jitter * jitter * (0.1f * amount + 0.05f))
                offset = randoms[(size_t) index].nextFloat() * juce::jmax (0.2f * jitter * h, 1.0f);
            h += juce::jlimit (-h, h, offset);
        }

        return juce::jmax (h, 1.0f);
    }

    /** ratios: per-channel buffers, or nullptr for the constant ratio. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples, const float* const* ratios, int numRatioChannels)
    {
        const auto channels = buffer.getNumChannels();
        auto* const* data = buffer.getArrayOfWritePointers();
        const auto linked = (sharedJitter || vm::compat::approximatelyEqual (jitter, 0.0f)) && numRatioChannels == 0
                            && vm::compat::approximatelyEqual (channelRatios[0], channelRatios[1]);

        for (int i = 0; i < numSamples; ++i)
        {
            if (linked)
            {
                counters[0] -= 1.0f;
                if (counters[0] <= 0.0f)
                {
                    counters[0] = nextHoldLength (channelRatios[0], 0);
                    for (int ch = 0; ch < channels; ++ch)
                        held[(size_t) ch] = data[ch][i];
                }
                else
                {
                    for (int ch = 0; ch < channels; ++ch)
                        data[ch][i] = held[(size_t) ch];
                }
                continue;
            }

            for (int ch = 0; ch < channels; ++ch)
            {
                auto& counter = counters[(size_t) ch];
                counter -= 1.0f;
                if (counter <= 0.0f)
                {
                    counter = nextHoldLength (ch < numRatioChannels ? ratios[ch][i] : channelRatios[(size_t) ch], ch);
                    held[(size_t) ch] = data[ch][i];
                }
                else
                {
                    data[ch][i] = held[(size_t) ch];
                }
            }
        }

        if (linked)
            counters[1] = counters[0];
    }

    float jitter = 0.0f, amount = 0.0f, ratio = 1.0f;
    bool sharedJitter = true;
    std::vector<juce::Random> randoms;
    std::vector<float> held, channelRatios, counters, offsets;
};

} // namespace brolt2::test::exact
