/*
 * Draws random values for a processor's parameters. Each draw is mapped into the id's stored
 * normalised sub-range, snapped for choice and bool parameters, and sent to the host.
 * randomiseParameters walks all parameters in two passes and skips the excluded ids.
 */
#include "ParameterRandomiser.h"

namespace vm::pluginCore
{

ParameterRandomiser::ParameterRandomiser (juce::AudioProcessor& p)
    : processor (p)
{
    random.setSeedRandomly();
}

void ParameterRandomiser::excludeParameter (const juce::String& parameterId)
{
    excludedIds.add (parameterId);
}

bool ParameterRandomiser::isExcluded (const juce::String& parameterId) const
{
    // The false argument makes the match case-sensitive.
    return excludedIds.contains (parameterId, false);
}

void ParameterRandomiser::setNormalisedRange (const juce::String& parameterId, float start, float end)
{
    // A range set before for the same id is replaced.
    normalisedRanges.insert_or_assign (parameterId, juce::NormalisableRange<float> (start, end));
}

juce::NormalisableRange<float> ParameterRandomiser::getNormalisedRange (const juce::String& parameterId) const
{
    const auto it = normalisedRanges.find (parameterId);
    if (it != normalisedRanges.end())
        return it->second;

    return { 0.0f, 1.0f };
}

void ParameterRandomiser::randomiseParameter (juce::AudioProcessorParameterWithID& parameter)
{
    const auto range = getNormalisedRange (parameter.getParameterID());

    // A draw that rounds to 1.0 must not reach the end of the range.
    const auto r = juce::jmin (random.nextFloat(), 0.9999999f);
    // Example: with range 0.2..0.6, a draw of 0.5 gives 0.4.
    auto value = range.convertFrom0to1 (r);

    // A choice or a switch takes one of its legal values, never a point between two of them.
    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&parameter))
        if (dynamic_cast<juce::AudioParameterChoice*> (ranged) != nullptr
            || dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
            value = ranged->convertTo0to1 (ranged->convertFrom0to1 (value));

    parameter.setValueNotifyingHost (value);
}

void ParameterRandomiser::randomiseParameters()
{
    // Meta parameters are set first, so a meta parameter that changes others cannot afterwards
    // overwrite their own draws.
    for (const auto metaPass : { true, false })
        for (auto* p : processor.getParameters())
            if (p->isMetaParameter() == metaPass)
                if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                    if (! isExcluded (withId->getParameterID()))
                        randomiseParameter (*withId);
}

} // namespace vm::pluginCore
