/*
 * Runs a stereo block through three stages in a fixed order: the drive shapers, at the host rate
 * or between an oversampler's up and down passes, then the bit crusher and the sample-and-hold
 * downsampler at the host rate on the same buffer. Each stage turns its LFO buffer into per-sample
 * gains of 1 - depth times LFO, kept in preallocated buffers. When the depth or the stage amount
 * is zero, only the first gain is used and a fixed setting replaces the per-sample path. The
 * chosen oversampler is a pointer into three owned ones, so switching needs no allocation.
 */
#include "DistortionEngine.h"

#include "FastMath.h"
#include "ParameterReads.h"
#include "SimdFloat4.h"
#include "framework/compat/JuceCompat.h"

#include <cmath>

namespace vm::Brolt2
{

namespace
{
    using ParameterReads::isZero;
}

DistortionEngine::DistortionEngine()
{
    for (size_t i = 0; i < oversamplers.size(); ++i)
    {
        // Built with 1, 2 and 3, so slot i serves exponent i + 1, the mapping
        // setOversamplingChoice uses.
        oversamplers[i] = std::make_unique<StereoOversampler> ((int) i + 1);
    }
}

DistortionEngine::~DistortionEngine() = default;

//==============================================================================
void DistortionEngine::initialiseOversamplers (int maxBlock)
{
    for (auto& os : oversamplers)
        os->initProcessing ((size_t) juce::jmax (1, maxBlock));

    oversamplerCapacity = juce::jmax (1, maxBlock);
}

void DistortionEngine::ensureBlockCapacity (int numSamples)
{
    // Only a block longer than any prepared one gets here with a new size (it must allocate).
    if (numSamples > oversamplerCapacity)
        initialiseOversamplers (numSamples);

    // The last setSize argument lets a shorter block reuse the existing storage instead of
    // allocating.
    for (auto* gains : { &driveGains, &crushGains, &downsampleGains })
        if (gains->getNumSamples() != numSamples || gains->getNumChannels() != numChannels)
            gains->setSize (numChannels, numSamples, false, false, true);
}

void DistortionEngine::prepare (double newSampleRate, int newBlockSize)
{
    blockSize = juce::jmax (1, newBlockSize);
    sampleRate = (float) juce::jmax (newSampleRate, 1.0);

    initialiseOversamplers (blockSize);
    ensureBlockCapacity (blockSize);

    // Inside an oversampler the shapers run over the block times its factor.
    for (auto& shaper : shapers)
        shaper.prepare (newSampleRate, blockSize * maxOversamplingFactor);

    downsampler.prepare (numChannels);

    if (currentOversampler != nullptr)
        currentOversampler->reset();
}

void DistortionEngine::reset() noexcept
{
    downsampler.reset();

    for (auto& shaper : shapers)
        shaper.reset();

    for (auto& os : oversamplers)
        os->reset();
}

bool DistortionEngine::setOversamplingChoice (int index) noexcept
{
    // Index 2 selects exponent 2 and oversamplers[1] (4x); 0, 4 or -1 select none.
    const auto exponent = (index >= 1 && index <= 3) ? index : 0;
    if (exponent == currentExponent)
        return false;

    currentExponent = exponent;
    currentOversampler = exponent > 0 ? oversamplers[(size_t) exponent - 1].get() : nullptr;

    // Every oversampler was initialised in prepare(): a new choice only starts from clear filters.
    if (currentOversampler != nullptr)
        currentOversampler->reset();

    return true;
}

float DistortionEngine::getLatencyInSamples() const noexcept
{
    return currentOversampler != nullptr ? currentOversampler->getLatencyInSamples() : 0.0f;
}

//==============================================================================
bool DistortionEngine::computeModulationGains (juce::AudioBuffer<float>& gains, const juce::AudioBuffer<float>& modulation,
                                               float depth, int numSamples) noexcept
{
    const auto channels = gains.getNumChannels();

    // Callers treat a true result as constant and read only sample 0 of each channel.
    if (isZero (depth))
    {
        for (int ch = 0; ch < channels; ++ch)
            gains.setSample (ch, 0, 1.0f);
        return true;
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* g = gains.getWritePointer (ch);
        // A mono modulation buffer feeds both channels. Depth 0.5 and LFO 0.8 give gain 0.6.
        const auto* lfo = modulation.getReadPointer (juce::jmin (ch, modulation.getNumChannels() - 1));

        for (int i = 0; i < numSamples; ++i)
            g[i] = 1.0f - depth * lfo[i];
    }

    return false;
}

void DistortionEngine::process (juce::AudioBuffer<float>& buffer, int numSamples,
                                const juce::AudioBuffer<float>& driveModulation,
                                const juce::AudioBuffer<float>& crushModulation,
                                const juce::AudioBuffer<float>& downsampleModulation)
{
    if (numSamples <= 0)
        return;

    ensureBlockCapacity (numSamples);

    // Channels beyond two are left untouched.
    const auto channels = (size_t) juce::jmin (buffer.getNumChannels(), numChannels);
    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), channels, (size_t) numSamples);

    if (currentOversampler != nullptr)
    {
        // The upsampled block is factor times longer; processDrive divides that back to find the
        // host-rate length of the gains.
        auto up = currentOversampler->processSamplesUp (block);
        processDrive (up, driveModulation, 1 << currentExponent);
        currentOversampler->processSamplesDown (block);
    }
    else
    {
        processDrive (block, driveModulation, 1);
    }

    // Crush and sample-and-hold work on the buffer after the downsampling pass, at the host rate.
    processCrush (buffer, numSamples, crushModulation);
    processDownsample (buffer, numSamples, downsampleModulation);
}

