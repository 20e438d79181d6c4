#include "Compressor.h"

#include "FastMath.h"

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
    designedShelfRate = 0.0; // the next block designs the shelves for this rate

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

    // Outside a fade the crossfader passes the compressed signal through: it is worked out in place.
    const auto fading = enableCrossfader.isFading();
    auto& target = fading ? compressionBuffer : buffer;
    if (fading)
    {
        compressionBuffer.setSize (numChannels, n, false, false, true);
        for (int ch = 0; ch < numChannels; ++ch)
            compressionBuffer.copyFrom (ch, 0, buffer, ch, 0, n);
    }

    amountRamp.setTargetValue (amount);
    const auto ramping = amountRamp.isSmoothing() || thresholdRamp.isSmoothing() || ratioRamp.isSmoothing();

    if (! ramping)
        updateTimes (amount);

    dryMixRamp.setTargetValue (0.05f * amount);

    for (int start = 0; start < n; start += chunkSize)
        computeGains (target, start, juce::jmin (chunkSize, n - start), numChannels, ramping);

    enableCrossfader.process (dryBuffer, target, buffer);
}

void Compressor::computeGains (juce::AudioBuffer<float>& target, int start, int numFrames, int numChannels, bool ramping)
{
    auto* gain = chunkGain.data();
    auto* level = chunkLevel.data();
    auto* const* channels = target.getArrayOfWritePointers();

    using simd::Float4;

    // 1. The detector: the largest x^2 over the channels (both channels four frames at a time), then
    //    smoothed (a recursion, one frame at a time). The smoothing is written p c + x (1 - c): the
    //    product x (1 - c) does not wait for the previous frame, so the recursion is one multiply and
    //    one add long.
    if (numChannels == 2)
    {
        const auto* left = channels[0] + start;
        const auto* right = channels[1] + start;
        const auto largest = Float4::broadcast (std::numeric_limits<float>::max());
        int i = 0;
        for (; i + 4 <= numFrames; i += 4)
        {
            const auto l = Float4::load (left + i), r = Float4::load (right + i);
            Float4::min (Float4::max (l * l, r * r), largest).store (level + i);
        }
        for (; i < numFrames; ++i)
            level[i] = juce::jmin (juce::jmax (left[i] * left[i], right[i] * right[i]), std::numeric_limits<float>::max());
    }
    else
    {
        for (int i = 0; i < numFrames; ++i)
        {
            float peakPower = 0.0f;
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto x = channels[ch][start + i];
                peakPower = juce::jmax (peakPower, x * x);
            }
            level[i] = juce::jmin (peakPower, std::numeric_limits<float>::max());
        }
    }

    auto power = detectorPower;
    const auto keep = detectorCoefficient, take = 1.0f - detectorCoefficient;
    for (int i = 0; i < numFrames; ++i)
    {
        power = power * keep + level[i] * take;
        level[i] = power;
    }
    detectorPower = power;

    // 2. Its level in dB, 10 log10 (max (p, 1e-16)) = 3.0103 log2, four frames at a time.
    {
        int i = 0;
        for (; i + 4 <= numFrames; i += 4)
            (3.0103f * FastMath::log2 (Float4::max (Float4::load (level + i), Float4::broadcast (1.0e-16f)))).store (level + i);
        for (; i < numFrames; ++i)
            level[i] = 3.0103f * FastMath::log2 (juce::jmax (level[i], 1.0e-16f));
    }

    // 3. Envelope, transient trigger and ratio (a recursion), giving the gain reduction in dB. They live
    //    in lane 0 of vector registers: rise or fall then picks its coefficients by a mask, not by a
    //    branch that a noisy level crossing the envelope would often mispredict.
    const auto zero = Float4::broadcast (0.0f);
    const auto one = Float4::broadcast (1.0f);

    // While the amount ramps, the threshold, ratio and attack and release times move every frame. Their
    // coefficients exp (-1 / (fs t)) come from the fast exp, four frames at a time (the arrays hold a
    // whole number of fours; lanes beyond the chunk are never read).
    auto* rampAttack = chunkAttack.data();
    auto* rampRelease = chunkRelease.data();
    auto* rampThreshold = chunkThreshold.data();
    auto* rampRatio = chunkRatio.data();
    auto* usedRatios = chunkUsedRatio.data();
    if (ramping)
    {
        auto lastAmount = amountRamp.getCurrentValue();
        for (int i = 0; i < numFrames; ++i)
        {
            lastAmount = amountRamp.getNextValue();
            rampAttack[i] = lastAmount;
            rampThreshold[i] = thresholdRamp.getNextValue();
            rampRatio[i] = ratioRamp.getNextValue();
        }

        const auto rate = Float4::broadcast ((float) sampleRate);
        for (int i = 0; i < numFrames; i += 4)
        {
            const auto b = Float4::min (Float4::max (Float4::load (rampAttack + i), zero), one);
            const auto shape = (3.0f - 2.0f * b) * b * b;
            const auto attackSeconds = (22.0f - 19.0f * shape) * 0.001f;
            const auto releaseSeconds = (230.0f - 165.0f * shape) * 0.001f;
            FastMath::exp (-1.0f / (rate * attackSeconds)).store (rampAttack + i);
            FastMath::exp (-1.0f / (rate * releaseSeconds)).store (rampRelease + i);
        }

        updateTimes (lastAmount); // the times and coefficients the last frame used
    }

    auto thresholdDb = Float4::broadcast (thresholdRamp.getCurrentValue());
    auto ratio = Float4::broadcast (ratioRamp.getCurrentValue());
    auto attack = Float4::broadcast (attackCoefficient);
    auto release = Float4::broadcast (releaseCoefficient);
    const auto ratioAttack = Float4::broadcast (ratioAttackCoefficient);
    const auto ratioRelease = Float4::broadcast (ratioReleaseCoefficient);
    auto env = Float4::broadcast (envelope);
    auto ratioNow = Float4::broadcast (ratioState);
    auto hold = holdCounter;
    auto isArmed = armed;

    for (int i = 0; i < numFrames; ++i)
    {
        if (ramping)
        {
            thresholdDb = Float4::broadcast (rampThreshold[i]);
            ratio = Float4::broadcast (rampRatio[i]);
            attack = Float4::broadcast (rampAttack[i]);
            release = Float4::broadcast (rampRelease[i]);
        }

        const auto over = Float4::max (Float4::broadcast (level[i]) - thresholdDb, zero);
        const auto previousEnvelope = env;
        const auto delta = (over - previousEnvelope).first();

        if (hold > 0)
            --hold;

        // Transient trigger: a sudden rise well above the envelope briefly sets the ratio to 4.
        if (! isArmed && delta < 2.5f)
            isArmed = true;

        if (isArmed && hold == 0 && delta > 5.0f)
        {
            hold = holdLength;
            ratioNow = Float4::broadcast (4.0f);
            isArmed = false;
        }

        // Rising, the envelope takes the attack step, else the release step. The attack is always the
        // faster (its coefficient the smaller), so the step taken is the larger of the two in either
        // case: the maximum gives it without waiting for the comparison.
        const auto rising = over > previousEnvelope;
        const auto distance = previousEnvelope - over;
        env = Float4::max (over + distance * attack, over + distance * release);
        ratioNow = ratio + (ratioNow - ratio) * Float4::select (rising, ratioAttack, ratioRelease);

        gain[i] = env.first();
        usedRatios[i] = Float4::max (ratioNow, one).first();
    }

    envelope = env.first();
    ratioState = ratioNow.first();
    holdCounter = hold;
    armed = isArmed;

    // The gain reduction in dB, -envelope (ratio - 1) / ratio, four frames at a time.
    {
        int i = 0;
        for (; i + 4 <= numFrames; i += 4)
        {
            const auto usedRatio = Float4::load (usedRatios + i);
            (-Float4::load (gain + i) * (usedRatio - one) / usedRatio).store (gain + i);
        }
        for (; i < numFrames; ++i)
            gain[i] = -gain[i] * (usedRatios[i] - 1.0f) / usedRatios[i];
    }

    // 2. The linear gain, 10^(G / 20) or 0 at -100 dB and below, four frames at a time.
    {
        int i = 0;
        for (; i + 4 <= numFrames; i += 4)
        {
            const auto g = Float4::load (gain + i);
            Float4::select (g > Float4::broadcast (-100.0f), FastMath::decibelsToGain (g), Float4::broadcast (0.0f)).store (gain + i);
        }
        for (; i < numFrames; ++i)
            gain[i] = gain[i] > -100.0f ? FastMath::decibelsToGain (gain[i]) : 0.0f;
    }

    // 3. Every channel times its gain, then the makeup, then plus the trace of the dry signal.
    const auto makeupMoves = makeupRamp.isSmoothing();
    const auto dryMixMoves = dryMixRamp.isSmoothing();
    auto* makeup = chunkMakeup.data();
    auto* dryMix = chunkDryMix.data();
    for (int i = 0; i < numFrames; ++i)
    {
        makeup[i] = makeupMoves ? makeupRamp.getNextValue() : makeupRamp.getTargetValue();
        dryMix[i] = dryMixMoves ? dryMixRamp.getNextValue() : dryMixRamp.getCurrentValue();
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* out = channels[ch] + start;
        const auto* in = dryBuffer.getReadPointer (ch, start);
        for (int i = 0; i < numFrames; ++i)
            out[i] = (out[i] * gain[i]) * makeup[i] + in[i] * dryMix[i];
    }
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

    // Drive into the anti-aliased tanh (half a sample late), then 1.5 samples more: 2 in all. The dry
    // side is delayed first, so that the mix and the shelves run in the same pass as the saturators.
    dryDelay.process (dry);
    phatDriveRamp.setTargetValue (1.0f + 8.0f * a * a);
    phatMixRamp.setTargetValue (a);

    // The shelves are designed for the mix ramp's last value in this block and filter the whole block
    // with it: a copy of the ramp runs ahead to find that value.
    const auto mixMoves = phatMixRamp.isSmoothing();
    if (mixMoves)
    {
        auto ahead = phatMixRamp;
        auto c = a;
        for (int i = 0; i < n; ++i)
            c = ahead.getNextValue();
        if (n > 0)
            updateShelves (c);
    }
    else
    {
        updateShelves (a);
    }

    if (numChannels == 2)
        runPhatPath<2> (dry, buffer, n, mixMoves, 0.3f * a);
    else if (numChannels == 1)
        runPhatPath<1> (dry, buffer, n, mixMoves, 0.3f * a);

    phatCrossfader.process (dry, buffer, buffer);
}

