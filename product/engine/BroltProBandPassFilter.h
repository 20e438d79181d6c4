#pragma once

#include "FastTanhSaturator.h"
#include "FilterBase.h"
#include "FreqResControlledFilter.h"

namespace vm::Brolt2
{

/** Saturated band-pass: the input goes through the saturator, then through a topology-preserving
    state-variable filter whose band-pass output has gain Q at the centre, with Q = 0.4 + 24.6 r
    (0.4..25) for resonance r.

    New settings take effect lazily at the next sample. The cutoff in use is kept at or below 0.499 times
    the sample rate: towards half the rate the state-variable coefficient tan(pi fc / fs) grows without
    bound and the filter would diverge. A rate that is not positive is ignored. No latency; audio thread. */
class BroltProBandPassFilter : public FilterBase, public FreqResControlledFilter
{
public:
    /** The highest cutoff used, as a fraction of the sample rate. */
    static constexpr double maxCutoffRatio = 0.499;

    BroltProBandPassFilter();

    void reset() override;
    void prepare (float sampleRate, int maxBlockSize) override;
    void process (float* samples, int numSamples) override;
    float processSample (float x) override;

    void setCutoff (float hz, bool force) override;
    void setResonance (float amount) override;

    float getQ() const noexcept { return q; }
    /** The cutoff the state-variable filter uses after the last update. */
    float getCutoffInUse() const noexcept { return filter.getCutoffFrequency(); }

private:
    void updateIfDirty() noexcept;

    float requestedCutoff = 1.0f;
    float q = 1.0f;
    bool dirty = false;
    double sampleRate = 0.0;
    juce::dsp::StateVariableTPTFilter<float> filter;
    FastTanhSaturator saturator { 1.0e-5f };
};

} // namespace vm::Brolt2
