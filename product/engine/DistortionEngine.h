#pragma once

#include "BitCrusher.h"
#include "DriveShaper.h"
#include "Downsampler.h"
#include "StereoOversampler.h"

#include <array>
#include <memory>

namespace vm::Brolt2
{

/** Drive (at the host rate or inside a 2x, 4x or 8x oversampler), then bit crush, then sample-and-hold,
    per block. The settings are written before every block; the LFO buffers modulate each stage.

    Latency: the current oversampler's whole-sample latency (0 without oversampling). All three
    oversamplers are initialised for the prepared block size in prepare(), so changing the choice on the
    audio thread allocates nothing; only a block longer than any prepared one re-initialises them.
    Valid input: finite samples. Audio thread, apart from prepare(). */
class DistortionEngine
{
public:
    /** Written from the parameters before every block (0..1 unless stated). */
    struct Settings
    {
        float drive = 0.0f;
        float character = 0.5f;
        float driveModDepth = 0.0f;
        float ditherAmount = 0.0f;
        bool sharedDither = false;
        float crush = 0.0f;
        float crushModDepth = 0.0f;
        float downsample = 0.0f;
        float downsampleModDepth = 0.0f;
        float jitter = 0.0f;
        bool sharedJitter = true;
    };

    DistortionEngine();
    ~DistortionEngine();

    //==============================================================================
    void prepare (double sampleRate, int blockSize);
    void reset() noexcept;

    void setSettings (const Settings& newSettings) noexcept { settings = newSettings; }
    const Settings& getSettings() const noexcept { return settings; }

    /** Chooses the oversampler by the "oversampling" index: 1, 2, 3 for 2x, 4x, 8x; anything else none.
        A new choice is reset (its filters cleared); returns true when the choice changed. */
    bool setOversamplingChoice (int index) noexcept;

    /** 0 for none, else 1, 2 or 3 (the factor exponent). */
    int getOversamplingExponent() const noexcept { return currentExponent; }

    /** The current oversampler's latency in samples, 0 without oversampling. */
    float getLatencyInSamples() const noexcept;

    /** Processes the first numSamples samples of up to two channels in place. The modulation buffers hold
        the LFO values (0..1, scaled by the LFO depth) of at least numSamples samples. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples,
                  const juce::AudioBuffer<float>& driveModulation,
                  const juce::AudioBuffer<float>& crushModulation,
                  const juce::AudioBuffer<float>& downsampleModulation);

    //==============================================================================
    /** gain[ch][i] = 1 - depth lfo[ch][i]; with depth 0 only gain[ch][0] = 1 is written and true returned. */
    static bool computeModulationGains (juce::AudioBuffer<float>& gains, const juce::AudioBuffer<float>& modulation,
                                        float depth, int numSamples) noexcept;

    const DriveShaper& getShaper (int channel) const noexcept { return shapers[(size_t) channel]; }
    const BitCrusher& getBitCrusher() const noexcept { return bitCrusher; }
    BitCrusher& getBitCrusher() noexcept { return bitCrusher; }
    const Downsampler& getDownsampler() const noexcept { return downsampler; }
    int getOversamplerCapacity() const noexcept { return oversamplerCapacity; }

private:
    void ensureBlockCapacity (int numSamples);
    void initialiseOversamplers (int maxBlock);
    void processDrive (juce::dsp::AudioBlock<float> block, const juce::AudioBuffer<float>& modulation, int factor);
    void processCrush (juce::AudioBuffer<float>& buffer, int numSamples, const juce::AudioBuffer<float>& modulation);
    void processDownsample (juce::AudioBuffer<float>& buffer, int numSamples, const juce::AudioBuffer<float>& modulation);

    static constexpr int numChannels = 2;
    static constexpr int maxOversamplingFactor = 8;

    int blockSize = 0;
    float sampleRate = 44100.0f;
    juce::AudioBuffer<float> driveGains, crushGains, downsampleGains;
    Settings settings;
    std::array<DriveShaper, numChannels> shapers;
    BitCrusher bitCrusher;
    Downsampler downsampler;
    std::array<std::unique_ptr<StereoOversampler>, 3> oversamplers;
    StereoOversampler* currentOversampler = nullptr;
    int currentExponent = 0;
    int oversamplerCapacity = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionEngine)
};

} // namespace vm::Brolt2
