/*
 * Oversamples stereo audio by 2, 4 or 8 in one to three stages of half-band polyphase all-pass
 * filters, packing both channels and both polyphase branches into one four-lane register.
 * processSamplesUp runs each stage's up chain, doubling the length into that stage's buffer, and
 * returns a view of the last buffer. processSamplesDown walks the stages in reverse, each down
 * chain halving the length into the previous stage's buffer and the first stage into the caller's
 * block. A first-order Thiran all-pass then adds the fraction of a sample that makes the total
 * latency whole. initProcessing must size the buffers for the largest block before either
 * direction runs, and a mono block's missing channel is read from and written to the spare silence
 * buffer.
 */
#include "StereoOversampler.h"

#include <cmath>

namespace vm::Brolt2
{

namespace
{
    using simd::Float4;

    /** A chain of S sections held in registers for a block (S fixed at compile time). */
    template <int S>
    struct FixedCascade
    {
        // Copies of the chain's coefficients and states, kept local for one block. storeState
        // writes the states back.
        Float4 alpha[(size_t) S], state[(size_t) S];

        FixedCascade (const std::vector<Float4>& a, const std::vector<Float4>& s) noexcept
        {
            for (int k = 0; k < S; ++k)
            {
                alpha[k] = a[(size_t) k];
                state[k] = s[(size_t) k];
            }
        }

        void storeState (std::vector<Float4>& s) const noexcept
        {
            for (int k = 0; k < S; ++k)
                s[(size_t) k] = state[k];
        }

        Float4 run (Float4 x) noexcept
        {
            // Each section is a first-order all-pass, y = a x + s and s' = x - a y. Lanes 0 and 1
            // carry the even phase's coefficient and lanes 2 and 3 the odd phase's, so one pass
            // runs both branches for both channels.
            for (int k = 0; k < S; ++k)
            {
                const auto y = alpha[k] * x + state[k];
                state[k] = x - alpha[k] * y;
                x = y;
            }
            return x;
        }
    };

    /** The same for a chain longer than any the filter design gives here. */
    struct AnyCascade
    {
        // The states are updated in place through the reference, so storeState has nothing to do.
        const std::vector<Float4>& alpha;
        std::vector<Float4>& state;

        AnyCascade (const std::vector<Float4>& a, std::vector<Float4>& s) noexcept : alpha (a), state (s) {}
        void storeState (std::vector<Float4>&) const noexcept {}

        Float4 run (Float4 x) noexcept
        {
            for (size_t k = 0; k < alpha.size(); ++k)
            {
                const auto y = alpha[k] * x + state[k];
                state[k] = x - alpha[k] * y;
                x = y;
            }
            return x;
        }
    };

