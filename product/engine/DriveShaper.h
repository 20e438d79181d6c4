#pragma once

#include "FastTanhSaturator.h"
#include "GainGlide.h"

#include <array>
#include <limits>

namespace vm::Brolt2
{

/** The drive of one channel: input gain 16^d, the saturator twice (three times per sample when modulated),
    a character curve blended in by the character amount, a 3 Hz DC blocker, and a dry/wet blend of
    (1 - d) dry plus d wet. All gains glide over 256 samples, so drive changes never click.

    prepare() takes the host rate even when the shaper runs inside an oversampler, so there the DC corner
    and the amount ramp scale with the factor. Valid input: any finite samples. Audio thread, apart from
    prepare(); process() allocates only when a block is longer than any before, processModulated() never.

    Speed: the work runs four samples at a time. The DC blocker's recursion is summed four samples at a
    time too (a prefix sum in the register's lanes), the character curve takes its exponential from
    FastMath, and under modulation the per-host-sample constants (powers, exponentials) come from FastMath
    and each run of equal targets glides in closed form at factors 4 and 8, gain = target + (start - target)
    (255/256)^k. Each differs from the sample-by-sample form by rounding alone (below -100 dB of the output).
    At factors 1 and 2 the glides step per sample, one register per channel holding its input, wet, dry and
    curve pre-gain glides (the same to the bit); the pair form steps both channels' registers side by side
    and, where the two channels have the same drives, works the per-host-sample constants out once. */
class DriveShaper
{
public:
    DriveShaper();

    //==============================================================================
    void prepare (double sampleRate, int blockSize);
    void reset() noexcept;

    /** Sets the drive 0..1: wet d, dry 1 - d, input 16^d. Without snap nothing happens when d is already
        the target; the glides then move towards the new targets. */
    void setDrive (float d, bool snap);

    /** Sets the character 0..1; the curve amount follows through its 10 ms ramp. */
    void setCharacter (float c);

    /** Recomputes the curve amount from the drive and the character. */
    void updateAmount (bool snap);

    /** Recomputes the curve's exponents, normalisers and gain targets for amount a. */
    void updateCurve (float a) noexcept;

    /** Block form, in place, m samples at the running rate. */
    void process (float* samples, int numSamples);

    /** The block form of two shapers (left and right channel) at once, the same as process() on each. */
    static void processPair (DriveShaper& left, DriveShaper& right, float* leftSamples, float* rightSamples, int numSamples);

    /** Modulated form, in place: numHostSamples host samples of factor running-rate samples each, host
        sample j with the drive drives[j] (wet g, dry 1 - g, input 16^g, the curve amount snapped to g),
        each running-rate sample through the input gain, the saturator three times, the curve, the wet
        gain, the DC blocker, plus the dry gain times the input. */
    void processModulated (float* samples, int numHostSamples, int factor, const float* drives) noexcept;

    /** The modulated form of two shapers (left and right channel) at once, the same as processModulated()
        on each (factor 1, 2, 4 or 8): at factors 1 and 2 their gain glides step side by side, so the two
        chains overlap, and channels with the same drives and character share the host-sample constants. */
    static void processModulatedPair (DriveShaper& left, DriveShaper& right, float* leftSamples, float* rightSamples,
                                      int numHostSamples, int factor, const float* leftDrives, const float* rightDrives) noexcept;

    //==============================================================================
    float getWetTarget() const noexcept    { return wetTarget; }
    float getCharacter() const noexcept    { return character; }
    float getAmountTarget() const noexcept { return amountRamp.getTargetValue(); }
    float getDcCoefficient() const noexcept { return dcBlockers[0].R; }

private:
    struct DcBlocker
    {
        double rate = 0.0;
        double corner = 3.0;
        float x1 = 0.0f, y1 = 0.0f;
        float R = 0.0f;

        float processSample (float x) noexcept
        {
            const auto y = x - x1 + R * y1;
            x1 = x;
            y1 = y;
            return y;
        }

        /** y[n] = x[n] - x[n - 1] + R y[n - 1] over a run, in place. */
        void process (float* samples, int numSamples) noexcept;
    };

