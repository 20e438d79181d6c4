#include "Compressor.h"

#include "framework/compat/JuceCompat.h"

#include <cmath>
#include <limits>

namespace vm::Brolt2
{

namespace
{
    constexpr float lowShelfFrequency = 150.0f;
    constexpr float highShelfFrequency = 6000.0f;
    constexpr float shelfQ = 0.707f;
    constexpr float fractionalDelaySamples = 1.5f;
    constexpr double minimumShelfFrequency = 2.0; // the shelf designs' own lower limit

    int rampSteps (double sampleRate, float seconds)
    {
        return juce::jmax (0, (int) std::floor (sampleRate * (double) seconds));
    }

    /** Shelf corners stay below Nyquist, so that very low rates still give a stable design. */
    float shelfFrequency (float frequency, double sampleRate)
    {
        return juce::jmin (frequency, (float) (sampleRate * 0.49));
    }
}

//==============================================================================
Compressor::Compressor()
{
    using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;
    lowShelfCoefficients = new juce::dsp::IIR::Coefficients<float> (
        ArrayCoefficients::makeLowShelf (sampleRate, lowShelfFrequency, shelfQ, 1.0f));
    highShelfCoefficients = new juce::dsp::IIR::Coefficients<float> (
        ArrayCoefficients::makeHighShelf (sampleRate, highShelfFrequency, shelfQ, 1.0f));

    for (size_t ch = 0; ch < 2; ++ch)
    {
        lowShelves[ch].coefficients = lowShelfCoefficients;
        highShelves[ch].coefficients = highShelfCoefficients;
        lowShelves[ch].reset();
        highShelves[ch].reset();
    }

    ratioRamp.setCurrentAndTargetValue (1.0f);
    makeupRamp.setCurrentAndTargetValue (1.0f);
}

//==============================================================================
void Compressor::prepare (double newSampleRate, int blockSize, int)
{
    if (! (newSampleRate > 0.0))
        return;

    sampleRate = newSampleRate;
    preparedBlockSize = juce::jmax (1, blockSize);

    // The stage is stereo; a mono buffer uses the first channel of everything.
    constexpr int stageChannels = 2;
    dryBuffer.setSize (stageChannels, preparedBlockSize);
    compressionBuffer.setSize (stageChannels, preparedBlockSize);

    const auto steps10ms = rampSteps (sampleRate, 0.01f);
    const auto steps50ms = rampSteps (sampleRate, 0.05f);

    amountRamp.reset (steps10ms);
    amountRamp.setCurrentAndTargetValue (amount);
    updateTimes (amount);

    thresholdRamp.reset (steps10ms);
    thresholdRamp.setCurrentAndTargetValue (threshold);
    setAmount (amount, true);
    ratioRamp.reset (steps10ms);

    phatMixRamp.reset (steps10ms);
    phatMixRamp.setCurrentAndTargetValue (amount);
    phatDriveRamp.reset (steps50ms);
    phatDriveRamp.setCurrentAndTargetValue (1.0f + 8.0f * amount * amount);
    dryMixRamp.reset (steps50ms);
    dryMixRamp.setCurrentAndTargetValue (0.05f * amount);
    makeupRamp.reset (steps50ms);

    detectorCoefficient = coefficientFor (0.004f);
    ratioAttackCoefficient = coefficientFor (0.003f);
    ratioReleaseCoefficient = coefficientFor (0.5f);

    armed = true;
    holdCounter = 0;
    holdLength = juce::jmax ((int) std::lround (0.02 * sampleRate), 1);

    enableCrossfader.prepare (sampleRate, preparedBlockSize, stageChannels);
    phatCrossfader.prepare (sampleRate, preparedBlockSize, stageChannels);

    for (auto& shelf : lowShelves)  shelf.reset();
    for (auto& shelf : highShelves) shelf.reset();
    for (auto& saturator : saturators) saturator.reset();

    for (auto& delay : fractionalDelays)
    {
        delay.setDelay (fractionalDelaySamples);
        delay.reset();
    }

    dryDelay.prepare (256);
    dryDelay.setDelay (latencySamples);
    reset();
}

void Compressor::reset()
{
    detectorPower = 0.0f;
    ratioState = ratioRamp.getTargetValue();
    armed = true;
    holdCounter = 0;

    for (auto& shelf : lowShelves)  shelf.reset();
    for (auto& shelf : highShelves) shelf.reset();
    for (auto& saturator : saturators) saturator.resetState();
    for (auto& delay : fractionalDelays) delay.reset();

    dryDelay.reset();
}

//==============================================================================
void Compressor::setEnabled (bool shouldBeOn)
{
    enableCrossfader.setBypassed (! shouldBeOn);
}

void Compressor::setPhat (bool shouldBeOn)
{
    if (phatCrossfader.isBypassed() == shouldBeOn)
    {
        phatCrossfader.setBypassed (! shouldBeOn);
        setAmount (amount, true);
    }
}

void Compressor::setAmount (float newAmount, bool force)
{
    if (! force && vm::compat::approximatelyEqual (newAmount, amount))
        return;

    amount = newAmount;
    const auto a = juce::jlimit (0.0f, 1.0f, newAmount);

    const auto thresholdDb = -7.0f - 22.0f * std::pow (a, 1.3f);
    const auto s = juce::jlimit (0.0f, 1.0f, (newAmount - 0.86f) / 0.14f);
    const auto ratio = 1.8f + 9.2f * std::pow (a, 1.4f) + 3.5f * s * s;
    const auto usedRatio = juce::jmax (ratio, 1.0f);

    auto makeupDb = (usedRatio - 1.0f) / usedRatio * -thresholdDb * 0.42f + 0.8f * newAmount * newAmount;
    if (! phatCrossfader.isFullyBypassed())
        makeupDb += 0.5f;

    threshold = thresholdDb;
    thresholdRamp.setTargetValue (thresholdDb);
    ratioRamp.setTargetValue (ratio);
    makeupRamp.setTargetValue (juce::Decibels::decibelsToGain (juce::jlimit (0.0f, 9.5f, makeupDb)));
}

void Compressor::updateTimes (float amountToUse)
{
    const auto b = juce::jlimit (0.0f, 1.0f, amountToUse);
    const auto s = (3.0f - 2.0f * b) * b * b;

    attackTime = (22.0f - 19.0f * s) * 0.001f;
    releaseTime = (230.0f - 165.0f * s) * 0.001f;
    attackCoefficient = coefficientFor (attackTime);
    releaseCoefficient = coefficientFor (releaseTime);
}

float Compressor::coefficientFor (float seconds) const noexcept
{
    return std::exp (-1.0f / ((float) sampleRate * seconds));
}

//==============================================================================
void Compressor::process (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);