    // Each host sample feeds both phases of both channels: [L, R, L, R]; the result's lanes are the even
    // and odd output samples [even L, even R, odd L, odd R].
    template <typename Cascade>
    void upsampleWith (Cascade cascade, std::vector<Float4>& state,
                       const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
    {
        int i = 0;

        // Four host samples per pass. Each of the four cascade calls takes one host sample as [L,
        // R, L, R], and the stores put even then odd outputs of samples i to i + 3 into 2 * i
        // onward.
        for (; i + 4 <= n; i += 4)
        {
            const auto l = Float4::load (inL + i), r = Float4::load (inR + i);
            const auto low = Float4::interleaveLow (l, r), high = Float4::interleaveHigh (l, r);
            const auto y0 = cascade.run (Float4::lowerHalves (low, low));
            const auto y1 = cascade.run (Float4::upperPair (low));
            const auto y2 = cascade.run (Float4::lowerHalves (high, high));
            const auto y3 = cascade.run (Float4::upperPair (high));

            Float4::evenLanes (y0, y1).store (outL + 2 * i);
            Float4::evenLanes (y2, y3).store (outL + 2 * i + 4);
            Float4::oddLanes (y0, y1).store (outR + 2 * i);
            Float4::oddLanes (y2, y3).store (outR + 2 * i + 4);
        }

        // The remaining zero to three samples go one at a time, in the same lane order.
        for (; i < n; ++i)
        {
            const auto y = cascade.run (Float4::make (inL[i], inR[i], inL[i], inR[i]));
            outL[2 * i] = y.lane (0);
            outR[2 * i] = y.lane (1);
            outL[2 * i + 1] = y.lane (2);
            outR[2 * i + 1] = y.lane (3);
        }

        // FixedCascade changed only its own copies, so the states must be written back here or the
        // next block would restart from old states.
        cascade.storeState (state);
    }

    // Each output sample takes an even and an odd sample of both channels, [even L, even R, odd L, odd R];
    // the output is half the sum of the even phase and the odd phase of the sample before.
    template <typename Cascade>
    void downsampleWith (Cascade cascade, std::vector<Float4>& state, Float4& delay,
                         const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
    {
        // Lanes 2 and 3 of the saved register are the odd phase of the last sample of the previous
        // block. This carries the odd branch's one-sample delay across blocks.
        auto previous = delay;
        const auto half = Float4::broadcast (0.5f);
        int j = 0;

        // Each pass takes eight oversampled samples per channel and writes four output samples.
        for (; j + 4 <= n; j += 4)
        {
            const auto l0 = Float4::load (inL + 2 * j), l1 = Float4::load (inL + 2 * j + 4);
            const auto r0 = Float4::load (inR + 2 * j), r1 = Float4::load (inR + 2 * j + 4);

            const auto y0 = cascade.run (Float4::interleaveLow (l0, r0));
            // Example: an even output of 0.4 and a previous odd output of 0.2 give (0.2 + 0.4) *
            // 0.5 = 0.3. Only lanes 0 and 1 of each result are kept.
            const auto o0 = (Float4::upperPair (previous) + y0) * half;
            const auto y1 = cascade.run (Float4::interleaveHigh (l0, r0));
            const auto o1 = (Float4::upperPair (y0) + y1) * half;
            const auto y2 = cascade.run (Float4::interleaveLow (l1, r1));
            const auto o2 = (Float4::upperPair (y1) + y2) * half;
            const auto y3 = cascade.run (Float4::interleaveHigh (l1, r1));
            const auto o3 = (Float4::upperPair (y2) + y3) * half;
            previous = y3;

            const auto a = Float4::lowerHalves (o0, o1), b = Float4::lowerHalves (o2, o3);
            Float4::evenLanes (a, b).store (outL + j);
            Float4::oddLanes (a, b).store (outR + j);
        }

        for (; j < n; ++j)
        {
            const auto y = cascade.run (Float4::make (inL[2 * j], inR[2 * j], inL[2 * j + 1], inR[2 * j + 1]));
            const auto o = (Float4::upperPair (previous) + y) * half;
            previous = y;
            outL[j] = o.lane (0);
            outR[j] = o.lane (1);
        }

        // The last result is saved so the next block's first sample pairs with it.
        delay = previous;
        cascade.storeState (state);
    }

    // The toolkit's stage keeps the all-pass coefficient of each section of the even phase, then of the odd
    // phase after its leading delay.
    juce::Array<float> polyphaseCoefficients (float transitionWidth, float stopbandDecibels)
    {
        auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth,
                                                                                                          stopbandDecibels);
        juce::Array<float> coefficients;

        for (int i = 0; i < structure.directPath.size(); ++i)
            coefficients.add (structure.directPath.getObjectPointer (i)->coefficients[0]);

        for (int i = 1; i < structure.delayedPath.size(); ++i)
            coefficients.add (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

        return coefficients;
    }
}

//==============================================================================
void StereoOversampler::Chain::setCoefficients (const juce::Array<float>& coefficients)
{
    // The first ceil(n / 2) coefficients are the even phase's sections, the rest the odd phase's.
    const auto total = coefficients.size();
    // Example: 5 coefficients give 2 odd and 3 even sections. Section 0 has lanes [c0, c0, c3,
    // c3], section 1 has [c1, c1, c4, c4], and section 2 has [c2, c2, 1, 1].
    const auto odd = total / 2;
    const auto even = total - odd;

    alpha.clear();

    for (int k = 0; k < even; ++k)
    {
        // alpha 1 with a zero state passes its input through exactly and its state stays zero.
        const auto a = coefficients[k];
        const auto b = k < odd ? coefficients[even + k] : 1.0f;
        alpha.push_back (Float4::make (a, a, b, b));
    }

    // Setting coefficients always clears every state to zero.
    state.assign (alpha.size(), Float4::broadcast (0.0f));
}

void StereoOversampler::Chain::flushTinyStates() noexcept
{
    const auto upper = Float4::broadcast (1.0e-8f), lower = Float4::broadcast (-1.0e-8f);

    // A lane is kept only if it lies outside ±1e-8; the AND with the comparison mask zeroes the
    // rest. Example: 5e-9 becomes 0 while 2e-8 stays. A NaN state fails both comparisons and also
    // becomes 0. This runs once per block, not once per sample.
    for (auto& s : state)
        s = s & ((s < lower) | (s > upper));
}

//==============================================================================
StereoOversampler::StereoOversampler (int factorExponent)
{
    // The exponent is clamped to 1..3, so the oversampling factor is 2, 4 or 8.
    const auto numStages = juce::jlimit (1, 3, factorExponent);
    stages.resize ((size_t) numStages);

    // Normal quality: the first stage has the narrow transitions, each later one 8 dB less rejection.
    for (int n = 0; n < numStages; ++n)
    {
        // Up stages get widths 0.06, 0.12, 0.12 at -70, -62, -54 dB. Down stages get widths 0.075,
        // 0.15, 0.15 at -60, -52, -44 dB.
        const auto firstStage = n == 0 ? 0.5f : 1.0f;
        stages[(size_t) n].up.setCoefficients (polyphaseCoefficients (0.12f * firstStage, -70.0f + 8.0f * (float) n));
        stages[(size_t) n].down.setCoefficients (polyphaseCoefficients (0.15f * firstStage, -60.0f + 8.0f * (float) n));
    }

    // The toolkit object, of the same factor and filter type, is built only to read its latency.
    // That latency is taken as the stages' latency.
    const juce::dsp::Oversampling<float> reference (2, (size_t) numStages,
                                                    juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                    false, false);
    const auto stagesLatency = reference.getLatencyInSamples();

    // The delay that makes the latency whole, kept within 0.618..1.618 samples where the Thiran all-pass
    // stays accurate; it then reads the current and the previous input only.
    fractionalDelay = 1.0f - (stagesLatency - std::floor (stagesLatency));

    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < 0.618f)
        fractionalDelay += 1.0f;

    latency = stagesLatency + fractionalDelay;

    auto whole = (int) std::floor (fractionalDelay);
    auto fraction = fractionalDelay - (float) whole;

    // Example: 1.5 splits into whole 1 and fraction 0.5. Because 0.5 is below 0.618, the whole
    // sample moves into the fraction, giving 1.5 and 0. The assertion checks that no whole-sample
    // delay is left for the Thiran stage.
    if (fraction < 0.618f && whole >= 1)
    {
        ++fraction;
        --whole;
    }

    jassert (whole == 0);
    // Example: a fraction of 1.5 gives (1 - 1.5) / 2.5 = -0.2, and 0.7 gives 0.3 / 1.7 ≈ 0.176.
    // With a fractional delay of 0 the coefficient is 1, but the all-pass is then skipped.
    thiranAlpha = (1.0f - fraction) / (1.0f + fraction);
}

int StereoOversampler::getNumSections (size_t stage, bool up) const noexcept
{
    // A stage index past the end gives 0 sections, not an out-of-range read.
    if (stage >= stages.size())
        return 0;

    return (int) (up ? stages[stage].up.alpha.size() : stages[stage].down.alpha.size());
}

void StereoOversampler::initProcessing (size_t maxSamples)
{
    // A maximum of 0 is treated as 1. Each stage's buffer holds twice the stage before: for 512
    // samples and three stages, that is 1024, 2048 and 4096.
    auto samples = (int) juce::jmax ((size_t) 1, maxSamples);

    for (auto& stage : stages)
    {
        samples *= 2;
        stage.buffer.setSize (2, samples, false, false, true);
    }

    // The spare right channel for mono blocks must hold the largest block, and the assertions in
    // both process calls check against its size.
    silence.assign (juce::jmax ((size_t) 1, maxSamples), 0.0f);
    reset();
}

// Clears all filter, delay and Thiran memory and the stage buffers; coefficients and buffer sizes
// are kept.
void StereoOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        for (auto* chain : { &stage.up, &stage.down })
            std::fill (chain->state.begin(), chain->state.end(), Float4::broadcast (0.0f));