//==============================================================================
void DistortionEngine::processDrive (juce::dsp::AudioBlock<float> block, const juce::AudioBuffer<float>& modulation, int factor)
{
    const auto m = (int) block.getNumSamples();
    // With factor 4 and 512 host samples, m is 2048 and n is 512, so the gains stay at the host
    // rate.
    const auto n = m / factor;
    const auto channels = juce::jmin ((int) block.getNumChannels(), numChannels);
    const auto drive = settings.drive;
    const auto character = juce::jlimit (0.0f, 1.0f, settings.character);

    const auto constant = computeModulationGains (driveGains, modulation, settings.driveModDepth, n);

    // With drive 0 the gains are still computed in full, but their first sample times 0 gives d =
    // 0, so the fixed path is exact.
    if (constant || isZero (drive))
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& shaper = shapers[(size_t) ch];
            const auto d = juce::jlimit (0.0f, 1.0f, driveGains.getSample (ch, 0) * drive);

            shaper.setCharacter (character);
            shaper.setDrive (d, false);
        }

        if (channels == 2)
            DriveShaper::processPair (shapers[0], shapers[1], block.getChannelPointer (0), block.getChannelPointer (1), m);
        else if (channels == 1)
            shapers[0].process (block.getChannelPointer (0), m);

        return;
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        // Gains become absolute drives in place: gain 0.6 and drive 0.5 give 0.3.
        juce::FloatVectorOperations::multiply (driveGains.getWritePointer (ch), drive, n);
        shapers[(size_t) ch].setCharacter (character);
    }

    if (channels == 2)
        DriveShaper::processModulatedPair (shapers[0], shapers[1], block.getChannelPointer (0), block.getChannelPointer (1), n, factor,
                                           driveGains.getReadPointer (0), driveGains.getReadPointer (1));
    else if (channels == 1)
        shapers[0].processModulated (block.getChannelPointer (0), n, factor, driveGains.getReadPointer (0));
}

void DistortionEngine::processCrush (juce::AudioBuffer<float>& buffer, int numSamples, const juce::AudioBuffer<float>& modulation)
{
    const auto c = settings.crush;
    const auto t = settings.ditherAmount;
    const auto constant = computeModulationGains (crushGains, modulation, settings.crushModDepth, numSamples) || isZero (c);

    // Dither grows with the square root of crush and the square of its amount: c = 0.25 and t =
    // 0.5 give 0.5 times 0.25 = 0.125.
    bitCrusher.setDither (std::sqrt (juce::jmax (0.0f, c)) * t * t, settings.sharedDither);

    if (constant)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            // Bit depth 24 - 23 e with e the fourth root of c g: c g = 0.0625 gives e = 0.5 and
            // 12.5 bits; c g = 1 gives 1 bit.
            const auto e = std::pow (juce::jlimit (0.0f, 1.0f, c * crushGains.getSample (ch, 0)), 0.25f);
            bitCrusher.setBitDepth (ch, 24.0f - 23.0f * e);
        }

        bitCrusher.process (buffer, numSamples);
        return;
    }

    // The depth 24 - 22.999 (c g)^0.25, the fourth root by FastMath (relative error below 9e-8), four
    // samples at once.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        // Each gain is overwritten with its bit depth, so crushGains holds depths when passed on.
        // The factor 22.999 keeps the lowest depth at 1.001. The second loop handles the final
        // numSamples % 4 samples.
        auto* g = crushGains.getWritePointer (ch);
        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
        {
            const auto v = simd::Float4::max (simd::Float4::broadcast (0.0f), simd::Float4::load (g + i) * c);
            (24.0f - 22.999f * FastMath::fourthRoot (v)).store (g + i);
        }
        for (; i < numSamples; ++i)
            g[i] = 24.0f - 22.999f * FastMath::fourthRoot (juce::jmax (0.0f, c * g[i]));
    }

    bitCrusher.processModulated (buffer, numSamples, crushGains.getArrayOfReadPointers(), numChannels);
}

void DistortionEngine::processDownsample (juce::AudioBuffer<float>& buffer, int numSamples, const juce::AudioBuffer<float>& modulation)
{
    const auto a = settings.downsample;
    const auto constant = computeModulationGains (downsampleGains, modulation, settings.downsampleModDepth, numSamples) || isZero (a);
    // At 44.1 kHz span is 440: a = g = 1 gives f = 1 and ratio 1/441; a = 0.5 gives f = 0.125 and
    // ratio 1/56; a = 0 gives ratio 1.
    const auto span = sampleRate / 100.0f - 1.0f;

    // The shared-jitter flag reaches the downsampler only when it differs from the current one.
    if (settings.sharedJitter != downsampler.isJitterShared())
        downsampler.setSharedJitter (settings.sharedJitter);

    downsampler.setJitter (juce::jlimit (0.0f, 1.0f, settings.jitter), a);

    if (constant)
    {
        // The fixed ratio reads channel 0's gain only, so both channels get one ratio.
        const auto f = std::pow (juce::jlimit (0.0f, 1.0f, downsampleGains.getSample (0, 0) * a), 3.0f);
        downsampler.setRatio (1.0f / (f * span + 1.0f));
        downsampler.process (buffer, numSamples, nullptr, 0);
        return;
    }

    // The raw gains, a and span go on to the downsampler's modulated path.
    downsampler.processModulated (buffer, numSamples, downsampleGains.getArrayOfReadPointers(), numChannels, a, span);
}

} // namespace vm::Brolt2
