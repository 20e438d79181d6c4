#include "DriveShaper.h"

#include "framework/compat/JuceCompat.h"

#include <cmath>

namespace vm::Brolt2
{

namespace
{
    bool isZero (float x) noexcept { return vm::compat::approximatelyEqual (x, 0.0f); }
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

    auto& dc = dcBlockers[0];
    for (int i = 0; i < numSamples; ++i)
        wet[i] = dc.processSample (wet[i]);

    mixWetPath (samples, wet, numSamples);
}

void DriveShaper::processPair (DriveShaper& left, DriveShaper& right, float* leftSamples, float* rightSamples, int numSamples)
{
    if (numSamples <= 0)
        return;

    auto* wetLeft = left.shapeWetPath (leftSamples, numSamples);
    auto* wetRight = right.shapeWetPath (rightSamples, numSamples);

    // The DC blockers are recursive: both channels' run side by side, so that each waits less on itself.
    auto dcLeft = left.dcBlockers[0], dcRight = right.dcBlockers[0];
    for (int i = 0; i < numSamples; ++i)
    {
        wetLeft[i] = dcLeft.processSample (wetLeft[i]);
        wetRight[i] = dcRight.processSample (wetRight[i]);
    }
    left.dcBlockers[0] = dcLeft;
    right.dcBlockers[0] = dcRight;

    left.mixWetPath (leftSamples, wetLeft, numSamples);
    right.mixWetPath (rightSamples, wetRight, numSamples);
}

//==============================================================================
void DriveShaper::setSampleTargets (float g) noexcept
{
    wetTarget = g;
    dryTarget = 1.0f - g;
    inputTarget = inputGainFor (g);
    postTarget = 1.0f;
    updateAmount (true);
}

float DriveShaper::processModulatedSample (float x) noexcept
{
    const auto gi = inputGlide.nextValue (inputTarget);
    auto v = saturator.processSample (saturator.processSample (saturator.processSample (gi * x)));

    const auto a = amountRamp.getNextValue();
    if (! isZero (a))
    {
        updateCurve (a);
        const auto p = preGainGlide.nextValue (curvePreGainTarget);
        const auto curve = curveValue (p * v);
        const auto b = outputGlide.nextValue (curveOutputTarget);
        v = v + (curve * b - v) * juce::jlimit (0.0f, 1.0f, a / 0.1f);
    }

    const auto w = v * postGlide.nextValue (postTarget) * wetGlide.nextValue (wetTarget);
    const auto y = dcBlockers[0].processSample (w);
    return dryGlide.nextValue (dryTarget) * x + y;
}

void DriveShaper::processModulatedRun (float* samples, int numSamples) noexcept
{
    // setSampleTargets() snaps the amount, so it holds still over the run; a ramp still under way (a
    // character change without new targets) takes the per-sample form.
    if (amountRamp.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = processModulatedSample (samples[i]);
        return;
    }

    const auto a = amountRamp.getTargetValue();
    auto& dc = dcBlockers[0];

    if (isZero (a))
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = samples[i];
            const auto gi = inputGlide.nextValue (inputTarget);
            const auto v = saturator.processSample (saturator.processSample (saturator.processSample (gi * x)));
            const auto w = v * postGlide.nextValue (postTarget) * wetGlide.nextValue (wetTarget);
            const auto y = dc.processSample (w);
            samples[i] = dryGlide.nextValue (dryTarget) * x + y;
        }
        return;
    }

    updateCurve (a);
    const auto blend = juce::jlimit (0.0f, 1.0f, a / 0.1f);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        const auto gi = inputGlide.nextValue (inputTarget);
        auto v = saturator.processSample (saturator.processSample (saturator.processSample (gi * x)));

        const auto p = preGainGlide.nextValue (curvePreGainTarget);
        const auto curve = curveValue (p * v);
        const auto b = outputGlide.nextValue (curveOutputTarget);
        v = v + (curve * b - v) * blend;

        const auto w = v * postGlide.nextValue (postTarget) * wetGlide.nextValue (wetTarget);
        const auto y = dc.processSample (w);
        samples[i] = dryGlide.nextValue (dryTarget) * x + y;
    }
}

} // namespace vm::Brolt2
