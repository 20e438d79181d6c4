#pragma once

#include <JuceHeader.h>

namespace vm::Brolt2::FreqParamFormat
{

/** Filter frequency as "440Hz", "8.00k", "20k"; read back from "8k", "8 kHz", "1,5k" or "440 Hz". */
juce::String frequencyToText (float hz);
float textToFrequency (const juce::String& text);

/** LFO rate without unit: "0", ".0005", ".005", "0.50", and the whole value as an integer. */
juce::String lfoFrequencyToText (float hz, float wholeValue);

juce::AudioParameterFloatAttributes makeAttributes();
juce::AudioParameterFloatAttributes getLfoFreqParameterAttributes (float wholeValue);

} // namespace vm::Brolt2::FreqParamFormat
