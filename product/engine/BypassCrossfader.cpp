/*
 * Mixes a stage's dry and processed signals through two linear gain ramps that always head for
 * opposite ends. prepare sizes the ramps and snaps them to the flag, setBypassed retargets them
 * only on a real change, and process mixes by the ramps while they move, else copies one side.
 */
#include "BypassCrossfader.h"

#include <cmath>

namespace vm::Brolt2
{

BypassCrossfader::BypassCrossfader()
{
    wetGain.setCurrentAndTargetValue (0.0f);
    dryGain.setCurrentAndTargetValue (1.0f);
}

void BypassCrossfader::prepare (double sampleRate, int, int)
{
    // The fade length in samples is floored; at 48 kHz it is 479, since 0.01f is just under 0.01.
    const auto steps = (int) std::floor (sampleRate * (double) 0.01f);
    // A negative rate gives zero steps, so the gains jump instead of ramping.
    wetGain.reset (juce::jmax (0, steps));
    dryGain.reset (juce::jmax (0, steps));

    // No fade follows a prepare: both gains jump to the flag's state.
    const auto isOff = bypassed.load();
    wetGain.setCurrentAndTargetValue (isOff ? 0.0f : 1.0f);
    dryGain.setCurrentAndTargetValue (isOff ? 1.0f : 0.0f);
}

void BypassCrossfader::setBypassed (bool shouldBeBypassed)
{
    // exchange returns the old flag, so setting the same value again does not restart a fade under
    // way.
    if (bypassed.exchange (shouldBeBypassed) != shouldBeBypassed)
        retarget();
}

void BypassCrossfader::retarget()
{
    const auto isOff = bypassed.load();
    wetGain.setTargetValue (isOff ? 0.0f : 1.0f);
    dryGain.setTargetValue (isOff ? 1.0f : 0.0f);
}

void BypassCrossfader::process (const juce::AudioBuffer<float>& dry,
                                const juce::AudioBuffer<float>& processed,
                                juce::AudioBuffer<float>& out)
{
    const auto numChannels = juce::jmin (out.getNumChannels(), dry.getNumChannels(), processed.getNumChannels());
    const auto numSamples = juce::jmin (out.getNumSamples(), dry.getNumSamples(), processed.getNumSamples());

    // Both ramps are reset and retargeted together, so the wet ramp alone tells whether a fade
    // runs.
    if (wetGain.isSmoothing())
    {
        // Every channel follows the same pair of ramps: each starts from a copy, and the ramps keep the
        // state the last channel leaves them in.
        auto wetRamp = wetGain;
        auto dryRamp = dryGain;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            // Each channel restarts from the stored ramps, so all channels get identical gains.
            wetRamp = wetGain;
            dryRamp = dryGain;

            const auto* d = dry.getReadPointer (ch);
            const auto* p = processed.getReadPointer (ch);
            auto* o = out.getWritePointer (ch);

            for (int i = 0; i < numSamples; ++i)
                o[i] = p[i] * wetRamp.getNextValue() + d[i] * dryRamp.getNextValue();
        }

        if (numChannels > 0)
        {
            wetGain = wetRamp;
            dryGain = dryRamp;
        }
        else
        {
            // With no channels the ramps still advance, keeping the fade on time.
            wetGain.skip (numSamples);
            dryGain.skip (numSamples);
        }

        return;
    }

    const auto& source = bypassed.load() ? dry : processed;

    // When the chosen side already is out, nothing needs copying.
    if (&source != &out)
        for (int ch = 0; ch < numChannels; ++ch)
            out.copyFrom (ch, 0, source, ch, 0, numSamples);
}

} // namespace vm::Brolt2