    /** Block form steps 1 to 6 (the wet path up to the DC blocker) into the internal buffer, which is
        returned; mixWetPath() then blends it with the dry samples. */
    float* shapeWetPath (const float* samples, int numSamples);
    void mixWetPath (float* samples, float* wet, int numSamples) noexcept;

    void processCurve (int numSamples) noexcept;
    float curveValue (float u) const noexcept;

    /** pow (16, d), pow (wet, 0.8) and pow (character, 0.85), recomputed only when their argument changes. */
    float inputGainFor (float d) noexcept;
    float wetShapeFor (float wet) noexcept;
    float characterShapeFor (float c) noexcept;

    /** The modulated form over one chunk of at most chunkSize running-rate samples. */
    void processModulatedChunk (float* samples, int numHostSamples, int factor, const float* drives) noexcept;

    /** The chunk's per-host-sample targets and curve constants (step 1 of the modulated form); returns
        whether the curve is on at all of them, at none, or at some. */
    enum class CurveSpan { none, all, some };
    CurveSpan computeHostConstants (int numHostSamples, const float* drives) noexcept;

    /** The targets the last host sample of a chunk leaves behind. */
    void holdLastTargets (int numHostSamples, const float* drives) noexcept;

    /** Its running-rate work at factor 4 or 8: each host sample's run glides in closed form, in registers. */
    template <int factor>
    void shapeInRuns (float* samples, int numHostSamples, const float* drives) noexcept;

    /** Its running-rate work at factor 1 or 2: the glides sample by sample (glideSampleBySample), then four
        samples at once. */
    void shapeSampleBySample (float* samples, int numHostSamples, int factor) noexcept;

    /** The running-rate gains at factor 1 or 2 of one shaper or two (left and right), into their running
        arrays. Where the curve is on everywhere or nowhere, each shaper's input, wet, dry and curve
        pre-gain glides share one register, lane by lane the same operations as GainGlide::nextValue(),
        so the result is the same to the bit; otherwise they step one by one. */
    template <size_t channels>
    static void glideSampleBySample (const std::array<DriveShaper*, channels>& shapers, int numHostSamples, int factor,
                                     const std::array<const float*, channels>& drives,
                                     const std::array<CurveSpan, channels>& curves) noexcept;

    /** The per-sample glides one by one (where the curve is on at some host samples only). */
    void glideOneByOne (int numHostSamples, int factor, const float* drives) noexcept;

    std::array<DcBlocker, 2> dcBlockers;
    FastTanhSaturator saturator { 1.0e-5f };
    float curvePos = 2.0f, curveNeg = 2.0f;
    float normPos = 1.0f, normNeg = 1.0f;
    float invNormPos = 1.0f, invNormNeg = 1.0f;
    GainGlide inputGlide, dryGlide, wetGlide, postGlide, preGainGlide, outputGlide;
    juce::AudioBuffer<float> internal;
    int internalCapacity = 0;
    float wetTarget = 0.0f;
    float dryTarget = 1.0f;
    float inputTarget = 1.0f;
    float postTarget = 1.0f;
    float character = -1.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> amountRamp;
    float curvePreGainTarget = 1.0f;
    float curveOutputTarget = 0.625f;
    float curveAmount = -1.0f; // the amount the curve constants were last computed for

    // Arguments (NaN: none yet) and results of the cached powers above.
    float inputGainArgument = std::numeric_limits<float>::quiet_NaN(), inputGain = 1.0f;
    float wetShapeArgument = std::numeric_limits<float>::quiet_NaN(), wetShape = 0.0f;
    float characterShapeArgument = std::numeric_limits<float>::quiet_NaN(), characterShape = 0.0f;

    //==============================================================================
    // Working storage of the curve and the modulated form, a chunk at a time.
    static constexpr int chunkSize = 256;

    struct HostSampleConstants
    {
        std::array<float, chunkSize> input {}, amount {}, preGain {}, exponentPos {}, exponentNeg {}, invNormPos {}, invNormNeg {}, blend {};
        std::array<float, chunkSize> curveOn {}; // 1 where the amount is not 0
    };

    struct RunningSampleArrays
    {
        std::array<float, chunkSize> input {}, preGain {}, output {}, wet {}, dry {};
    };

    HostSampleConstants hostConstants;
    RunningSampleArrays running;

    JUCE_LEAK_DETECTOR (DriveShaper)
};

} // namespace vm::Brolt2
