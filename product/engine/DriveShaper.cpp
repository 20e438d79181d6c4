#include "DriveShaper.h"

#include "FastMath.h"
#include "framework/compat/JuceCompat.h"

#include <algorithm>
#include <cmath>

namespace vm::Brolt2
{

namespace
{
    using simd::Float4;
    using FastMath::detail::maxOf;
    using FastMath::detail::minOf;
    using FastMath::detail::select;
    using FastMath::detail::splat;

    bool isZero (float x) noexcept { return vm::compat::approximatelyEqual (x, 0.0f); }

    template <typename T>
    T clamp01 (T x) noexcept { return minOf (maxOf (x, splat<T> (0.0f)), splat<T> (1.0f)); }

    /** (255/256)^k for k = 0..8: the per-sample glide's remaining distance after k samples. */
    const std::array<float, 9> glidePowers = []
    {
        std::array<float, 9> powers {};
        double p = 1.0;
        for (auto& power : powers)
        {
            power = (float) p;
            p *= 1.0 - 1.0 / GainGlide::length;
        }
        return powers;
    }();

    /** A run of numSamples (a multiple of 4, at most 8) samples of a glide towards a constant target, in
        closed form: target + (start - target) r^k, and the target itself from the sample after the
        remaining distance fell below 1e-5 (where the per-sample form snaps). */
    void glideRun (GainGlide& glide, float target, float* out, int numSamples) noexcept
    {
        const auto distance = Float4::broadcast (glide.getCurrent() - target);
        const auto goal = Float4::broadcast (target);
        const auto snapBelow = Float4::broadcast (1.0e-5f);

        for (int k = 0; k < numSamples; k += 4)
        {
            const auto before = distance * Float4::load (glidePowers.data() + k);
            const auto after = distance * Float4::load (glidePowers.data() + k + 1);
            Float4::select (Float4::abs (before) < snapBelow, goal, goal + after).store (out + k);
        }

        glide.setCurrent (out[numSamples - 1]);
    }

    /** The character curve s (1 - e^(-k |u|)) / N with s the sign of u, k and N per side. */
    template <typename T>
    T curveOf (T u, T curvePos, T curveNeg, T invNormPos, T invNormNeg) noexcept
    {
        const auto positive = u >= splat<T> (0.0f);
        const auto k = select (positive, curvePos, curveNeg);
        const auto y = (1.0f - FastMath::exp (-(k * FastMath::detail::absOf (u))))
                     * select (positive, invNormPos, invNormNeg);
        return select (positive, y, -y);
    }

    /** The per-host-sample constants, by index. */
    namespace HostConstant
    {
        enum { input, amount, preGain, curvePos, curveNeg, invNormPos, invNormNeg, blend, count };
    }

