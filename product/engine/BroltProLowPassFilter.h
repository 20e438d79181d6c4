#pragma once

#include "FastTanhSaturator.h"
#include "FilterBase.h"
#include "FreqResControlledFilter.h"

namespace vm::Brolt2
{

/** Four-pole resonant low-pass ladder: four bilinear one-pole stages in a zero-delay feedback loop,
    with the states of stages 1 and 3 saturated.

    Resonance 0..1 sets the feedback k = 3.99999 r, always short of self-oscillation. With gain
    compensation the input is scaled by 1 / (1 + k) and the output by (1 + k)^2, so the pass band stays
    at unity and the small-signal gain at the cutoff is (1 + k) / (4 - k). The cutoff in use is kept
    strictly below half the sample rate. A rate that is not positive is ignored; process does nothing
    before the first prepare with a positive rate. No latency; audio thread. */
class BroltProLowPassFilter : public FilterBase, public FreqResControlledFilter
{
public:
    BroltProLowPassFilter() = default;

    void reset() override;
    void prepare (float sampleRate, int maxBlockSize) override;
    void process (float* samples, int numSamples) override;
    float processSample (float x) override;

    void setCutoff (float hz, bool force) override;
    void setResonance (float amount) override;

    float getCutoffInUse() const noexcept { return cutoff; }
    float getFeedback() const noexcept { return k; }
    float getInputGain() const noexcept { return inputGain; }
    float getOutputGain() const noexcept { return outputGain; }

private:
    void updateNormaliser() noexcept;

    bool gainCompensation = true;
    float requestedCutoff = -1.0f;
    float cutoff = -1.0f;
    float resonance = -1.0f;
    float k = 0.0f;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
    float G = 0.0f;
    float B = 0.0f;
    float G4 = 0.0f;
    float H = 1.0f;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
    float sampleRate = 0.0f;
    float halfSampleRate = 0.0f;
    float reciprocalRate = 0.0f;
    FastTanhSaturator saturator { 1.0e-5f };
    bool prepared = false;
};

} // namespace vm::Brolt2
