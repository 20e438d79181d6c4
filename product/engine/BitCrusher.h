#pragma once

#include <JuceHeader.h>

#include <array>

namespace vm::Brolt2
{

/** Quantises each sample to a reduced bit depth, with optional triangular dither.

    A depth of b bits gives L = 2^(b - 1) steps per unit: y = round(x L) / L, ties to even. With a dither
    amplitude D > 0 (in steps) a triangular random value r in -1..1 is added first: round((x + D r / L) L) / L;
    samples below 1e-5 in magnitude are never dithered, so near-silence stays silent. No latency; audio
    thread only; no allocation. */
class BitCrusher
{
public:
    static constexpr int numChannels = 2;

    /** Sets a channel's constant depth; the level is recomputed only when the depth changes. */
    void setBitDepth (int channel, float bits) noexcept;

    /** Every channel at its constant depth. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** A depth per sample: channel c uses bitDepths[c] when c < numDepthChannels, else its stored depth.
        The level 2^depth / 2 comes from FastMath::exp2 (relative error below 2.5e-7), so a sample may
        land one step away from the exact form's where x L lies that close to a rounding boundary. */
    void processModulated (juce::AudioBuffer<float>& buffer, int numSamples,
                           const float* const* bitDepths, int numDepthChannels) noexcept;

    void setDither (float amplitudeInSteps, bool shared) noexcept { ditherAmplitude = amplitudeInSteps; sharedDither = shared; }

    /** Re-seeds the dither's generator (randomly seeded at construction); tests repeat runs. */
    void setSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    float getBitDepth (int channel) const noexcept { return bitDepths[(size_t) channel]; }
    float getLevel (int channel) const noexcept    { return levels[(size_t) channel]; }

    /** One sample at level L with dither amplitude D and triangular random value r. */
    static float quantise (float x, float level, float dither, float r) noexcept;

private:
    static constexpr int chunkSize = 256;

    std::array<float, numChannels> bitDepths { -1.0f, -1.0f };
    std::array<float, numChannels> levels { 1.0f, 1.0f };
    float ditherAmplitude = 0.0f;
    bool sharedDither = false;
    juce::Random random;
    std::array<std::array<float, chunkSize>, numChannels> chunkLevels {};
    std::array<std::array<float, chunkSize>, numChannels> chunkDither {}; // each sample's triangular value
    std::array<float, numChannels * chunkSize> draws {};                  // per-channel dither's draws, in order
};

} // namespace vm::Brolt2
