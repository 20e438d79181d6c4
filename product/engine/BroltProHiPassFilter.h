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
class BroltProHiPassFilter final : public FilterBase, public FreqResControlledFilter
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
        float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
        FastTanhSaturator saturator { 1.0e-5f };

        void clear() noexcept { s1 = s2 = s3 = s4 = 0.0f; }

        float tick (float x) noexcept
        {
            x *= inputGain;

            const auto e = 1.0f - G;
            const auto e2 = e * e;
            const auto y4 = (e2 * e2 * x - e2 * e * s1 - e2 * s2 - e * s3 - s4) / (e2 * e2 * k + 1.0f);
            const auto u = x - k * y4;

            const auto l1 = G * u + s1;
            s1 = saturator.processSample (G * u - B * l1);
            const auto h1 = u - l1;

            const auto l2 = G * h1 + s2;
            s2 = G * h1 - B * l2;
            const auto h2 = h1 - l2;

            const auto l3 = G * h2 + s3;
            s3 = saturator.processSample (G * h2 - B * l3);
            const auto h3 = h2 - l3;

            const auto w = G * h3;
            s4 = w - B * (w + s4);

            return y4 * outputGain;
        }
    };

    BroltProHiPassFilter() = default;

    void reset() override;
    void prepare (float sampleRate, int maxBlockSize) override;
    void process (float* samples, int numSamples) override;
    float processSample (float x) override { return core.tick (x); }

    void setCutoff (float hz, bool force) override;
    void setResonance (float amount) override;

    float getCutoffInUse() const noexcept { return cutoff; }

    Core core;

private:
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
