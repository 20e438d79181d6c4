#pragma once

#include <JuceHeader.h>

#include "SimdFloat4.h"

#include <vector>

namespace vm::Brolt2
{

/** 2x, 4x or 8x oversampling of a stereo pair: the sound of juce::dsp::Oversampling<float> for two
    channels with half-band polyphase IIR filters, normal quality and integer latency, sample for sample.

    Each 2x stage runs two cascades of first-order all-pass sections (the even and the odd phase of its
    half-band low-pass). Here both channels and both cascades share one four-lane register, so one chain
    of sections serves all four, with the same single-precision operations in the same order as the
    toolkit's per-channel loops (which is why the engine has its own: the same output in about a quarter
    of the toolkit's time); a cascade one section shorter is padded with a section that passes its input
    through unchanged. Section states are flushed to zero at the end of each block when they fall
    within 1e-8 (or are not numbers), as the toolkit does. The fractional part of the latency is made up
    to a whole sample by a first-order Thiran all-pass at the host rate.

    The coefficients come from juce::dsp::FilterDesign and the latency from a juce::dsp::Oversampling
    built once for the purpose, so both are the toolkit's own. Audio thread apart from the constructor
    and initProcessing(); a mono block runs silence through the second channel. */
class StereoOversampler
{
public:
    /** factorExponent 1, 2 or 3: 2x, 4x or 8x. */
    explicit StereoOversampler (int factorExponent);

    /** Sizes the stage buffers for blocks of up to maxSamples host samples and resets. */
    void initProcessing (size_t maxSamples);
    void reset() noexcept;

    /** Upsamples the first one or two channels of the block; the result (two channels, factor times the
        samples) stays valid until the next call. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    /** Filters the upsampled block (as changed in place) back down into the block. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

    /** A whole number of host samples: the stages' latency plus the fractional delay. */
    float getLatencyInSamples() const noexcept { return latency; }
    size_t getOversamplingFactor() const noexcept { return (size_t) 1 << stages.size(); }

    /** Sections per chain of each stage (up, then down), for tests and benchmarks. */
    int getNumSections (size_t stage, bool up) const noexcept;

private:
    using Float4 = simd::Float4;

    /** One chain of all-pass sections: lanes [direct L, direct R, delayed L, delayed R]. */
    struct Chain
    {
        std::vector<Float4> alpha, state;
        void setCoefficients (const juce::Array<float>& coefficients);
        void flushTinyStates() noexcept;
    };

    struct Stage
    {
        Chain up, down;
        Float4 downDelay;                 // lanes 2, 3 hold each channel's last odd-phase output
        juce::AudioBuffer<float> buffer;  // the stage's upsampled signal, two channels
    };

    static void upsample (Chain& chain, const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    static void downsample (Chain& chain, Float4& delay, const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void applyFractionalDelay (float* left, float* right, int n) noexcept;

    std::vector<Stage> stages;
    std::vector<float> silence;
    float latency = 0.0f, fractionalDelay = 0.0f, thiranAlpha = 0.0f;
    Float4 thiranInput, thiranOutput;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoOversampler)
};

} // namespace vm::Brolt2
