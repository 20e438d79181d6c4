#pragma once

#include <JuceHeader.h>

namespace vm::Brolt2
{

/** The common shape of the filter section's mono filters: prepare / reset / process, one sample at a
    time as the section drives them, plus the crossfade gain with which the section blends each filter
    in or out (owned here, driven by the section). Audio thread; prepare on the preparation thread
    while no block runs. */
class FilterBase
{
public:
    virtual ~FilterBase() = default;

    /** Clears the filter's state. */
    virtual void reset() = 0;
    virtual void prepare (float sampleRate, int maxBlockSize) = 0;
    /** Filters in place. */
    virtual void process (float* samples, int numSamples) = 0;
    virtual float processSample (float x) = 0;

    /** 0 = bypassed, 1 = fully in; ramped by the filter section. */
    juce::SmoothedValue<float> crossfadeGain { 0.0f };
};

} // namespace vm::Brolt2
