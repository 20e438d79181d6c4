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
class BroltProLowPassFilter final : public FilterBase, public FreqResControlledFilter
{
public:
    /** What one sample needs, coefficients and state together: a block copies it into locals, so that
        the compiler keeps it in registers, and writes the state back afterwards. */
    struct Core
    {
        float k = 0.0f;
        float inputGain = 1.0f;
        float outputGain = 1.0f;
        float G = 0.0f;
        float B = 0.0f;
        float G4 = 0.0f;
        float H = 1.0f;
        float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
        FastTanhSaturator saturator { 1.0e-5f };

        void clear() noexcept { s1 = s2 = s3 = s4 = 0.0f; }

        float tick (float x) noexcept
        {
            x *= inputGain;

            const auto y4 = H * (G4 * x + G * G * G * s1 + G * G * s2 + G * s3 + s4);
            const auto v = G * (x - k * y4);

            const auto y1 = v + s1;
            s1 = saturator.processSample (v - B * y1);

            const auto y2 = G * y1 + s2;
            s2 = G * y1 - B * y2;

            const auto y3 = G * y2 + s3;
            s3 = saturator.processSample (G * y2 - B * y3);

            s4 = G * y3 - B * y4;

            return y4 * outputGain;
        }
    };

    BroltProLowPassFilter() = default;

    void reset() override;
    void prepare (float sampleRate, int maxBlockSize) override;
    void process (float* samples, int numSamples) override;
    float processSample (float x) override { return core.tick (x); }

    void setCutoff (float hz, bool force) override;
    void setResonance (float amount) override;

    float getCutoffInUse() const noexcept { return cutoff; }
    float getFeedback() const noexcept { return core.k; }
    float getInputGain() const noexcept { return core.inputGain; }
    float getOutputGain() const noexcept { return core.outputGain; }

    Core core;

private:
    void updateNormaliser() noexcept;

    bool gainCompensation = true;
    float requestedCutoff = -1.0f;
    float cutoff = -1.0f;
    float resonance = -1.0f;
    float sampleRate = 0.0f;
    float halfSampleRate = 0.0f;
    float reciprocalRate = 0.0f;
    bool prepared = false;
};

} // namespace vm::Brolt2