    if (! (sampleRate > 0.0) || numSamples <= 0 || numChannels <= 0 || preparedBlockSize <= 0)
        return;

    // A non-finite or absurdly large input would overflow the envelope, filters and delays and stay
    // there for good: non-finite samples count as silence, others are limited to +-1e6 (+120 dBFS).
    // Branch-free, so that the compiler vectorises it: |x| <= max float is false for NaN and infinities.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = data[i];
            const auto magnitude = std::abs (x);
            const auto limited = magnitude > inputLimit ? (x > 0.0f ? inputLimit : -inputLimit) : x;
            data[i] = magnitude <= std::numeric_limits<float>::max() ? limited : 0.0f;
        }
    }

    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), numChannels, start,
                                       juce::jmin (preparedBlockSize, numSamples - start));
        processBlock (part);
    }
}

void Compressor::processBlock (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    if (enableCrossfader.isFullyBypassed())
    {
        dryDelay.process (buffer);
        return;
    }

    dryBuffer.setSize (numChannels, n, false, false, true);
    for (int ch = 0; ch < numChannels; ++ch)
        dryBuffer.copyFrom (ch, 0, buffer, ch, 0, n);

    processPhat (dryBuffer, buffer);

    compressionBuffer.setSize (numChannels, n, false, false, true);
    for (int ch = 0; ch < numChannels; ++ch)
        compressionBuffer.copyFrom (ch, 0, buffer, ch, 0, n);

    amountRamp.setTargetValue (amount);
    const auto ramping = amountRamp.isSmoothing() || thresholdRamp.isSmoothing() || ratioRamp.isSmoothing();

    if (! ramping)
        updateTimes (amount);

    for (int start = 0; start < n; start += chunkSize)
        computeGains (start, juce::jmin (chunkSize, n - start), numChannels, ramping);
    makeupRamp.applyGain (compressionBuffer, n);

    dryMixRamp.setTargetValue (0.05f * amount);
    if (dryMixRamp.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const auto gain = dryMixRamp.getNextValue();
            for (int ch = 0; ch < numChannels; ++ch)
                compressionBuffer.getWritePointer (ch)[i] += dryBuffer.getReadPointer (ch)[i] * gain;
        }
    }
    else
    {
        for (int ch = 0; ch < numChannels; ++ch)
            compressionBuffer.addFrom (ch, 0, dryBuffer, ch, 0, n, dryMixRamp.getCurrentValue());
    }

    enableCrossfader.process (dryBuffer, compressionBuffer, buffer);
}

