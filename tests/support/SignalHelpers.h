#pragma once

// Signal helpers shared by the DSP tests: test signals, levels and spectra.

#include <JuceHeader.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace brolt2::test
{

inline std::vector<float> sine (double frequency, double sampleRate, int numSamples, float amplitude = 1.0f)
{
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
    return out;
}

/** Uniform noise in -amplitude..amplitude from a fixed seed. */
inline std::vector<float> noise (int numSamples, juce::int64 seed, float amplitude = 1.0f)
{
    juce::Random random (seed);
    std::vector<float> out ((size_t) numSamples);
    for (auto& x : out)
        x = amplitude * (2.0f * random.nextFloat() - 1.0f);
    return out;
}

inline double rms (const float* data, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) data[i] * data[i];
    return numSamples > 0 ? std::sqrt (sum / numSamples) : 0.0;
}

inline double toDecibels (double gain) { return 20.0 * std::log10 (juce::jmax (gain, 1.0e-30)); }

/** Power spectrum (|X|^2 per bin, 0..N/2) of a Hann-windowed block; N is a power of two. */
inline std::vector<double> powerSpectrum (const float* data, int order)
{
    const int n = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> work ((size_t) (2 * n), 0.0f);

    for (int i = 0; i < n; ++i)
        work[(size_t) i] = data[i] * (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / n));

    fft.performFrequencyOnlyForwardTransform (work.data(), true);

    std::vector<double> power ((size_t) (n / 2 + 1));
    for (int i = 0; i <= n / 2; ++i)
        power[(size_t) i] = (double) work[(size_t) i] * work[(size_t) i];
    return power;
}

/** The complex amplitude of one frequency over samples [start, start + length) (a single DFT bin). */
inline std::complex<double> toneAmplitude (const std::vector<float>& s, double frequency, double sampleRate,
                                           size_t start, size_t length)
{
    std::complex<double> sum {};
    for (size_t i = start; i < start + length; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * frequency * (double) i / sampleRate;
        sum += (double) s[i] * std::complex<double> (std::cos (phase), -std::sin (phase));
    }
    return 2.0 * sum / (double) length;
}

/** Gain of a per-sample process at one frequency, measured with a sine after a settling time. */
inline double measureGain (const std::function<float (float)>& process, double frequency, double sampleRate,
                           float amplitude = 1.0e-3f, double settleSeconds = 0.5, double measureSeconds = 0.5)
{
    const auto settle = (size_t) (settleSeconds * sampleRate);
    // A whole number of cycles keeps the single-bin measurement free of leakage.
    const auto cycles = std::max (1.0, std::round (measureSeconds * frequency));
    const auto length = (size_t) std::round (cycles * sampleRate / frequency);
    const auto in = sine (frequency, sampleRate, (int) (settle + length), amplitude);

    std::vector<float> out (in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = process (in[i]);

    return std::abs (toneAmplitude (out, frequency, sampleRate, settle, length))
         / std::abs (toneAmplitude (in, frequency, sampleRate, settle, length));
}

} // namespace brolt2::test
