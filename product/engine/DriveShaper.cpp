#include "DriveShaper.h"

#include "FastMath.h"
#include "ParameterReads.h"
#include "framework/compat/JuceCompat.h"

#include <algorithm>
#include <cmath>

/** Marks a lambda whose inlining the speed of its caller depends on (the optimiser may otherwise keep a
    large one out of line, its state then passing through memory). */
#if defined (__GNUC__) || defined (__clang__)
 #define BROLT2_INLINE_LAMBDA __attribute__ ((always_inline))
#else
 #define BROLT2_INLINE_LAMBDA
#endif

namespace vm::Brolt2
{

namespace
{
    using simd::Float4;
    using FastMath::detail::maxOf;
    using FastMath::detail::minOf;
    using FastMath::detail::absOf;
    using FastMath::detail::select;
    using FastMath::detail::splat;

    using ParameterReads::isZero;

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

    /** liveMasks[live][k]: all bits set where k < live, for the glide spans below. */
    const std::array<std::array<float, 8>, 9> liveMasks = []
    {
        std::array<std::array<float, 8>, 9> masks {};
        const auto allBits = FastMath::detail::bitsToFloat (0xffffffffu);
        for (size_t live = 0; live < masks.size(); ++live)
            for (size_t k = 0; k < live && k < 8; ++k)
                masks[live][k] = allBits;
        return masks;
    }();

    /** A glide over one host sample's run of factor (4 or 8) running-rate samples towards a constant
        target, in closed form: target + (start - target) r^(k + 1) for sample k, and the target itself
        from the sample where the remaining distance fell below 1e-5 (where the per-sample form snaps).
        Made at the run's start, it moves the glide to the run's end. */
    struct GlideSpan
    {
        GlideSpan() noexcept = default; // gains of 0

        GlideSpan (GainGlide& glide, float target, int factor) noexcept
        {
            const auto d = glide.getCurrent() - target;
            live = factor;

            // The distance shrinks with k: the run snaps nowhere, everywhere, or (rarely) part way.
            if (std::abs (d * glidePowers[(size_t) factor - 1]) < 1.0e-5f)
            {
                live = 0;
                while (live < factor && ! (std::abs (d * glidePowers[(size_t) live]) < 1.0e-5f))
                    ++live;
            }

            whole = live == factor;
            glide.setCurrent (whole ? target + d * glidePowers[(size_t) factor] : target);
            goal = Float4::broadcast (target);
            distance = Float4::broadcast (d);
        }

        /** The gains of samples k to k + 3 of the run. */
        Float4 at (int k) const noexcept
        {
            const auto moved = distance * Float4::load (glidePowers.data() + k + 1);
            return goal + (whole ? moved : moved & Float4::load (liveMasks[(size_t) live].data() + k));
        }

        Float4 goal = Float4::broadcast (0.0f), distance = Float4::broadcast (0.0f);
        int live = 0; // samples before the snap
        bool whole = false; // no snap within the run
    };

    /** The DC blocker four outputs at a time: the differences d, their prefix sums weighted by powers of
        R in the lanes (two shift-and-add steps), then R^(k+1) times the output before the run. */
    struct DcRun
    {
        DcRun (float R, float x1, float y1) noexcept
            : r (Float4::broadcast (R)), r2 (Float4::broadcast (R * R)),
              rPowers (Float4::make (R, R * R, R * R * R, R * R * (R * R))),
              previousIn (Float4::broadcast (x1)), previousOut (Float4::broadcast (y1))
        {
        }

        Float4 next (Float4 in) noexcept
        {
            const auto d = in - Float4::shiftIn (previousIn, in);
            auto z = d + r * Float4::shiftUp1 (d);
            z = z + r2 * Float4::shiftUp2 (z);
            const auto out = z + rPowers * previousOut;
            previousIn = in;
            previousOut = Float4::broadcastLast (out);
            return out;
        }

        float lastIn() const noexcept  { return previousIn.lane (3); }
        float lastOut() const noexcept { return previousOut.lane (0); }

        Float4 r, r2, rPowers, previousIn, previousOut;
    };