    /** What setSampleTargets and updateCurve work out for a host sample with drive g, by FastMath. */
    template <typename T>
    void hostConstantsFor (T g, float characterShape, T* out) noexcept
    {
        out[HostConstant::input] = FastMath::exp2 (g * 4.0f); // 16^g
        const auto a = clamp01 ((0.2f + 0.8f * FastMath::pow (clamp01 (g), 0.8f)) * characterShape);
        out[HostConstant::amount] = a;
        out[HostConstant::preGain] = FastMath::exp2 (a * 3.32192809f); // 10^a
        const auto base = 0.2f + 9.8f * a;
        const auto pos = minOf (maxOf (base * (1.0f + 0.22f * a), splat<T> (0.05f)), splat<T> (12.0f));
        const auto neg = minOf (maxOf (base * (1.0f - 0.22f * a), splat<T> (0.05f)), splat<T> (12.0f));
        out[HostConstant::curvePos] = pos;
        out[HostConstant::curveNeg] = neg;
        out[HostConstant::invNormPos] = 1.0f / maxOf (splat<T> (1.0e-6f), 1.0f - FastMath::exp (-pos));
        out[HostConstant::invNormNeg] = 1.0f / maxOf (splat<T> (1.0e-6f), 1.0f - FastMath::exp (-neg));
        out[HostConstant::blend] = clamp01 (a / 0.1f);
    }
}

//==============================================================================
void DriveShaper::DcBlocker::process (float* samples, int numSamples) noexcept
{
    int i = 0;

    if (numSamples >= 4)
    {
        // Four outputs at once: the differences d, their prefix sums weighted by powers of R in the lanes
        // (two shift-and-add steps), then R^(k+1) times the output before the run.
        const auto r = Float4::broadcast (R);
        const auto r2 = R * R;
        const auto rPowers = Float4::make (R, r2, r2 * R, r2 * r2);
        auto previousIn = Float4::broadcast (x1);
        auto previousOut = Float4::broadcast (y1);

        for (; i + 4 <= numSamples; i += 4)
        {
            const auto in = Float4::load (samples + i);
            const auto d = in - Float4::shiftIn (previousIn, in);
            auto z = d + r * Float4::shiftUp1 (d);
            z = z + r2 * Float4::shiftUp2 (z);
            const auto out = z + rPowers * previousOut;
            out.store (samples + i);
            previousIn = in;
            previousOut = Float4::broadcastLast (out);
        }

        x1 = previousIn.lane (3);
        y1 = previousOut.lane (0);
    }

    for (; i < numSamples; ++i)
        samples[i] = processSample (samples[i]);
}

DriveShaper::DriveShaper()
{
    internal.setSize (1, GainGlide::length);
    internal.clear();
    internalCapacity = GainGlide::length;

    wetTarget = -1.0f;
    character = -1.0f;
    setDrive (0.0f, false);
}

//==============================================================================
void DriveShaper::prepare (double sampleRate, int blockSize)
{
    for (auto& dc : dcBlockers)
    {
        dc.rate = sampleRate;
        dc.x1 = dc.y1 = 0.0f;

        if (sampleRate > 0.0)
        {
            dc.corner = juce::jlimit (0.1, 20.0, 3.0);
            dc.R = (float) juce::jlimit (1.0e-9, 0.9999999, std::exp (-juce::MathConstants<double>::twoPi * dc.corner / sampleRate));
        }
    }

    amountRamp.reset ((int) std::floor (0.01 * sampleRate));
    amountRamp.setCurrentAndTargetValue (amountRamp.getTargetValue());
    updateAmount (true);
    updateCurve (amountRamp.getCurrentValue());

    if (internalCapacity < blockSize)
    {
        internalCapacity = 2 * blockSize;
        internal.setSize (1, internalCapacity);
        internal.clear();
    }
}

void DriveShaper::reset() noexcept
{
    internal.clear();
    for (auto& dc : dcBlockers)
        dc.x1 = dc.y1 = 0.0f;
    amountRamp.setCurrentAndTargetValue (amountRamp.getTargetValue());
}

//==============================================================================
void DriveShaper::setDrive (float d, bool snap)
{
    if (! snap && vm::compat::approximatelyEqual (d, wetTarget))
        return;

    wetTarget = d;
    dryTarget = 1.0f - d;
    inputTarget = inputGainFor (d);
    postTarget = 1.0f;
    updateAmount (snap);
}

void DriveShaper::setCharacter (float c)
{
    if (vm::compat::approximatelyEqual (c, character))
        return;

    character = c;
    updateAmount (false);
}

void DriveShaper::updateAmount (bool snap)
{
    const auto wet = juce::jlimit (0.0f, 1.0f, wetTarget);
    const auto c = juce::jlimit (0.0f, 1.0f, character);
    const auto a = juce::jlimit (0.0f, 1.0f, (0.2f + 0.8f * wetShapeFor (wet)) * characterShapeFor (c));

    if (snap)
        amountRamp.setCurrentAndTargetValue (a);
    else
        amountRamp.setTargetValue (a);
}

float DriveShaper::inputGainFor (float d) noexcept
{
    if (! (d == inputGainArgument))
    {
        inputGainArgument = d;
        inputGain = std::pow (16.0f, d);
    }
    return inputGain;
}

float DriveShaper::wetShapeFor (float wet) noexcept
{
    if (! (wet == wetShapeArgument))
    {
        wetShapeArgument = wet;
        wetShape = std::pow (wet, 0.8f);
    }
    return wetShape;
}

float DriveShaper::characterShapeFor (float c) noexcept
{
    if (! (c == characterShapeArgument))
    {
        characterShapeArgument = c;
        characterShape = std::pow (c, 0.85f);
    }
    return characterShape;
}

void DriveShaper::updateCurve (float a) noexcept
{
    a = juce::jlimit (0.0f, 1.0f, a);

    // The constants depend on a alone: skip the transcendental work while the amount holds still.
    if (a == curveAmount)
        return;

    curveAmount = a;
    curvePreGainTarget = std::pow (10.0f, a);
    const auto base = 0.2f + 9.8f * a;
    curvePos = juce::jlimit (0.05f, 12.0f, base * (1.0f + 0.22f * a));
    curveNeg = juce::jlimit (0.05f, 12.0f, base * (1.0f - 0.22f * a));
    normPos = juce::jmax (1.0e-6f, 1.0f - std::exp (-curvePos));
    normNeg = juce::jmax (1.0e-6f, 1.0f - std::exp (-curveNeg));
    invNormPos = 1.0f / normPos;
    invNormNeg = 1.0f / normNeg;
    curveOutputTarget = 0.625f;
}

float DriveShaper::curveValue (float u) const noexcept
{
    const auto positive = u >= 0.0f;
    const auto k = positive ? curvePos : curveNeg;
    const auto y = (1.0f - std::exp (-k * std::abs (u))) * (positive ? invNormPos : invNormNeg);
    return positive ? y : -y;
}

//==============================================================================
void DriveShaper::processCurve (int numSamples) noexcept
{
    // An amount that holds at 0 leaves every sample as it is.
    if (! amountRamp.isSmoothing() && isZero (amountRamp.getTargetValue()))
        return;

    auto* data = internal.getWritePointer (0);

    if (amountRamp.isSmoothing())
    {
        // The 10 ms after a character change: the amount, and so the curve, moves every sample.
        for (int i = 0; i < numSamples; ++i)
        {
            const auto a = amountRamp.getNextValue();
            if (isZero (a))
                continue;

            updateCurve (a);
            const auto x = data[i];
            const auto p = preGainGlide.nextValue (curvePreGainTarget);
            const auto q = outputGlide.nextValue (curveOutputTarget);
            const auto y = curveValue (p * x) * q;
            data[i] = x + (y - x) * juce::jlimit (0.0f, 1.0f, a / 0.1f);
        }
        return;
    }

    // A steady amount: the curve's constants hold, its two gains glide (or hold), four samples at once.
    const auto a = amountRamp.getTargetValue();
    updateCurve (a);
    const auto blendAmount = juce::jlimit (0.0f, 1.0f, a / 0.1f);
    auto* p = running.preGain.data();
    auto* q = running.output.data();

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = std::min (chunkSize, numSamples - start);
        auto* x = data + start;

        for (int i = 0; i < n; ++i)
        {
            p[i] = preGainGlide.nextValue (curvePreGainTarget);
            q[i] = outputGlide.nextValue (curveOutputTarget);
        }

        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const auto in = Float4::load (x + i);
            const auto y = curveOf (Float4::load (p + i) * in, Float4::broadcast (curvePos), Float4::broadcast (curveNeg),
                                    Float4::broadcast (invNormPos), Float4::broadcast (invNormNeg)) * Float4::load (q + i);
            (in + (y - in) * blendAmount).store (x + i);
        }

