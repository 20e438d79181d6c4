#pragma once

#include <JuceHeader.h>

#include <map>

namespace vm::pluginCore
{

/** Gives parameters new random values in one action: every parameter but the excluded ones, each within
    its allowed part of the normalised range (0..1 unless set otherwise).

    Choice and switch parameters land on one of their legal values. Message thread only; the values reach
    the audio thread through the parameters. */
class ParameterRandomiser
{
public:
    /** Seeds its generator randomly. */
    explicit ParameterRandomiser (juce::AudioProcessor& processor);

    /** Never randomise this id (compared exactly, case included). */
    void excludeParameter (const juce::String& parameterId);
    bool isExcluded (const juce::String& parameterId) const;

    /** Inserts or replaces the normalised range allowed for an id. */
    void setNormalisedRange (const juce::String& parameterId, float start, float end);

    /** The id's normalised range, or 0..1 when it has none. */
    juce::NormalisableRange<float> getNormalisedRange (const juce::String& parameterId) const;

    /** Gives one parameter a random value inside its range, telling the host (no change gesture). */
    void randomiseParameter (juce::AudioProcessorParameterWithID& parameter);

    /** Randomises every parameter with an id that is not excluded: meta parameters first, then the
        others, each pass in the processor's parameter order. */
    void randomiseParameters();

    /** Reseeds the generator, for reproducible tests. */
    void setSeed (juce::int64 seed) { random.setSeed (seed); }

private:
    juce::AudioProcessor& processor;
    juce::Random random;
    juce::StringArray excludedIds;
    std::map<juce::String, juce::NormalisableRange<float>> normalisedRanges;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterRandomiser)
};

} // namespace vm::pluginCore