    /** The curve's exponent per unit of |u|: -k log2 e, so that e^(-k |u|) = 2^(c |u|) with one multiply. */
    template <typename T>
    T curveExponentOf (T k) noexcept { return k * -FastMath::log2OfE; }

    /** The character curve s (1 - e^(-k |u|)) / N with s the sign of u, k and N per side; c is
        curveExponentOf (k) for each side. */
    template <typename T>
    T curveOf (T u, T cPos, T cNeg, T invNormPos, T invNormNeg) noexcept
    {
        const auto positive = u >= splat<T> (0.0f);
        const auto c = select (positive, cPos, cNeg);
        const auto y = (1.0f - FastMath::exp2OfNonPositive (c * FastMath::detail::absOf (u)))
                     * select (positive, invNormPos, invNormNeg);
        return select (positive, y, -y);
    }

    /** The per-host-sample constants, by index. */
    namespace HostConstant
    {
        enum { input, amount, preGain, exponentPos, exponentNeg, invNormPos, invNormNeg, blend, curveOn, count };
    }

    /** What setSampleTargets and updateCurve work out for a host sample with drive g, by FastMath. */
    template <typename T>
    void hostConstantsFor (T g, float characterShape, T* out) noexcept
    {
        out[HostConstant::input] = FastMath::exp2 (g * 4.0f); // 16^g

        // pow (g, 0.8) for g in [0, 1], as FastMath::pow: there log2 g <= 0, so the exponential is the
        // cheaper exp2OfNonPositive (the same polynomial and error bound).
        const auto w = clamp01 (g);
        const auto positive = w >= splat<T> (std::numeric_limits<float>::min());
        const auto wetShape = select (positive, FastMath::exp2OfNonPositive (FastMath::log2 (select (positive, w, splat<T> (1.0f))) * 0.8f),
                                      splat<T> (0.0f));
        const auto a = clamp01 ((0.2f + 0.8f * wetShape) * characterShape);
        out[HostConstant::amount] = a;
        out[HostConstant::preGain] = FastMath::exp2 (a * 3.32192809f); // 10^a
        const auto base = 0.2f + 9.8f * a;
        const auto pos = minOf (maxOf (base * (1.0f + 0.22f * a), splat<T> (0.05f)), splat<T> (12.0f));
        const auto neg = minOf (maxOf (base * (1.0f - 0.22f * a), splat<T> (0.05f)), splat<T> (12.0f));
        const auto exponentPos = curveExponentOf (pos), exponentNeg = curveExponentOf (neg);
        out[HostConstant::exponentPos] = exponentPos;
        out[HostConstant::exponentNeg] = exponentNeg;
        // One division for both normalisers (each in [1e-6, 1], so their product stays a normal float),
        // and the blend a / 0.1 as a product: a few roundings apart from the plain quotients.
        const auto normPos = maxOf (splat<T> (1.0e-6f), 1.0f - FastMath::exp2OfNonPositive (exponentPos));
        const auto normNeg = maxOf (splat<T> (1.0e-6f), 1.0f - FastMath::exp2OfNonPositive (exponentNeg));
        const auto invBoth = 1.0f / (normPos * normNeg);
        out[HostConstant::invNormPos] = normNeg * invBoth;
        out[HostConstant::invNormNeg] = normPos * invBoth;
        out[HostConstant::blend] = clamp01 (a * 10.0f);
        // 1 where the amount is not 0 (isZero: at most the smallest normal float; NaN counts as not 0).
        out[HostConstant::curveOn] = select (absOf (a) <= splat<T> (std::numeric_limits<float>::min()), splat<T> (0.0f), splat<T> (1.0f));
    }
}

//==============================================================================
void DriveShaper::DcBlocker::process (float* samples, int numSamples) noexcept
{
    int i = 0;

    if (numSamples >= 4)
    {
        DcRun run (R, x1, y1);
        for (; i + 4 <= numSamples; i += 4)
            run.next (Float4::load (samples + i)).store (samples + i);

        x1 = run.lastIn();
        y1 = run.lastOut();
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
    const auto exponentPos = curveExponentOf (curvePos), exponentNeg = curveExponentOf (curveNeg);
    auto* p = running.preGain.data();
    auto* q = running.output.data();

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = std::min (chunkSize, numSamples - start);
        auto* x = data + start;

        // Gains that hold (at their targets, or where the step rounds away) give the same value every sample.
        if (preGainGlide.isHolding (curvePreGainTarget) && outputGlide.isHolding (curveOutputTarget))
        {
            std::fill (p, p + n, preGainGlide.getCurrent());
            std::fill (q, q + n, outputGlide.getCurrent());
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                p[i] = preGainGlide.nextValue (curvePreGainTarget);
                q[i] = outputGlide.nextValue (curveOutputTarget);
            }
        }

        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const auto in = Float4::load (x + i);
            const auto y = curveOf (Float4::load (p + i) * in, Float4::broadcast (exponentPos), Float4::broadcast (exponentNeg),
                                    Float4::broadcast (invNormPos), Float4::broadcast (invNormNeg)) * Float4::load (q + i);
            (in + (y - in) * blendAmount).store (x + i);
        }