        for (; i < n; ++i)
        {
            const auto y = curveOf (p[i] * x[i], curvePos, curveNeg, invNormPos, invNormNeg) * q[i];
            x[i] = x[i] + (y - x[i]) * blendAmount;
        }
    }
}

float* DriveShaper::shapeWetPath (const float* samples, int numSamples)
{
    if (numSamples > internalCapacity)
    {
        internalCapacity = 2 * numSamples;
        internal.setSize (1, internalCapacity, false, false, true);
    }

    auto* wet = internal.getWritePointer (0);
    juce::FloatVectorOperations::copy (wet, samples, numSamples);

    inputGlide.applyBlock (wet, numSamples, inputTarget);
    saturator.process (wet, numSamples);
    saturator.process (wet, numSamples);
    processCurve (numSamples);
    postGlide.applyBlock (wet, numSamples, postTarget);
    return wet;
}

void DriveShaper::mixWetPath (float* samples, float* wet, int numSamples) noexcept
{
    dryGlide.applyBlock (samples, numSamples, dryTarget);
    wetGlide.applyBlock (wet, numSamples, wetTarget);
    juce::FloatVectorOperations::add (samples, wet, numSamples);
}

void DriveShaper::process (float* samples, int numSamples)
{
    if (numSamples <= 0)
        return;

    auto* wet = shapeWetPath (samples, numSamples);
    dcBlockers[0].process (wet, numSamples);
    mixWetPath (samples, wet, numSamples);
}

