/*
 * Declares the product's parameter ids as inline constants, so every translation unit shares one
 * definition, each with version hint 1. The two LFOs get their ids through LfoParams with index
 * texts "0" and "1". Also declares the padded choice lists and the two builders defined alongside,
 * which keep the parameters in one shared host order.
 */
#pragma once

#include <JuceHeader.h>

/** The product's 44 parameter ids, shared by the processor, the engine and the editors. */
namespace vm::Brolt2::Brolt2Params
{

/** The six ids of one LFO: "lfo", the index text and a suffix. */
struct LfoParams
{
    // Builds each of the six ids from the index text; see LfoParams in the source file.
    explicit LfoParams (const juce::String& index);

    // The constructor sets these in declaration order, which is also the order addLfo and
    // allParameterIds use.
    juce::ParameterID depth, syncOrFree, freeRate, syncedPeriod, waveform, phaseDiff;
};

// All ids carry version hint 1.
inline const juce::ParameterID dry { "dry", 1 };
inline const juce::ParameterID wet { "wet", 1 };
inline const juce::ParameterID dryEnabled { "dryEnabled", 1 };
inline const juce::ParameterID wetEnabled { "wetEnabled", 1 };
inline const juce::ParameterID dryWetLink { "dryWetLink", 1 };
inline const juce::ParameterID drive { "drive", 1 };
inline const juce::ParameterID driveCharacter { "driveCharacter", 1 };
inline const juce::ParameterID driveModDepth { "driveModDepth", 1 };
inline const juce::ParameterID crushDitherAmount { "crushDitherAmount", 1 };
inline const juce::ParameterID crushDitherDualMode { "crushDitherDualMode", 1 };
inline const juce::ParameterID crush { "crush", 1 };
inline const juce::ParameterID crushModDepth { "crushModDepth", 1 };
inline const juce::ParameterID downsamp { "downsamp", 1 };
inline const juce::ParameterID downsampModDepth { "downsampModDepth", 1 };
inline const juce::ParameterID downsampJitter { "downsampJitter", 1 };
inline const juce::ParameterID downsampJitterDualMode { "downsampJitterDualMode", 1 };
inline const juce::ParameterID filterEnabled { "filterEnabled", 1 };
inline const juce::ParameterID filterType { "filterType", 1 };
inline const juce::ParameterID filterPosition { "filterPosition", 1 };
inline const juce::ParameterID filterFreq { "filterFreq", 1 };
inline const juce::ParameterID filterRes { "filterRes", 1 };
inline const juce::ParameterID filterFreqModDepth { "filterFreqModDepth", 1 };
inline const juce::ParameterID filterResModDepth { "filterResModDepth", 1 };
// The display letters "A" and "B" belong to the layout; the ids carry "0" and "1", as in
// "lfo0Depth" and "lfo1Depth".
inline const LfoParams lfoAParams { "0" };
inline const LfoParams lfoBParams { "1" };
inline const juce::ParameterID driveModSource { "driveModSource", 1 };
inline const juce::ParameterID crushModSource { "crushModSource", 1 };
inline const juce::ParameterID downsampModSource { "downsampModSource", 1 };
inline const juce::ParameterID filterFreqModSource { "filterFreqModSource", 1 };
inline const juce::ParameterID filterResModSource { "filterResModSource", 1 };
inline const juce::ParameterID compEnabled { "compEnabled", 1 };
inline const juce::ParameterID compAmount { "compAmount", 1 };
inline const juce::ParameterID compPhat { "compPhat", 1 };
inline const juce::ParameterID oversampling { "oversampling", 1 };

/** Choice lists, padded to their fixed sizes. */
juce::StringArray filterTypeChoices();      // 16 entries
juce::StringArray filterPositionChoices();  // 6 entries
// 11 divisions, each in three forms.
juce::StringArray syncedPeriodChoices();    // 33 note values
juce::StringArray waveformChoices();        // 8 entries
juce::StringArray oversamplingChoices();    // 8 entries

/** The 44 parameters in host order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The 44 ids in host order. */
juce::StringArray allParameterIds();

} // namespace vm::Brolt2::Brolt2Params