        for (; i < n; ++i)
        {
            const auto y = curveOf (p[i] * x[i], exponentPos, exponentNeg, invNormPos, invNormNeg) * q[i];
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

namespace
{
    /** The modulated wet path's curve constants for a sample or four. */
    template <typename T>
    struct CurveSettings
    {
        T cPos, cNeg, nPos, nNeg, blend;
    };

    /** The curve with pre-gain p and output gain q, blended into v. */
    template <typename T>
    T curveBlend (T v, T p, T q, const CurveSettings<T>& c) noexcept
    {
        return v + (curveOf (p * v, c.cPos, c.cNeg, c.nPos, c.nNeg) * q - v) * c.blend;
    }
}

template <int factor>
void DriveShaper::shapeInRuns (float* samples, int numHostSamples, const float* drives) noexcept
{
    static_assert (factor == 4 || factor == 8);
    constexpr int perHost = factor / 4; // registers of four per host sample
    const auto& host = hostConstants;
    auto& dc = dcBlockers[0];
    DcRun dcRun (dc.R, dc.x1, dc.y1);

    // `together` host samples at once, their registers side by side, so that the chains of work (three
    // divisions, then the curve's exponential) overlap.
    auto runOf = [&] (auto togetherConstant, int first) BROLT2_INLINE_LAMBDA
    {
        constexpr int together = decltype (togetherConstant)::value;
        constexpr int count = perHost * together;
        using Set = simd::Float4Set<count>;

        auto* x = samples + first * factor;
        auto spread = [] (const auto& spans) // each host sample's gains over its registers
        {
            return Set::map ([&] (int i) { return spans[(size_t) (i / (factor / 4))].at (4 * (i % (factor / 4))); });
        };

        std::array<GlideSpan, (size_t) together> input, wet, dry;
        bool anyCurve = false;
        for (int h = 0; h < together; ++h)
        {
            const auto j = (size_t) (first + h);
            input[(size_t) h] = GlideSpan (inputGlide, host.input[j], factor);
            wet[(size_t) h] = GlideSpan (wetGlide, drives[j], factor);
            dry[(size_t) h] = GlideSpan (dryGlide, 1.0f - drives[j], factor);
            anyCurve = anyCurve || host.curveOn[j] != 0.0f;
        }

        const auto in = Set::load (x);
        auto v = saturator.processThrice (spread (input) * in);

        // The curve's gains move only where its amount is not 0.
        if (anyCurve)
        {
            std::array<GlideSpan, (size_t) together> preGain, output;
            for (int h = 0; h < together; ++h)
            {
                const auto j = (size_t) (first + h);
                if (host.curveOn[j] != 0.0f)
                {
                    preGain[(size_t) h] = GlideSpan (preGainGlide, host.preGain[j], factor);
                    output[(size_t) h] = GlideSpan (outputGlide, curveOutputTarget, factor);
                }
            }

            auto constant = [first] (const std::array<float, chunkSize>& values)
            {
                return Set::map ([&] (int i) { return Float4::broadcast (values[(size_t) (first + i / (factor / 4))]); });
            };

            const CurveSettings<Set> curve { constant (host.exponentPos), constant (host.exponentNeg), constant (host.invNormPos),
                                             constant (host.invNormNeg), constant (host.blend) };
            const auto on = constant (host.curveOn) > Set::broadcast (0.5f);
            v = Set::select (on, curveBlend (v, spread (preGain), spread (output), curve), v);
        }

        const auto w = v * spread (wet);
        const auto d = spread (dry);
        for (int i = 0; i < count; ++i)
            (d.v[i] * in.v[i] + dcRun.next (w.v[i])).store (x + 4 * i);
    };

    constexpr int together = 4 / perHost; // four registers of four in flight: two host samples at 8x, four at 4x
    int j = 0;
    for (; j + together <= numHostSamples; j += together)
        runOf (std::integral_constant<int, together>(), j);
    for (; j < numHostSamples; ++j)
        runOf (std::integral_constant<int, 1>(), j);

    dc.x1 = dcRun.lastIn();
    dc.y1 = dcRun.lastOut();
}

namespace
{
    /** Four registers of four turned rows into columns: lane k of register i becomes lane i of register k. */
    void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept
    {
        const auto even0 = Float4::evenLanes (a, b), even1 = Float4::evenLanes (c, d); // [a0 a2 b0 b2] [c0 c2 d0 d2]
        const auto odd0 = Float4::oddLanes (a, b), odd1 = Float4::oddLanes (c, d);     // [a1 a3 b1 b3] [c1 c3 d1 d3]
        a = Float4::evenLanes (even0, even1);
        b = Float4::evenLanes (odd0, odd1);
        c = Float4::oddLanes (even0, even1);
        d = Float4::oddLanes (odd0, odd1);
    }

    /** GainGlide::nextValue() in each lane: the target where the distance is below the lane's snap limit,
        else a step of the distance times the lane's step size (1 / 256, or 0 for a glide that holds). */
    Float4 glideStep (Float4& gain, Float4 target, Float4 stepSize, Float4 snapBelow) noexcept
    {
        const auto d = target - gain;
        gain = Float4::select (Float4::abs (d) < snapBelow, target, gain + d * stepSize);
        return gain;
    }
}

void DriveShaper::glideOneByOne (int numHostSamples, int factor, const float* drives) noexcept
{
    const auto& host = hostConstants;
    auto& r = running;

    // Local copies stay in registers (the arrays they fill could otherwise alias them).
    auto input = inputGlide, preGain = preGainGlide, output = outputGlide, wet = wetGlide, dry = dryGlide;
    const auto outputTarget = curveOutputTarget;

    for (int j = 0; j < numHostSamples; ++j)
    {
        const auto g = drives[j];
        const auto gainTarget = host.input[(size_t) j];
        const auto preGainTarget = host.preGain[(size_t) j];
        const auto curveOn = host.curveOn[(size_t) j] != 0.0f;

        for (int i = j * factor; i < (j + 1) * factor; ++i)
        {
            r.input[(size_t) i] = input.nextValue (gainTarget);
            r.preGain[(size_t) i] = curveOn ? preGain.nextValue (preGainTarget) : 0.0f;
            r.output[(size_t) i] = curveOn ? output.nextValue (outputTarget) : 0.0f;
            r.wet[(size_t) i] = wet.nextValue (g);
            r.dry[(size_t) i] = dry.nextValue (1.0f - g);
        }
    }

    inputGlide = input;
    preGainGlide = preGain;
    outputGlide = output;
    wetGlide = wet;
    dryGlide = dry;
}

template <size_t channels>
void DriveShaper::glideSampleBySample (const std::array<DriveShaper*, channels>& shapers, int numHostSamples, int factor,
                                       const std::array<const float*, channels>& drives,
                                       const std::array<CurveSpan, channels>& curves) noexcept
{
    // A curve that is on at some host samples only (a character so small that its amount rounds to 0 at
    // some drives) steps its pre-gain glide at those alone: one by one.
    if constexpr (channels == 2)
    {
        if (curves[0] == CurveSpan::some || curves[1] == CurveSpan::some)
        {
            for (size_t c = 0; c < channels; ++c)
                glideSampleBySample<1> ({ shapers[c] }, numHostSamples, factor, { drives[c] }, { curves[c] });
            return;
        }
    }
    else if (curves[0] == CurveSpan::some)
    {
        shapers[0]->glideOneByOne (numHostSamples, factor, drives[0]);
        return;
    }

    const auto n = numHostSamples;
    constexpr auto stepSize = 1.0f / (float) GainGlide::length; // a power of two: the same as dividing by it
    Float4 gains[channels], steps[channels], snaps[channels];

    for (size_t c = 0; c < channels; ++c)
    {
        auto& s = *shapers[c];
        const auto on = curves[c] == CurveSpan::all;
        gains[c] = Float4::make (s.inputGlide.getCurrent(), s.wetGlide.getCurrent(), s.dryGlide.getCurrent(), s.preGainGlide.getCurrent());
        steps[c] = Float4::make (stepSize, stepSize, stepSize, on ? stepSize : 0.0f);
        snaps[c] = Float4::make (1.0e-5f, 1.0e-5f, 1.0e-5f, on ? 1.0e-5f : -1.0f); // |d| < -1 never: the pre-gain holds

        // The curve's output gain glides to a constant target, so it holds nearly always; while it glides
        // in (after a start), it steps alone.
        auto& output = s.outputGlide;
        auto* out = s.running.output.data();
        if (! on || output.isHolding (s.curveOutputTarget))
            std::fill (out, out + n * factor, output.getCurrent());
        else
            for (int i = 0; i < n * factor; ++i)
                out[i] = output.nextValue (s.curveOutputTarget);
    }

    auto store = [&] (size_t c, Float4 gain, int i)
    {
        auto& r = shapers[c]->running;
        r.input[(size_t) i] = gain.lane (0);
        r.wet[(size_t) i] = gain.lane (1);
        r.dry[(size_t) i] = gain.lane (2);
        r.preGain[(size_t) i] = gain.lane (3);
    };

    // Four host samples at a time: their targets turned into one register per host sample (input, wet,
    // dry, pre-gain), the gains of four running-rate samples turned back into one register per glide.
    auto run = [&] (auto factorConstant)
    {
        constexpr int f = decltype (factorConstant)::value;
        int j = 0;

        for (; j + 4 <= n; j += 4)
        {
            for (size_t c = 0; c < channels; ++c)
            {
                const auto g = Float4::load (drives[c] + j);
                auto& host = shapers[c]->hostConstants;
                Float4 targets[4] { Float4::load (host.input.data() + j), g, 1.0f - g, Float4::load (host.preGain.data() + j) };
                transpose (targets[0], targets[1], targets[2], targets[3]);

                Float4 out[(size_t) (4 * f)];
                for (int h = 0; h < 4; ++h)
                    for (int k = 0; k < f; ++k)
                        out[h * f + k] = glideStep (gains[c], targets[h], steps[c], snaps[c]);

                auto& r = shapers[c]->running;
                for (int q = 0; q < f; ++q)
                {
                    auto* o = out + 4 * q;
                    transpose (o[0], o[1], o[2], o[3]);
                    const auto i = (size_t) (j * f + 4 * q);
                    o[0].store (r.input.data() + i);
                    o[1].store (r.wet.data() + i);
                    o[2].store (r.dry.data() + i);
                    o[3].store (r.preGain.data() + i);
                }
            }
        }

        for (; j < n; ++j)
        {
            for (size_t c = 0; c < channels; ++c)
            {
                const auto g = drives[c][j];
                const auto& host = shapers[c]->hostConstants;
                const auto target = Float4::make (host.input[(size_t) j], g, 1.0f - g, host.preGain[(size_t) j]);
                for (int k = 0; k < f; ++k)
                    store (c, glideStep (gains[c], target, steps[c], snaps[c]), j * f + k);
            }
        }
    };

    if (factor == 1)
        run (std::integral_constant<int, 1>());
    else
        run (std::integral_constant<int, 2>());

    for (size_t c = 0; c < channels; ++c)
    {
        auto& s = *shapers[c];
        s.inputGlide.setCurrent (gains[c].lane (0));
        s.wetGlide.setCurrent (gains[c].lane (1));
        s.dryGlide.setCurrent (gains[c].lane (2));
        s.preGainGlide.setCurrent (gains[c].lane (3));
    }
}

void DriveShaper::shapeSampleBySample (float* samples, int numHostSamples, int factor) noexcept
{
    const auto& host = hostConstants;
    auto& r = running;
    const auto m = numHostSamples * factor;

    // Sixteen (then four) running-rate samples at once, the host-sample constants spread over their
    // lanes; the registers side by side so that their chains of work overlap.
    auto& dc = dcBlockers[0];
    int i = 0;

    if (m >= 4)
    {
        DcRun dcRun (dc.R, dc.x1, dc.y1);

        auto run = [&] (auto countConstant)
        {
            constexpr int count = decltype (countConstant)::value;
            using Set = simd::Float4Set<count>;

            auto perLane = [factor, i] (const std::array<float, chunkSize>& values)
            {
                return Set::map ([&] (int k)
                {
                    const auto first = i + 4 * k;
                    return factor == 1 ? Float4::load (values.data() + first) : Float4::duplicateLow (Float4::load (values.data() + first / 2));
                });
            };

            const auto in = Set::load (samples + i);
            auto v = saturator.processThrice (Set::load (r.input.data() + i) * in);
            const auto on = perLane (host.curveOn) > Set::broadcast (0.5f);

            if (! Set::all (Set::invert (on))) // the curve somewhere
            {
                const CurveSettings<Set> curve { perLane (host.exponentPos), perLane (host.exponentNeg), perLane (host.invNormPos),
                                                 perLane (host.invNormNeg), perLane (host.blend) };
                v = Set::select (on, curveBlend (v, Set::load (r.preGain.data() + i), Set::load (r.output.data() + i), curve), v);
            }

            const auto w = v * Set::load (r.wet.data() + i);
            const auto d = Set::load (r.dry.data() + i);
            for (int k = 0; k < count; ++k)
                (d.v[k] * in.v[k] + dcRun.next (w.v[k])).store (samples + i + 4 * k);
        };

        for (; i + 16 <= m; i += 16)
            run (std::integral_constant<int, 4>());
        for (; i + 4 <= m; i += 4)
            run (std::integral_constant<int, 1>());

        dc.x1 = dcRun.lastIn();
        dc.y1 = dcRun.lastOut();
    }

    for (; i < m; ++i)
    {
        const auto k = (size_t) i;
        const auto j = (size_t) (i / factor);
        auto v = saturator.processThrice (r.input[k] * samples[i]);

        if (host.curveOn[j] != 0.0f)
            v = curveBlend (v, r.preGain[k], r.output[k],
                            CurveSettings<float> { host.exponentPos[j], host.exponentNeg[j], host.invNormPos[j], host.invNormNeg[j], host.blend[j] });

        samples[i] = r.dry[k] * samples[i] + dc.processSample (v * r.wet[k]);
    }
}

DriveShaper::CurveSpan DriveShaper::computeHostConstants (int numHostSamples, const float* drives) noexcept
{
    const auto n = numHostSamples;
    const auto shape = characterShapeFor (juce::jlimit (0.0f, 1.0f, character));
    auto& constants = hostConstants;

    // Without character the amount is 0 at every drive: no curve, so only the input gain moves.
    if (shape == 0.0f)
    {
        int j = 0;
        for (; j + 4 <= n; j += 4)
            FastMath::exp2 (Float4::load (drives + j) * 4.0f).store (constants.input.data() + j);
        for (; j < n; ++j)
            constants.input[(size_t) j] = FastMath::exp2 (drives[j] * 4.0f);

        std::fill (constants.amount.begin(), constants.amount.begin() + n, 0.0f);
        std::fill (constants.preGain.begin(), constants.preGain.begin() + n, 1.0f);
        std::fill (constants.blend.begin(), constants.blend.begin() + n, 0.0f);
        std::fill (constants.curveOn.begin(), constants.curveOn.begin() + n, 0.0f);
        return CurveSpan::none;
    }

    std::array<float*, HostConstant::count> host { constants.input.data(), constants.amount.data(), constants.preGain.data(),
                                                constants.exponentPos.data(), constants.exponentNeg.data(),
                                                constants.invNormPos.data(), constants.invNormNeg.data(), constants.blend.data(),
                                                constants.curveOn.data() };

    // Sixteen host samples at once where there are that many: the chain of powers and exponentials of
    // four of them overlaps with the others'.
    using Set = simd::Float4Set<4>;
    int j = 0;
    for (; j + 16 <= n; j += 16)
    {
        Set out[HostConstant::count];
        hostConstantsFor (Set::load (drives + j), shape, out);
        for (int c = 0; c < HostConstant::count; ++c)
            out[c].store (host[(size_t) c] + j);
    }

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

    const auto on = std::count (constants.curveOn.begin(), constants.curveOn.begin() + n, 1.0f);

    return on == n ? CurveSpan::all : (on == 0 ? CurveSpan::none : CurveSpan::some);
}

void DriveShaper::holdLastTargets (int numHostSamples, const float* drives) noexcept
{
    const auto last = (size_t) numHostSamples - 1;
    const auto g = drives[last];
    wetTarget = g;
    dryTarget = 1.0f - g;
    inputTarget = hostConstants.input[last];
    postTarget = 1.0f;
    amountRamp.setCurrentAndTargetValue (hostConstants.amount[last]);
}

void DriveShaper::processModulatedChunk (float* samples, int numHostSamples, int factor, const float* drives) noexcept
{
    // 1. Per host sample: the targets and the curve's constants.
    const auto curve = computeHostConstants (numHostSamples, drives);

    // 2. Per running-rate sample: the gains, the input gain, the saturator three times, the curve, the wet
    // gain, the DC blocker, plus the dry gain times the input.
    if (factor == 8)
    {
        shapeInRuns<8> (samples, numHostSamples, drives);
    }
    else if (factor == 4)
    {
        shapeInRuns<4> (samples, numHostSamples, drives);
    }
    else
    {
        glideSampleBySample<1> ({ this }, numHostSamples, factor, { drives }, { curve });
        shapeSampleBySample (samples, numHostSamples, factor);
    }

    // The targets stay where the last host sample set them.
    holdLastTargets (numHostSamples, drives);
}

void DriveShaper::processModulatedPair (DriveShaper& left, DriveShaper& right, float* leftSamples, float* rightSamples,
                                        int numHostSamples, int factor, const float* leftDrives, const float* rightDrives) noexcept
{
    factor = juce::jlimit (1, 8, factor);

    // At 4x and 8x each host sample's run already glides in closed form, in registers.
    if (factor >= 4)
    {
        left.processModulated (leftSamples, numHostSamples, factor, leftDrives);
        right.processModulated (rightSamples, numHostSamples, factor, rightDrives);
        return;
    }

    const auto hostPerChunk = chunkSize / factor;

    for (int j = 0; j < numHostSamples; j += hostPerChunk)
    {
        const auto n = std::min (hostPerChunk, numHostSamples - j);
        const auto leftCurve = left.computeHostConstants (n, leftDrives + j);

        // A modulation without stereo offset gives both channels the same drives: the same constants.
        const auto sameDrives = left.character == right.character && std::equal (leftDrives + j, leftDrives + j + n, rightDrives + j);
        if (sameDrives)
        {
            auto& from = left.hostConstants;
            auto& to = right.hostConstants;
            for (auto [source, destination] : { std::pair (&from.input, &to.input), std::pair (&from.amount, &to.amount),
                                                std::pair (&from.preGain, &to.preGain), std::pair (&from.exponentPos, &to.exponentPos),
                                                std::pair (&from.exponentNeg, &to.exponentNeg), std::pair (&from.invNormPos, &to.invNormPos),
                                                std::pair (&from.invNormNeg, &to.invNormNeg), std::pair (&from.blend, &to.blend),
                                                std::pair (&from.curveOn, &to.curveOn) })
                std::copy (source->begin(), source->begin() + n, destination->begin());
        }

        const std::array<CurveSpan, 2> curves { leftCurve, sameDrives ? leftCurve : right.computeHostConstants (n, rightDrives + j) };
        glideSampleBySample<2> ({ &left, &right }, n, factor, { leftDrives + j, rightDrives + j }, curves);
        left.shapeSampleBySample (leftSamples + j * factor, n, factor);
        right.shapeSampleBySample (rightSamples + j * factor, n, factor);
        left.holdLastTargets (n, leftDrives + j);
        right.holdLastTargets (n, rightDrives + j);
    }
}

} // namespace vm::Brolt2
