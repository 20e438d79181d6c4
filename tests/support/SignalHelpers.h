#pragma once

// Signal helpers shared by the DSP tests: test signals, levels and spectra.

#include <JuceHeader.h>

#include <cmath>
#include <complex>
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

} // namespace brolt2::test