template <int numChannels>
void Compressor::runPhatPath (juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& buffer, int n, bool mixMoves, float mix)
{
    Biquad low, high;
    low.setCoefficients (*lowShelfCoefficients);
    high.setCoefficients (*highShelfCoefficients);

    std::array<float*, (size_t) numChannels> out;
    std::array<const float*, (size_t) numChannels> in;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        out[(size_t) ch] = buffer.getWritePointer (ch);
        in[(size_t) ch] = dry.getReadPointer (ch);
    }

    std::array<TanhADAA1LUT<262144>::State, 2> states { saturators[0].getState(), saturators[1].getState() };
    const auto driveMoves = phatDriveRamp.isSmoothing();
    const auto steadyDrive = phatDriveRamp.getTargetValue();

    if constexpr (numChannels == 1)
    {
        auto lowState = lowShelves[0], highState = highShelves[0];
        auto delay = fractionalDelays[0];
        for (int i = 0; i < n; ++i)
        {
            const auto drive = driveMoves ? phatDriveRamp.getNextValue() : steadyDrive;
            const auto m = mixMoves ? 0.3f * phatMixRamp.getNextValue() : mix;
            const auto saturated = delay.processSample ((float) saturators[0].processSample ((double) (out[0][i] * drive), states[0]));
            out[0][i] = highState.processSample (high, lowState.processSample (low, m * saturated + (1.0f - m) * in[0][i]));
        }
        lowShelves[0] = lowState;
        highShelves[0] = highState;
        fractionalDelays[0] = delay;
    }
    else
    {
        // Both channels in the lanes of one register: [left, right, -, -] for the fractional delay and
        // the mix; the shelves run as [left low, right low, left high, right high], the high shelves one
        // frame behind, fed with the low shelves' previous output. Every lane does exactly the scalar
        // operations, so each shelf gives what the toolkit's filter gives.
        using simd::Float4;
        const auto b0 = Float4::make (low.b0, low.b0, high.b0, high.b0);
        const auto b1 = Float4::make (low.b1, low.b1, high.b1, high.b1);
        const auto b2 = Float4::make (low.b2, low.b2, high.b2, high.b2);
        const auto a1 = Float4::make (low.a1, low.a1, high.a1, high.a1);
        const auto a2 = Float4::make (low.a2, low.a2, high.a2, high.a2);
        auto s1 = Float4::make (lowShelves[0].s1, lowShelves[1].s1, highShelves[0].s1, highShelves[1].s1);
        auto s2 = Float4::make (lowShelves[0].s2, lowShelves[1].s2, highShelves[0].s2, highShelves[1].s2);
        const auto lowMask = Float4::make (1.0f, 1.0f, 0.0f, 0.0f) > Float4::broadcast (0.5f);

        const auto alpha = Float4::broadcast (fractionalDelays[0].alpha);
        auto delayIn = Float4::make (fractionalDelays[0].previousIn, fractionalDelays[1].previousIn, 0.0f, 0.0f);
        auto delayOut = Float4::make (fractionalDelays[0].previousOut, fractionalDelays[1].previousOut, 0.0f, 0.0f);

        auto shelved = Float4::broadcast (0.0f);
        alignas (16) float lanes[4];

        const auto shelfStep = [&] (Float4 x)
        {
            const auto y = (x * b0) + s1;
            s1 = (x * b1) - (y * a1) + s2;
            s2 = (x * b2) - (y * a2);
            return y;
        };

        // The saturators first (double precision, no recursion to wait for), then the rest: two short
        // loops keep their states in registers where one long one would not.
        for (int i = 0; i < n; ++i)
        {
            const auto drive = driveMoves ? phatDriveRamp.getNextValue() : steadyDrive;
            out[0][i] = (float) saturators[0].processSample ((double) (out[0][i] * drive), states[0]);
            out[1][i] = (float) saturators[1].processSample ((double) (out[1][i] * drive), states[1]);
        }

        for (int i = 0; i < n; ++i)
        {
            const auto m = Float4::broadcast (mixMoves ? 0.3f * phatMixRamp.getNextValue() : mix);
            const auto saturated = Float4::make (out[0][i], out[1][i], 0.0f, 0.0f);

            delayOut = delayIn + alpha * (saturated - delayOut);
            delayIn = saturated;

            const auto mixed = m * delayOut + (1.0f - m) * Float4::make (in[0][i], in[1][i], 0.0f, 0.0f);

            if (i == 0)
            {
                // The high shelves have no input yet: they keep their state.
                const auto oldS1 = s1, oldS2 = s2;
                shelved = shelfStep (mixed);
                s1 = Float4::select (lowMask, s1, oldS1);
                s2 = Float4::select (lowMask, s2, oldS2);
                continue;
            }

            shelved = shelfStep (Float4::lowerHalves (mixed, shelved));
            shelved.store (lanes);
            out[0][i - 1] = lanes[2];
            out[1][i - 1] = lanes[3];
        }

        if (n > 0)
        {
            // The last frame through the high shelves; the low shelves keep their state.
            const auto oldS1 = s1, oldS2 = s2;
            shelfStep (Float4::lowerHalves (Float4::broadcast (0.0f), shelved)).store (lanes);
            s1 = Float4::select (lowMask, oldS1, s1);
            s2 = Float4::select (lowMask, oldS2, s2);
            out[0][n - 1] = lanes[2];
            out[1][n - 1] = lanes[3];
        }

        for (size_t c = 0; c < 2; ++c)
        {
            lowShelves[c] = { s1.lane ((int) c), s2.lane ((int) c) };
            highShelves[c] = { s1.lane ((int) c + 2), s2.lane ((int) c + 2) };
            fractionalDelays[c].previousIn = delayIn.lane ((int) c);
            fractionalDelays[c].previousOut = delayOut.lane ((int) c);
        }
    }

    for (size_t c = 0; c < (size_t) numChannels; ++c)
    {
        lowShelves[c].snapToZero();
        highShelves[c].snapToZero();
        saturators[c].setState (states[c]);
    }
}

void Compressor::updateShelves (float amountToUse)
{
    using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

    if (amountToUse == designedShelfAmount && sampleRate == designedShelfRate)
        return;

    designedShelfAmount = amountToUse;
    designedShelfRate = sampleRate;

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