        stage.downDelay = Float4::broadcast (0.0f);
        stage.buffer.clear();
    }

    thiranInput = thiranOutput = Float4::broadcast (0.0f);
}

//==============================================================================
void StereoOversampler::upsample (Chain& chain, const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    // One to six sections get a cascade whose length is fixed at compile time, held in local
    // arrays. Longer chains work on the vectors directly.
    switch (chain.alpha.size())
    {
        case 1: upsampleWith (FixedCascade<1> (chain.alpha, chain.state), chain.state, inL, inR, outL, outR, n); break;
        case 2: upsampleWith (FixedCascade<2> (chain.alpha, chain.state), chain.state, inL, inR, outL, outR, n); break;
        case 3: upsampleWith (FixedCascade<3> (chain.alpha, chain.state), chain.state, inL, inR, outL, outR, n); break;
        case 4: upsampleWith (FixedCascade<4> (chain.alpha, chain.state), chain.state, inL, inR, outL, outR, n); break;
        case 5: upsampleWith (FixedCascade<5> (chain.alpha, chain.state), chain.state, inL, inR, outL, outR, n); break;
        case 6: upsampleWith (FixedCascade<6> (chain.alpha, chain.state), chain.state, inL, inR, outL, outR, n); break;
        default: upsampleWith (AnyCascade (chain.alpha, chain.state), chain.state, inL, inR, outL, outR, n); break;
    }

    chain.flushTinyStates();
}