void Compressor::computeGains (int start, int numFrames, int numChannels, bool ramping)
{
    auto* power = chunkPower.data();
    auto* level = chunkLevel.data();
    auto* gain = chunkGain.data();

    // 1. The detector: the largest x^2 over the channels, smoothed (a recursion, one frame at a time).
    for (int i = 0; i < numFrames; ++i)
    {
        float peakPower = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto x = compressionBuffer.getReadPointer (ch)[start + i];
            peakPower = juce::jmax (peakPower, x * x);
        }
        peakPower = juce::jmin (peakPower, std::numeric_limits<float>::max());

        detectorPower = peakPower + (detectorPower - peakPower) * detectorCoefficient;
        power[i] = detectorPower;
    }

    // 2. Its level in dB, 10 log10 (max (p, 1e-16)) = 3.0103 log2.
    for (int i = 0; i < numFrames; ++i)
        level[i] = 3.0103f * std::log2 (juce::jmax (power[i], 1.0e-16f));

    // 3. Envelope, transient trigger and ratio (a recursion), giving the gain reduction in dB.
    auto thresholdDb = thresholdRamp.getCurrentValue();
    auto ratio = ratioRamp.getCurrentValue();

    for (int i = 0; i < numFrames; ++i)
    {
        if (ramping)
        {
            updateTimes (amountRamp.getNextValue());
            thresholdDb = thresholdRamp.getNextValue();
            ratio = ratioRamp.getNextValue();
        }

        const auto over = juce::jmax (level[i] - thresholdDb, 0.0f);
        const auto previousEnvelope = envelope;
        const auto delta = over - previousEnvelope;

        if (holdCounter > 0)
            --holdCounter;

        // Transient trigger: a sudden rise well above the envelope briefly sets the ratio to 4.
        if (! armed && delta < 2.5f)
            armed = true;

        if (armed && holdCounter == 0 && delta > 5.0f)
        {
            holdCounter = holdLength;
            ratioState = 4.0f;
            armed = false;
        }

        if (over > previousEnvelope)
        {
            envelope = over + (previousEnvelope - over) * attackCoefficient;
            ratioState = ratio + (ratioState - ratio) * ratioAttackCoefficient;
        }
        else
        {
            envelope = over + (previousEnvelope - over) * releaseCoefficient;
            ratioState = ratio + (ratioState - ratio) * ratioReleaseCoefficient;
        }

        const auto usedRatio = juce::jmax (ratioState, 1.0f);
        gain[i] = -envelope * (usedRatio - 1.0f) / usedRatio;
    }

    // 4. The linear gain, 10^(G / 20) or 0 at -100 dB and below, applied to every channel.
    for (int i = 0; i < numFrames; ++i)
        gain[i] = juce::Decibels::decibelsToGain (gain[i]);

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (compressionBuffer.getWritePointer (ch) + start, gain, numFrames);
}

//==============================================================================
void Compressor::processPhat (juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    const auto numChannels = juce::jmin (buffer.getNumChannels(), dry.getNumChannels(), 2);
    const auto a = amount;

    if (phatCrossfader.isFullyBypassed())
    {
        dryDelay.process (dry);
        phatMixRamp.setCurrentAndTargetValue (a);
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, dry, ch, 0, n);
        return;
    }

    // Drive into the anti-aliased tanh (half a sample late), then 1.5 samples more: 2 in all.
    phatDriveRamp.setTargetValue (1.0f + 8.0f * a * a);
    phatDriveRamp.applyGain (buffer, n);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        saturators[(size_t) ch].process (data, n);
        fractionalDelays[(size_t) ch].process (data, n);
    }

    dryDelay.process (dry);

    phatMixRamp.setTargetValue (a);
    if (! phatMixRamp.isSmoothing())
    {
        updateShelves (a);
        const auto mix = 0.3f * a;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = buffer.getWritePointer (ch);
            const auto* in = dry.getReadPointer (ch);
            for (int i = 0; i < n; ++i)
                out[i] = mix * out[i] + (1.0f - mix) * in[i];
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const auto c = phatMixRamp.getNextValue();
            updateShelves (c);
            const auto mix = 0.3f * c;

            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto& sample = buffer.getWritePointer (ch)[i];
                sample = mix * sample + (1.0f - mix) * dry.getReadPointer (ch)[i];
            }
        }
    }

    juce::dsp::AudioBlock<float> block (buffer);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto channelBlock = block.getSingleChannelBlock ((size_t) ch);
        juce::dsp::ProcessContextReplacing<float> context (channelBlock);
        lowShelves[(size_t) ch].process (context);
        highShelves[(size_t) ch].process (context);
    }

    phatCrossfader.process (dry, buffer, buffer);
}

void Compressor::updateShelves (float amountToUse)
{
    using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

    // Below about 8 Hz no corner the designs accept fits under Nyquist: the shelves stay flat there.
    if (sampleRate * 0.49 < minimumShelfFrequency)
    {
        *lowShelfCoefficients = std::array<float, 6> { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
        *highShelfCoefficients = std::array<float, 6> { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
        return;
    }

    // Assigning an array refills the existing coefficient storage: no allocation.
    *lowShelfCoefficients = ArrayCoefficients::makeLowShelf (sampleRate, shelfFrequency (lowShelfFrequency, sampleRate), shelfQ,
                                                             juce::Decibels::decibelsToGain (0.7f * amountToUse));
    *highShelfCoefficients = ArrayCoefficients::makeHighShelf (sampleRate, shelfFrequency (highShelfFrequency, sampleRate), shelfQ,
                                                               juce::Decibels::decibelsToGain (0.4f * amountToUse));
}

} // namespace vm::Brolt2