void DriveShaper::processPair (DriveShaper& left, DriveShaper& right, float* leftSamples, float* rightSamples, int numSamples)
{
    left.process (leftSamples, numSamples);
    right.process (rightSamples, numSamples);
}

//==============================================================================
void DriveShaper::processModulated (float* samples, int numHostSamples, int factor, const float* drives) noexcept
{
    factor = juce::jlimit (1, 8, factor);
    const auto hostPerChunk = chunkSize / factor;

    for (int j = 0; j < numHostSamples; j += hostPerChunk)
        processModulatedChunk (samples + j * factor, std::min (hostPerChunk, numHostSamples - j), factor, drives + j);
}

void DriveShaper::processModulatedChunk (float* samples, int numHostSamples, int factor, const float* drives) noexcept
{
    const auto n = numHostSamples;
    const auto m = n * factor;
    const auto shape = characterShapeFor (juce::jlimit (0.0f, 1.0f, character));

    // 1. Per host sample: the targets and the curve's constants.
    std::array<float*, HostConstant::count> host { hostConstants.input.data(), hostConstants.amount.data(), hostConstants.preGain.data(),
                                                hostConstants.curvePos.data(), hostConstants.curveNeg.data(),
                                                hostConstants.invNormPos.data(), hostConstants.invNormNeg.data(), hostConstants.blend.data() };
    {
        int j = 0;
        for (; j + 4 <= n; j += 4)
        {
            Float4 out[HostConstant::count];
            hostConstantsFor (Float4::load (drives + j), shape, out);
            for (int c = 0; c < HostConstant::count; ++c)
                out[c].store (host[(size_t) c] + j);
        }

        for (; j < n; ++j)
        {
            float out[HostConstant::count];
            hostConstantsFor (drives[j], shape, out);
            for (int c = 0; c < HostConstant::count; ++c)
                host[(size_t) c][j] = out[c];
        }
    }

    auto& r = running;
    const auto inRuns = factor % 4 == 0;

    // 2. Every running-rate sample's gains (the curve's gains move only where its amount is not 0).
    for (int j = 0; j < n; ++j)
    {
        const auto g = drives[j];
        const auto curveOn = ! isZero (host[HostConstant::amount][j]);
        const auto first = j * factor;

        if (inRuns)
        {
            glideRun (inputGlide, host[HostConstant::input][j], r.input.data() + first, factor);
            if (curveOn)
            {
                glideRun (preGainGlide, host[HostConstant::preGain][j], r.preGain.data() + first, factor);
                glideRun (outputGlide, curveOutputTarget, r.output.data() + first, factor);
            }
            glideRun (wetGlide, g, r.wet.data() + first, factor);
            glideRun (dryGlide, 1.0f - g, r.dry.data() + first, factor);
            continue;
        }

        for (int i = first; i < first + factor; ++i)
        {
            r.input[(size_t) i] = inputGlide.nextValue (host[HostConstant::input][j]);
            r.preGain[(size_t) i] = curveOn ? preGainGlide.nextValue (host[HostConstant::preGain][j]) : 0.0f;
            r.output[(size_t) i] = curveOn ? outputGlide.nextValue (curveOutputTarget) : 0.0f;
            r.wet[(size_t) i] = wetGlide.nextValue (g);
            r.dry[(size_t) i] = dryGlide.nextValue (1.0f - g);
            r.curvePos[(size_t) i] = host[HostConstant::curvePos][j];
            r.curveNeg[(size_t) i] = host[HostConstant::curveNeg][j];
            r.invNormPos[(size_t) i] = host[HostConstant::invNormPos][j];
            r.invNormNeg[(size_t) i] = host[HostConstant::invNormNeg][j];
            r.blend[(size_t) i] = host[HostConstant::blend][j];
            r.curveOn[(size_t) i] = curveOn ? 1.0f : 0.0f;
        }
    }

    // 3. The wet path up to the DC blocker: input gain, the saturator three times, the curve, the wet gain.
    auto shapeOne = [this] (auto x, auto gi, auto wet, auto curveOn, auto p, auto q, auto kPos, auto kNeg, auto nPos, auto nNeg, auto b)
    {
        auto v = saturator.processSample (saturator.processSample (saturator.processSample (gi * x)));
        const auto curved = v + (curveOf (p * v, kPos, kNeg, nPos, nNeg) * q - v) * b;
        return select (curveOn, curved, v) * wet;
    };

    if (inRuns)
    {
        for (int j = 0; j < n; ++j)
        {
            const auto on = Float4::broadcast (isZero (host[HostConstant::amount][j]) ? 0.0f : 1.0f) > Float4::broadcast (0.5f); // a mask
            const auto kPos = Float4::broadcast (host[HostConstant::curvePos][j]), kNeg = Float4::broadcast (host[HostConstant::curveNeg][j]);
            const auto nPos = Float4::broadcast (host[HostConstant::invNormPos][j]), nNeg = Float4::broadcast (host[HostConstant::invNormNeg][j]);
            const auto b = Float4::broadcast (host[HostConstant::blend][j]);

            for (int i = j * factor; i < (j + 1) * factor; i += 4)
                shapeOne (Float4::load (samples + i), Float4::load (r.input.data() + i), Float4::load (r.wet.data() + i), on,
                          Float4::load (r.preGain.data() + i), Float4::load (r.output.data() + i), kPos, kNeg, nPos, nNeg, b)
                    .store (r.shaped.data() + i);
        }
    }
    else
    {
        int i = 0;
        for (; i + 4 <= m; i += 4)
            shapeOne (Float4::load (samples + i), Float4::load (r.input.data() + i), Float4::load (r.wet.data() + i),
                      Float4::load (r.curveOn.data() + i) > Float4::broadcast (0.5f),
                      Float4::load (r.preGain.data() + i), Float4::load (r.output.data() + i),
                      Float4::load (r.curvePos.data() + i), Float4::load (r.curveNeg.data() + i),
                      Float4::load (r.invNormPos.data() + i), Float4::load (r.invNormNeg.data() + i), Float4::load (r.blend.data() + i))
                .store (r.shaped.data() + i);

        for (; i < m; ++i)
        {
            const auto k = (size_t) i;
            r.shaped[k] = shapeOne (samples[i], r.input[k], r.wet[k], r.curveOn[k] > 0.5f, r.preGain[k], r.output[k],
                                    r.curvePos[k], r.curveNeg[k], r.invNormPos[k], r.invNormNeg[k], r.blend[k]);
        }
    }

    // 4. DC blocker, then the dry gain times the input plus the wet path.
    dcBlockers[0].process (r.shaped.data(), m);
    for (int i = 0; i < m; ++i)
        samples[i] = r.dry[(size_t) i] * samples[i] + r.shaped[(size_t) i];

    // The targets stay where the last host sample set them.
    const auto g = drives[n - 1];
    wetTarget = g;
    dryTarget = 1.0f - g;
    inputTarget = host[HostConstant::input][n - 1];
    postTarget = 1.0f;
    amountRamp.setCurrentAndTargetValue (host[HostConstant::amount][n - 1]);
}

} // namespace vm::Brolt2
