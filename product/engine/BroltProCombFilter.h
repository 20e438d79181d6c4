#pragma once

#include "CrossfadeDelayLine.h"
#include "FastTanhSaturator.h"
#include "FilterBase.h"
#include "FreqResControlledFilter.h"

#include <atomic>

namespace vm::Brolt2
{

/** Feedback comb: y[n] = x[n] - 0.999 r sat(y[n - D]) with D = sampleRate / cutoff samples.

    The negative feedback puts the troughs at multiples of the cutoff (gain 1 / (1 + 0.999 r)) and the
    peaks halfway between (gain 1 / (1 - 0.999 r)); resonance 0 passes the input unchanged. The whole-sample
    delay moves by 1024-sample crossfades, the fraction follows at once. The delay is limited to
    0..384384 samples (allocated at construction). A rate that is not positive is ignored. No latency;
    audio thread. */
class BroltProCombFilter : public FilterBase, public FreqResControlledFilter
{
public:
    static constexpr int maxDelaySamples = 384384;
    static constexpr int crossfadeSamples = 1024;

    BroltProCombFilter();

    void reset() override;
    void prepare (float sampleRate, int maxBlockSize) override;
    void process (float* samples, int numSamples) override;
    float processSample (float x) override;

    void setCutoff (float hz, bool force) override;
    void setResonance (float amount) override;

    /** Recomputes the delay and feedback from the settings. */
    void updateDelay() noexcept;

    int getIntegerDelay() const noexcept { return integerDelay; }
    float getFractionalDelay() const noexcept { return fractionalDelay; }
    float getFeedback() const noexcept { return feedback; }
    const CrossfadeDelayLine& getDelayLine() const noexcept { return delayLine; }

private:
    float processOne (float x) noexcept;
    void updateIfDirty() noexcept;

    CrossfadeDelayLine delayLine { 1, maxDelaySamples, crossfadeSamples };
    float sampleRate = 0.0f;
    float cutoff = 1.0f;
    int integerDelay = 0;
    float resonance = 1.0f;
    float feedback = 0.0f;
    float fractionalDelay = 0.0f;
    std::atomic<int> dirty { 0 };
    FastTanhSaturator saturator { 1.0e-5f };
};

} // namespace vm::Brolt2