void StereoOversampler::downsample (Chain& chain, Float4& delay, const float* inL, const float* inR,
                                    float* outL, float* outR, int n) noexcept
{
    switch (chain.alpha.size())
    {
        case 1: downsampleWith (FixedCascade<1> (chain.alpha, chain.state), chain.state, delay, inL, inR, outL, outR, n); break;
        case 2: downsampleWith (FixedCascade<2> (chain.alpha, chain.state), chain.state, delay, inL, inR, outL, outR, n); break;
        case 3: downsampleWith (FixedCascade<3> (chain.alpha, chain.state), chain.state, delay, inL, inR, outL, outR, n); break;
        case 4: downsampleWith (FixedCascade<4> (chain.alpha, chain.state), chain.state, delay, inL, inR, outL, outR, n); break;
        case 5: downsampleWith (FixedCascade<5> (chain.alpha, chain.state), chain.state, delay, inL, inR, outL, outR, n); break;
        case 6: downsampleWith (FixedCascade<6> (chain.alpha, chain.state), chain.state, delay, inL, inR, outL, outR, n); break;
        default: downsampleWith (AnyCascade (chain.alpha, chain.state), chain.state, delay, inL, inR, outL, outR, n); break;
    }

    chain.flushTinyStates();
}

juce::dsp::AudioBlock<float> StereoOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    auto n = (int) input.getNumSamples();
    jassert (input.getNumChannels() > 0 && (size_t) n <= silence.size());

    const float* inL = input.getChannelPointer (0);
    // A mono block's right channel is read from the silence buffer, so both lanes always carry
    // finite data.
    const float* inR = input.getNumChannels() > 1 ? input.getChannelPointer (1) : silence.data();

    for (auto& stage : stages)
    {
        auto* outL = stage.buffer.getWritePointer (0);
        auto* outR = stage.buffer.getWritePointer (1);
        upsample (stage.up, inL, inR, outL, outR, n);
        inL = outL;
        inR = outR;
        // After three stages a 256-sample block has become 2048 samples. The returned view always
        // has two channels, even for mono input.
        n *= 2;
    }

    return juce::dsp::AudioBlock<float> (stages.back().buffer).getSubBlock (0, (size_t) n);
}

void StereoOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    const auto n = (int) output.getNumSamples();
    jassert (output.getNumChannels() > 0 && (size_t) n <= silence.size());

    // Later stages write into the buffer of the stage before; the first into the output (a mono block's
    // second channel into the spare buffer).
    for (auto index = stages.size(); index-- > 0;)
    {
        auto& stage = stages[index];
        // Stage index writes n times 2 to the power of index samples. Example: with n = 256 and
        // three stages, stage 2 writes 1024 into stage 1's buffer, stage 1 writes 512 into stage
        // 0's, and stage 0 writes 256 into the output. The reverse order is needed because each
        // stage reads the buffer that the later stage just wrote.
        const auto outSamples = n << index;
        float* outL;
        float* outR;

        if (index > 0)
        {
            outL = stages[index - 1].buffer.getWritePointer (0);
            outR = stages[index - 1].buffer.getWritePointer (1);
        }
        else
        {
            outL = output.getChannelPointer (0);
            outR = output.getNumChannels() > 1 ? output.getChannelPointer (1) : silence.data();
        }

        downsample (stage.down, stage.downDelay, stage.buffer.getReadPointer (0), stage.buffer.getReadPointer (1),
                    outL, outR, outSamples);
    }

    // A fractional delay of 0 means the stages' latency is already whole, so the all-pass is
    // skipped.
    if (fractionalDelay > 0.0f)
        applyFractionalDelay (output.getChannelPointer (0),
                              output.getNumChannels() > 1 ? output.getChannelPointer (1) : silence.data(), n);

    // A mono block's second channel is thrown away; its buffer is silence again for the next block.
    if (output.getNumChannels() == 1)
        std::fill (silence.begin(), silence.end(), 0.0f);
}

void StereoOversampler::applyFractionalDelay (float* left, float* right, int n) noexcept
{
    // First-order Thiran all-pass: y[i] = x[i - 1] + alpha (x[i] - y[i - 1]), lanes [L, R, -, -].
    const auto alpha = Float4::broadcast (thiranAlpha);
    // Previous input and output carry over between blocks; lanes 2 and 3 stay 0.
    auto previousInput = thiranInput, previousOutput = thiranOutput;

    for (int i = 0; i < n; ++i)
    {
        const auto x = Float4::make (left[i], right[i], 0.0f, 0.0f);
        // Example with a coefficient of -0.2 and an impulse: the first output is 0 + -0.2 * (1 -
        // 0) = -0.2, and the next is 1 + -0.2 * (0 + 0.2) = 0.96.
        const auto y = previousInput + alpha * (x - previousOutput);
        previousInput = x;
        previousOutput = y;
        left[i] = y.lane (0);
        right[i] = y.lane (1);
    }

    thiranInput = previousInput;
    thiranOutput = previousOutput;
}

} // namespace vm::Brolt2
