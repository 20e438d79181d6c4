#include "BroltProBandPassFilter.h"

#include "framework/compat/JuceCompat.h"

#include <cmath>
#include <limits>

namespace vm::Brolt2
{

BroltProBandPassFilter::BroltProBandPassFilter()
{
    filter.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
}

void BroltProBandPassFilter::reset()
{
    filter.reset();
}

void BroltProBandPassFilter::prepare (float newSampleRate, int maxBlockSize)
{
    if (! (newSampleRate > 0.0f))
        return;

    filter.prepare ({ (double) newSampleRate, (juce::uint32) juce::jmax (maxBlockSize, 1), 1 });

    if (! vm::compat::approximatelyEqual ((double) newSampleRate, sampleRate))
    {
        sampleRate = (double) newSampleRate;
        dirty = true;
    }
}

void BroltProBandPassFilter::setCutoff (float hz, bool force)
{
    if (force || ! vm::compat::approximatelyEqual (hz, requestedCutoff))
    {
        requestedCutoff = hz;
        dirty = true;
    }
}

void BroltProBandPassFilter::setResonance (float amount)
{
    const auto newQ = 24.6f * amount + 0.4f;

    if (! vm::compat::approximatelyEqual (newQ, q))
    {
        q = newQ;
        dirty = true;
    }
}

void BroltProBandPassFilter::updateIfDirty() noexcept
{
    if (! dirty)
        return;

    // Towards half the sample rate g = tan (pi fc / fs) grows without bound and the single-precision
    // state-variable update loses its stability (within one float step of fs / 2 it diverges to
    // infinity from noise input); at 0.499 fs, g is about 318 and the filter stays well behaved.
    const auto rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const auto highest = (float) (maxCutoffRatio * rate);
    const auto usable = juce::jlimit (std::numeric_limits<float>::min(), highest,
                                      std::isfinite (requestedCutoff) ? requestedCutoff : highest);

    filter.setCutoffFrequency (usable);
    filter.setResonance (juce::jmax (q, 0.4f));
    dirty = false;
}

float BroltProBandPassFilter::processSample (float x)
{
    updateIfDirty();
    return filter.processSample (0, saturator.processSample (x));
}

void BroltProBandPassFilter::process (float* samples, int numSamples)
{
    updateIfDirty();
    saturator.process (samples, numSamples);

    for (int i = 0; i < numSamples; ++i)
        samples[i] = filter.processSample (0, samples[i]);
}

} // namespace vm::Brolt2
