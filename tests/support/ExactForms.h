/*
 * Sample-by-sample reference versions of the engine's stages: a jittered sample-and-hold
 * downsampler, a drive shaper with gain glides and a DC blocker, four-pole low-pass and high-pass
 * ladders, and a compressor with its Phat stage. Each struct keeps all of its state in public
 * fields. A caller sets parameters, calls prepare where one exists, then runs process over a block
 * or one sample at a time. The building blocks come from the product engine headers: saturators,
 * glides, ladder coefficients, bypass crossfaders and delay lines. These forms are then compared
 * with the product's faster paths.
 */
#pragma once

// The engine's stages in their plain sample-by-sample form, exactly as they are specified: the product
// works them out faster (in runs, in vectors, with fast approximations); tests hold them side by side.

#include "framework/compat/JuceCompat.h"
#include "product/engine/FastTanhSaturator.h"
#include "product/engine/GainGlide.h"
#include "product/engine/LadderCoefficients.h"
#include "product/engine/BypassCrossfader.h"
#include "product/engine/SimpleDelayLine.h"
#include "product/engine/TanhADAA1LUT.h"

#include <JuceHeader.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace brolt2::test::exact
{

/** Sample-and-hold with jitter, one sample at a time. */
struct Downsampler
{
    // Each channel gets its own Random seed, so unshared jitter draws independent sequences.
    // Counters start at 1, so the first sample takes the counter to 0 and captures the input.
    explicit Downsampler (int count = 2)
    {
        for (int ch = 0; ch < count; ++ch)
            randoms.emplace_back ((juce::int64) (222 + 101 * ch));
        held.assign ((size_t) count, 0.0f);
        channelRatios.assign ((size_t) count, 0.0f);
        counters.assign ((size_t) count, 1.0f);
        offsets.assign ((size_t) count, 0.0f);
    }

    // Every channel's constant ratio is overwritten, which also makes the linked test in process
    // compare equal values.
    void setRatio (float r)                    { ratio = r; std::fill (channelRatios.begin(), channelRatios.end(), r); }
    void setJitter (float j, float a)          { jitter = j; amount = a; }
    void setSharedJitter (bool shouldShare)
    {
        if (sharedJitter == shouldShare)
            return;
        sharedJitter = shouldShare;
        // When switching to shared jitter, the other channels take channel 0's counter so that
        // they all hold in step from here on.
        if (shouldShare)
            std::fill (counters.begin() + 1, counters.end(), counters[0]);
    }

    // The hold length in samples is 1 / ratio; for example, ratio 0.25 holds each captured value
    // for 4 samples.
    float nextHoldLength (float stepRatio, int channel)
    {
        // The ratio is floored to avoid dividing by zero.
        const auto r = juce::jmax (stepRatio, 1.0e-6f);
        auto h = 1.0f / r;

        // Jitter applies only while actually downsampling, that is, when r < 1.
        if (jitter > 0.0f && r < 1.0f)
        {
            const auto index = sharedJitter ? 0 : channel;
            auto& offset = offsets[(size_t) index];
            // A new offset is drawn with probability jitter^2 * (0.1 * amount + 0.05) per hold;
            // with jitter 1 and amount 1 that is 0.15. Otherwise the previous offset persists.
            if (randoms[(size_t) index].nextFloat() < jitter * jitter * (0.1f * amount + 0.05f))
                offset = randoms[(size_t) index].nextFloat() * juce::jmax (0.2f * jitter * h, 1.0f);
            // The offset is non-negative, so clamping it to h keeps the jittered length between h
            // and 2h.
            h += juce::jlimit (-h, h, offset);
        }

        // Holds last at least one sample.
        return juce::jmax (h, 1.0f);
    }

    /** ratios: per-channel buffers, or nullptr for the constant ratio. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples, const float* const* ratios, int numRatioChannels)
    {
        const auto channels = buffer.getNumChannels();
        auto* const* data = buffer.getArrayOfWritePointers();
        // The linked path runs when jitter is shared or zero, no per-sample ratio buffers are
        // given, and the first two channel ratios match; one counter then drives every channel.
        // Because channelRatios[1] is read, the object must be built with at least two channels.
        const auto linked = (sharedJitter || vm::compat::approximatelyEqual (jitter, 0.0f)) && numRatioChannels == 0
                            && vm::compat::approximatelyEqual (channelRatios[0], channelRatios[1]);

        for (int i = 0; i < numSamples; ++i)
        {
            if (linked)
            {
                // With ratio 0.5, sample 0 is captured and the counter is set to 2. Sample 1
                // counts down to 1 and repeats the held value. Sample 2 reaches 0 and captures
                // again.
                counters[0] -= 1.0f;
                if (counters[0] <= 0.0f)
                {
                    counters[0] = nextHoldLength (channelRatios[0], 0);
                    for (int ch = 0; ch < channels; ++ch)
                        held[(size_t) ch] = data[ch][i];
                }
                else
                {
                    for (int ch = 0; ch < channels; ++ch)
                        data[ch][i] = held[(size_t) ch];
                }
                continue;
            }

            for (int ch = 0; ch < channels; ++ch)
            {
                auto& counter = counters[(size_t) ch];
                counter -= 1.0f;
                if (counter <= 0.0f)
                {
                    // A channel uses its own ratio buffer when one is supplied; otherwise it uses
                    // the constant ratio.
                    counter = nextHoldLength (ch < numRatioChannels ? ratios[ch][i] : channelRatios[(size_t) ch], ch);
                    held[(size_t) ch] = data[ch][i];
                }
                else
                {
                    data[ch][i] = held[(size_t) ch];
                }
            }
        }

        // Channel 1's counter is kept in step so that a later unlinked block continues from the
        // same phase.
        if (linked)
            counters[1] = counters[0];
    }

    float jitter = 0.0f, amount = 0.0f, ratio = 1.0f;
    bool sharedJitter = true;
    std::vector<juce::Random> randoms;
    std::vector<float> held, channelRatios, counters, offsets;
};

//==============================================================================
/** The drive of one channel, block form and modulated per-sample form, with the exact powers and
    exponentials, a glide step per sample and the DC blocker's recursion. */
struct DriveShaper
{
    DriveShaper()
    {
        // Starting wetTarget at -1 guarantees that the setDrive (0, false) below is not skipped by
        // its equality check.
        wetTarget = -1.0f;
        setDrive (0.0f, false);
    }

    static bool isZero (float x) { return vm::compat::approximatelyEqual (x, 0.0f); }

    void prepare (double sampleRate)
    {
        x1 = y1 = 0.0f;
        // This is the DC blocker's pole for a 3 Hz corner, exp(-2π * 3 / fs), about 0.99961 at 48
        // kHz. It is clamped below 1 to keep the recursion stable.
        R = (float) juce::jlimit (1.0e-9, 0.9999999, std::exp (-juce::MathConstants<double>::twoPi * 3.0 / sampleRate));
        // The amount ramp lasts 10 ms, which is 480 steps at 48 kHz.
        amountRamp.reset ((int) std::floor (0.01 * sampleRate));
        // Snapping to the target means a prepare never starts in the middle of a ramp.
        amountRamp.setCurrentAndTargetValue (amountRamp.getTargetValue());
        updateAmount (true);
        updateCurve (amountRamp.getCurrentValue());
    }

    // Repeated values are ignored unless snap forces the targets and the amount to be recomputed.
    void setDrive (float d, bool snap)
    {
        if (! snap && vm::compat::approximatelyEqual (d, wetTarget))
            return;
        wetTarget = d;
        dryTarget = 1.0f - d;
        // The input gain is 16^d, so d = 0.5 gives 4 and d = 1 gives 16; the dry level falls as 1
        // - d.
        inputTarget = std::pow (16.0f, d);
        updateAmount (snap);
    }

    void setCharacter (float c)
    {
        if (vm::compat::approximatelyEqual (c, character))
            return;
        character = c;
        updateAmount (false);
    }

    void updateAmount (bool snap)
    {
        // amount = (0.2 + 0.8 * wet^0.8) * character^0.85, clamped to [0, 1]. Wet 1 with character
        // 1 gives 1, and wet 0 with character 1 gives 0.2. character starts at -1, which clamps to
        // 0, so the amount stays 0 until setCharacter is called.
        const auto a = juce::jlimit (0.0f, 1.0f, (0.2f + 0.8f * std::pow (juce::jlimit (0.0f, 1.0f, wetTarget), 0.8f))
                                                     * std::pow (juce::jlimit (0.0f, 1.0f, character), 0.85f));
        if (snap)
            amountRamp.setCurrentAndTargetValue (a);
        else
            amountRamp.setTargetValue (a);
    }

    void updateCurve (float a)
    {
        a = juce::jlimit (0.0f, 1.0f, a);
        // For a = 1: the pre-gain is 10 and the base is 10, so the positive curve 12.2 is clamped
        // to 12 and the negative curve is 7.8. Rising a makes the shape increasingly asymmetric.
        preGainTarget = std::pow (10.0f, a);
        const auto base = 0.2f + 9.8f * a;
        curvePos = juce::jlimit (0.05f, 12.0f, base * (1.0f + 0.22f * a));
        curveNeg = juce::jlimit (0.05f, 12.0f, base * (1.0f - 0.22f * a));
        // These normalisers make curveValue (±1) equal ±1 for either curvature.
        invNormPos = 1.0f / juce::jmax (1.0e-6f, 1.0f - std::exp (-curvePos));
        invNormNeg = 1.0f / juce::jmax (1.0e-6f, 1.0f - std::exp (-curveNeg));
    }

    float curveValue (float u) const
    {
        const auto positive = u >= 0.0f;
        // The shaper is 1 - exp(-c * |u|), normalised and mirrored by sign, with a separate
        // curvature c for each polarity.
        const auto y = (1.0f - std::exp (-(positive ? curvePos : curveNeg) * std::abs (u))) * (positive ? invNormPos : invNormNeg);
        return positive ? y : -y;
    }

    float dcBlock (float x)
    {
        // This is a one-pole high-pass: y = x - x[n-1] + R * y[n-1].
        const auto y = x - x1 + R * y1;
        x1 = x;
        y1 = y;
        return y;
    }

    // Block form, in order: input glide, two saturator passes, the per-sample curve, a post glide
    // toward 1, and the DC blocker, all on the wet copy. Then the dry glide is applied to samples,
    // the wet glide to the copy, and the two are summed.
    void process (float* samples, int numSamples)
    {
        std::vector<float> wet (samples, samples + numSamples);
        inputGlide.applyBlock (wet.data(), numSamples, inputTarget);
        saturator.process (wet.data(), numSamples);
        saturator.process (wet.data(), numSamples);

        for (auto& v : wet)
        {
            const auto a = amountRamp.getNextValue();
            // A zero amount leaves the sample unshaped and does not advance the pre-gain or output
            // glides.
            if (isZero (a))
                continue;
            updateCurve (a);
            const auto p = preGainGlide.nextValue (preGainTarget);
            const auto q = outputGlide.nextValue (0.625f);
            // The blend factor is a / 0.1 clamped to 1, so the curve is fully applied from a = 0.1
            // upward; a = 0.05 gives a half blend.
            v = v + (curveValue (p * v) * q - v) * juce::jlimit (0.0f, 1.0f, a / 0.1f);
        }

        postGlide.applyBlock (wet.data(), numSamples, 1.0f);
        for (auto& v : wet)
            v = dcBlock (v);
        dryGlide.applyBlock (samples, numSamples, dryTarget);
        wetGlide.applyBlock (wet.data(), numSamples, wetTarget);
        for (int i = 0; i < numSamples; ++i)
            samples[i] += wet[(size_t) i];
    }

    // Unlike setDrive, this always rewrites the targets and snaps the amount, with no equality
    // shortcut.
    void setSampleTargets (float g)
    {
        wetTarget = g;
        dryTarget = 1.0f - g;
        inputTarget = std::pow (16.0f, g);
        updateAmount (true);
    }

    float processModulatedSample (float x)
    {
        // The modulated per-sample form runs three saturator passes.
        auto v = saturator.processSample (saturator.processSample (saturator.processSample (inputGlide.nextValue (inputTarget) * x)));
        const auto a = amountRamp.getNextValue();
        if (! isZero (a))
        {
            updateCurve (a);
            const auto p = preGainGlide.nextValue (preGainTarget);
            const auto curve = curveValue (p * v);
            const auto b = outputGlide.nextValue (0.625f);
            v = v + (curve * b - v) * juce::jlimit (0.0f, 1.0f, a / 0.1f);
        }
        // Here the wet gain is applied before the DC blocker, and the dry term is added after it.
        const auto w = v * postGlide.nextValue (1.0f) * wetGlide.nextValue (wetTarget);
        return dryGlide.nextValue (dryTarget) * x + dcBlock (w);
    }

    // R, x1 and y1 are the DC blocker's coefficient and history; prepare clears the history.
    float R = 0.0f, x1 = 0.0f, y1 = 0.0f;
    vm::Brolt2::FastTanhSaturator saturator { 1.0e-5f };
    vm::Brolt2::GainGlide inputGlide, dryGlide, wetGlide, postGlide, preGainGlide, outputGlide;
    float wetTarget = 0.0f, dryTarget = 1.0f, inputTarget = 1.0f, character = -1.0f;
    float preGainTarget = 1.0f, curvePos = 2.0f, curveNeg = 2.0f, invNormPos = 1.0f, invNormNeg = 1.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> amountRamp;
};

//==============================================================================
/** The four-pole ladders (low-pass and high-pass), one sample at a time, solved stage after stage as
    their equations read, with the setters' coefficients (std::tan). */
struct Ladder
{
    Ladder (bool isHighPass, float sampleRate, float cutoff, float resonance) : highPass (isHighPass)
    {
        using vm::Brolt2::LadderCoefficients;
        // The cutoff is first limited against Nyquist by cutoffInUse, then turned into the
        // per-stage G and B.
        const auto stage = LadderCoefficients::forCutoff (LadderCoefficients::cutoffInUse (cutoff, 0.5f * sampleRate), 1.0f / sampleRate);
        const auto feedback = LadderCoefficients::forResonance (resonance, true);
        G = stage.G;
        B = stage.B;
        k = feedback.k;
        inputGain = feedback.inputGain;
        outputGain = feedback.outputGain;
    }

    float processSample (float x)
    {
        // The input gain is applied before the ladder and the output gain after it, both derived
        // from the resonance.
        x *= inputGain;
        return (highPass ? highPassTick (x) : lowPassTick (x)) * outputGain;
    }

    float lowPassTick (float x)
    {
        // Zero-delay feedback: the output y4 is solved in closed form from the states before the
        // stages run: (G^4 * x + G^3 * s1 + G^2 * s2 + G * s3 + s4) / (1 + k * G^4). Each stage
        // then updates its state, and stages one and three pass their state through the saturator.
        const auto G4 = G * G * G * G;
        const auto y4 = (G4 * x + G * G * G * s1 + G * G * s2 + G * s3 + s4) / (G4 * k + 1.0f);
        const auto v = G * (x - k * y4);
        const auto y1 = v + s1;
        s1 = saturator.processSample (v - B * y1);
        const auto y2 = G * y1 + s2;
        s2 = G * y1 - B * y2;
        const auto y3 = G * y2 + s3;
        s3 = saturator.processSample (G * y2 - B * y3);
        s4 = G * y3 - B * y4;
        return y4;
    }

    float highPassTick (float x)
    {
        // The high-pass uses e = 1 - G with alternating signs. Each stage's high output is its
        // input minus its low-pass output.
        const auto e = 1.0f - G;
        const auto y4 = (e * e * e * e * x - e * e * e * s1 - e * e * s2 - e * s3 - s4) / (e * e * e * e * k + 1.0f);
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
        // The fourth stage's state is updated from its low output w + s4, which is never stored
        // separately.
        s4 = w - B * (w + s4);
        return y4;
    }

    bool highPass;
    float G = 0.0f, B = 0.0f, k = 0.0f, inputGain = 1.0f, outputGain = 1.0f;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
    vm::Brolt2::FastTanhSaturator saturator { 1.0e-5f };
};

/** The compressor with its Phat stage, one stage after another over the block: the toolkit's IIR
    filters for the shelves, the saturators through their virtual slots, std::log2 and std::pow for the
    gain computer's decibels, every coefficient redesigned per sample while a ramp moves. */
struct Compressor
{
    // The shelves start at unity gain at the default rate. Both channels share each coefficient
    // object, so updateShelves, which writes through the pointer, retunes both channels at once.
    Compressor()
    {
        using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;
        lowCoefficients = new juce::dsp::IIR::Coefficients<float> (ArrayCoefficients::makeLowShelf (rate, 150.0f, 0.707f, 1.0f));
        highCoefficients = new juce::dsp::IIR::Coefficients<float> (ArrayCoefficients::makeHighShelf (rate, 6000.0f, 0.707f, 1.0f));
        for (size_t ch = 0; ch < 2; ++ch)
        {
            lows[ch].coefficients = lowCoefficients;
            highs[ch].coefficients = highCoefficients;
        }
        ratioRamp.setCurrentAndTargetValue (1.0f);
        makeupRamp.setCurrentAndTargetValue (1.0f);
    }

    // One-pole coefficient for a time constant: 4 ms at 48 kHz gives exp(-1 / 192), about 0.9948.
    float coefficientFor (float seconds) const { return std::exp (-1.0f / ((float) rate * seconds)); }

    void prepare (double sampleRate, int blockSize)
    {
        rate = sampleRate;
        dryBuffer.setSize (2, blockSize);
        compression.setSize (2, blockSize);
        // The short ramps last 10 ms and the long ones 50 ms, which is 480 and 2400 steps at 48
        // kHz.
        const auto steps10 = (int) std::floor (rate * (double) 0.01f), steps50 = (int) std::floor (rate * (double) 0.05f);
        amountRamp.reset (steps10);
        amountRamp.setCurrentAndTargetValue (amount);
        updateTimes (amount);
        thresholdRamp.reset (steps10);
        thresholdRamp.setCurrentAndTargetValue (threshold);
        setAmount (amount, true);
        ratioRamp.reset (steps10);
        phatMix.reset (steps10);
        phatMix.setCurrentAndTargetValue (amount);
        phatDrive.reset (steps50);
        phatDrive.setCurrentAndTargetValue (1.0f + 8.0f * amount * amount);
        dryMix.reset (steps50);
        dryMix.setCurrentAndTargetValue (0.05f * amount);
        makeupRamp.reset (steps50);
        detectorCoefficient = coefficientFor (0.004f);
        ratioAttackCoefficient = coefficientFor (0.003f);
        ratioReleaseCoefficient = coefficientFor (0.5f);
        // The transient hold lasts 20 ms, which is 960 samples at 48 kHz, and never less than 1.
        holdLength = juce::jmax ((int) std::lround (0.02 * rate), 1);
        enable.prepare (rate, blockSize, 2);
        phat.prepare (rate, blockSize, 2);
        for (auto& f : lows) f.reset();
        for (auto& f : highs) f.reset();
        for (auto& s : saturators) s.reset();
        dryDelay.prepare (256);
        dryDelay.setDelay (2);
        dryDelay.reset();
        // The smoothed ratio starts at the target ratio, so no glide occurs after a prepare.
        ratioState = ratioRamp.getTargetValue();
    }

    void setEnabled (bool on) { enable.setBypassed (! on); }

    void setPhat (bool on)
    {
        // isBypassed () equal to on means the state differs from the request. After a toggle, the
        // makeup is recomputed because it depends on whether Phat is active.
        if (phat.isBypassed() == on)
        {
            phat.setBypassed (! on);
            setAmount (amount, true);
        }
    }

    void setAmount (float x, bool force)
    {
        if (! force && vm::compat::approximatelyEqual (x, amount))
            return;
        amount = x;
        const auto a = juce::jlimit (0.0f, 1.0f, x);
        // At a = 0: threshold -7 dB, ratio 1.8, makeup about 1.3 dB. At a = 1: threshold -29 dB,
        // and ratio 14.5 because s adds its 3.5 above x = 0.86. The makeup, about 12.1 dB, is
        // clamped to 9.5 dB. Phat adds 0.5 dB before the clamp.
        const auto t = -7.0f - 22.0f * std::pow (a, 1.3f);
        const auto s = juce::jlimit (0.0f, 1.0f, (x - 0.86f) / 0.14f);
        const auto r = 1.8f + 9.2f * std::pow (a, 1.4f) + 3.5f * s * s;
        const auto used = juce::jmax (r, 1.0f);
        auto makeup = (used - 1.0f) / used * -t * 0.42f + 0.8f * x * x;
        if (! phat.isFullyBypassed())
            makeup += 0.5f;
        threshold = t;
        thresholdRamp.setTargetValue (t);
        ratioRamp.setTargetValue (r);
        makeupRamp.setTargetValue (juce::Decibels::decibelsToGain (juce::jlimit (0.0f, 9.5f, makeup)));
    }

    void updateTimes (float a)
    {
        const auto b = juce::jlimit (0.0f, 1.0f, a);
        // The smoothstep s = 3b^2 - 2b^3 moves attack from 22 ms to 3 ms and release from 230 ms
        // to 65 ms. At b = 0.5 they are 12.5 ms and 147.5 ms.
        const auto s = (3.0f - 2.0f * b) * b * b;
        attackCoefficient = coefficientFor ((22.0f - 19.0f * s) * 0.001f);
        releaseCoefficient = coefficientFor ((230.0f - 165.0f * s) * 0.001f);
    }

    void updateShelves (float a)
    {
        using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;
        *lowCoefficients = ArrayCoefficients::makeLowShelf (rate, 150.0f, 0.707f, juce::Decibels::decibelsToGain (0.7f * a));
        *highCoefficients = ArrayCoefficients::makeHighShelf (rate, 6000.0f, 0.707f, juce::Decibels::decibelsToGain (0.4f * a));
    }

    /** Stereo blocks of at most the prepared size, finite and within +-1e6. */
    void process (juce::AudioBuffer<float>& buffer)
    {
        const auto n = buffer.getNumSamples();
        if (enable.isFullyBypassed())
        {
            // Fully bypassed, the block only passes through the dry delay line.
            dryDelay.process (buffer);
            return;
        }

        // dryBuffer keeps the input, processPhat writes the Phat result into buffer, and
        // compression copies that result for gain reduction.
        dryBuffer.makeCopyOf (buffer, true);
        processPhat (dryBuffer, buffer);
        compression.makeCopyOf (buffer, true);

        amountRamp.setTargetValue (amount);
        const auto ramping = amountRamp.isSmoothing() || thresholdRamp.isSmoothing() || ratioRamp.isSmoothing();
        // When no ramp is moving, the times are computed once per block; while any ramp moves,
        // times, threshold and ratio advance every sample.
        if (! ramping)
            updateTimes (amount);

        auto t = thresholdRamp.getCurrentValue();
        auto r = ratioRamp.getCurrentValue();
        for (int i = 0; i < n; ++i)
        {
            if (ramping)
            {
                updateTimes (amountRamp.getNextValue());
                t = thresholdRamp.getNextValue();
                r = ratioRamp.getNextValue();
            }
            processSampleFrame (i, t, r);
        }

        makeupRamp.applyGain (compression, n);
        dryMix.setTargetValue (0.05f * amount);
        // A dry share of 5% of the amount is added back after makeup. The enable crossfader then
        // blends dry and compressed signals into buffer.
        for (int i = 0; i < n; ++i)
        {
            const auto gain = dryMix.getNextValue();
            for (int ch = 0; ch < 2; ++ch)
                compression.getWritePointer (ch)[i] += dryBuffer.getReadPointer (ch)[i] * gain;
        }
        enable.process (dryBuffer, compression, buffer);
    }

    void processSampleFrame (int i, float t, float r)
    {
        // The detector uses the largest squared sample across both channels, smoothed with a 4 ms
        // one-pole.
        float m = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            m = juce::jmax (m, compression.getSample (ch, i) * compression.getSample (ch, i));
        power = m + (power - m) * detectorCoefficient;
        // 3.0103 * log2 equals 10 * log10, so this is the power in dB. The floor of 1e-16 gives
        // -160 dB.
        const auto level = 3.0103f * std::log2 (juce::jmax (power, 1.0e-16f));

        const auto over = juce::jmax (level - t, 0.0f);
        const auto e = envelope;
        const auto delta = over - e;
        if (holdCounter > 0)
            --holdCounter;
        if (! armed && delta < 2.5f)
            armed = true;
        // A jump of more than 5 dB over the envelope resets the smoothed ratio to 4 and starts the
        // hold. Re-arming needs the jump to fall below 2.5 dB, which gives hysteresis.
        if (armed && holdCounter == 0 && delta > 5.0f)
        {
            holdCounter = holdLength;
            ratioState = 4.0f;
            armed = false;
        }
        const auto rising = over > e;
        envelope = over + (e - over) * (rising ? attackCoefficient : releaseCoefficient);
        // The smoothed ratio glides toward the ramped ratio with a 3 ms coefficient while rising
        // and 500 ms while falling.
        ratioState = r + (ratioState - r) * (rising ? ratioAttackCoefficient : ratioReleaseCoefficient);
        const auto used = juce::jmax (ratioState, 1.0f);
        // Gain reduction in dB is envelope * (ratio - 1) / ratio; 10 dB over at ratio 4 gives -7.5
        // dB.
        const auto gain = juce::Decibels::decibelsToGain (-envelope * (used - 1.0f) / used);
        for (int ch = 0; ch < 2; ++ch)
            compression.getWritePointer (ch)[i] *= gain;
    }

    void processPhat (juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& buffer)
    {
        const auto n = buffer.getNumSamples();
        const auto a = amount;
        // The dry copy is always delayed first, whether or not Phat runs.
        dryDelay.process (dry);
        if (phat.isFullyBypassed())
        {
            phatMix.setCurrentAndTargetValue (a);
            buffer.makeCopyOf (dry, true);
            return;
        }

        // The drive gain is 1 + 8a^2, so 9 at a = 1.
        phatDrive.setTargetValue (1.0f + 8.0f * a * a);
        phatDrive.applyGain (buffer, n);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto* data = buffer.getWritePointer ((int) ch);
            // The cast calls the saturator through its base class, so the call goes through the
            // virtual slot.
            static_cast<vm::Brolt2::AdaaBase&> (saturators[ch]).process (data, n);
            for (int i = 0; i < n; ++i)
            {
                // A first-order all-pass: out = previous input + alpha * (x - previous output).
                thiranOut[ch] = thiranIn[ch] + thiranAlpha * (data[i] - thiranOut[ch]);
                thiranIn[ch] = data[i];
                data[i] = thiranOut[ch];
            }
        }

        phatMix.setTargetValue (a);
        for (int i = 0; i < n; ++i)
        {
            const auto c = phatMix.getNextValue();
            updateShelves (c);
            // At most 30% of the driven signal is mixed in, at c = 1, and the shelves are
            // redesigned for every sample.
            const auto mix = 0.3f * c;
            for (int ch = 0; ch < 2; ++ch)
                buffer.getWritePointer (ch)[i] = mix * buffer.getSample (ch, i) + (1.0f - mix) * dry.getSample (ch, i);
        }

        juce::dsp::AudioBlock<float> block (buffer);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto channel = block.getSingleChannelBlock (ch);
            juce::dsp::ProcessContextReplacing<float> context (channel);
            lows[ch].process (context);
            highs[ch].process (context);
        }
        // The Phat crossfader blends the delayed dry signal with the processed one, so toggling
        // Phat fades instead of switching.
        phat.process (dry, buffer, buffer);
    }

    double rate = 44100.0;
    juce::AudioBuffer<float> dryBuffer, compression;
    vm::Brolt2::BypassCrossfader enable, phat;
    float amount = 0.0f, threshold = -6.0f;
    juce::SmoothedValue<float> amountRamp, phatMix, phatDrive, dryMix, thresholdRamp, ratioRamp, makeupRamp;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f, detectorCoefficient = 0.0f;
    float ratioAttackCoefficient = 0.0f, ratioReleaseCoefficient = 0.0f;
    float power = 0.0f, envelope = 0.0f, ratioState = 4.0f;
    bool armed = true;
    int holdCounter = 0, holdLength = 1;
    juce::dsp::IIR::Coefficients<float>::Ptr lowCoefficients, highCoefficients;
    std::array<juce::dsp::IIR::Filter<float>, 2> lows, highs;
    // Each channel has its own table-based saturator, so their states stay separate.
    std::array<vm::Brolt2::TanhADAA1LUT<262144>, 2> saturators;
    // The toolkit's Thiran all-pass for 1.5 samples: alpha = (1 - d) / (1 + d).
    const float thiranAlpha = (1.0f - 1.5f) / (1.0f + 1.5f);
    float thiranIn[2] {}, thiranOut[2] {};
    vm::Brolt2::SimpleDelayLine::Pair dryDelay;
};

} // namespace brolt2::test::exact
