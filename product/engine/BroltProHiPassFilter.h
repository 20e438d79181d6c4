#pragma once

#include "FastTanhSaturator.h"
#include "FilterBase.h"
#include "FreqResControlledFilter.h"

namespace vm::Brolt2
{

/** Four-pole resonant high-pass ladder: the mirror of BroltProLowPassFilter, each stage giving its
    input minus its bilinear low-pass, in a zero-delay feedback loop with the states of stages 1 and 3
    saturated.

    Resonance 0..1 sets k = 3.99999 r; with gain compensation the gain is unity towards half the sample
    rate and (1 + k) / (4 - k) at the cutoff. The cutoff in use is kept strictly below half the sample
    rate. A rate that is not positive is ignored; process does nothing before the first prepare with a
    positive rate. No latency; audio thread. */
class BroltProHiPassFilter : public FilterBase, public FreqResControlledFilter
{
public:
    BroltProHiPassFilter() = default;

    void reset() override;
    void prepare (float sampleRate, int maxBlockSize) override;
    void process (float* samples, int numSamples) override;
    float processSample (float x) override;

    void setCutoff (float hz, bool force) override;
    void setResonance (float amount) override;

    float getCutoffInUse() const noexcept { return cutoff; }

private:
    bool gainCompensation = true;
    float requestedCutoff = -1.0f;
    float cutoff = -1.0f;
    float resonance = -1.0f;
    float k = 0.0f;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
    float G = 0.0f;
    float B = 0.0f;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
    float sampleRate = 0.0f;
    float halfSampleRate = 0.0f;
    float reciprocalRate = 0.0f;
    FastTanhSaturator saturator { 1.0e-5f };
    bool prepared = false;
};

} // namespace vm::Brolt2
