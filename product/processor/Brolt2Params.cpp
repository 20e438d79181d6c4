/*
 * Builds the product's parameter layout and the matching list of ids. Choice lists are padded with
 * filler entries to fixed counts, and small helpers add each kind of parameter: percent, dB level,
 * on/off or labelled switch, choice, and float with a skewed range. addLfo adds one LFO's six
 * parameters, with its letter in their names. createParameterLayout and allParameterIds list the
 * same 44 parameters in the same order, so an edit to one needs the same edit to the other.
 */
#include "Brolt2Params.h"

#include "FreqParamFormat.h"
#include "framework/processor/FiniteFloatParameter.h"
#include "framework/processor/ParameterAttributes.h"

#include <cmath>

namespace vm::Brolt2::Brolt2Params
{

using namespace vm::pluginCore;

// Each id is "lfo" + index + suffix with version hint 1, so index "0" gives "lfo0Depth", the name
// the preset converter writes.
LfoParams::LfoParams (const juce::String& index)
    : depth ("lfo" + index + "Depth", 1),
      syncOrFree ("lfo" + index + "SyncOrFree", 1),
      freeRate ("lfo" + index + "FreeRate", 1),
      syncedPeriod ("lfo" + index + "SyncedPeriod", 1),
      waveform ("lfo" + index + "Waveform", 1),
      phaseDiff ("lfo" + index + "PhaseDiff", 1)
{
}

// Adds filler until the list reaches size; a longer list is returned unchanged, never cut.
static juce::StringArray padded (juce::StringArray items, int size, const juce::String& filler)
{
    while (items.size() < size)
        items.add (filler);
    return items;
}

// A choice parameter's count sets how an index maps to its 0..1 normalised value, so changing a
// padded size changes what stored normalised values select. Here 4 real types plus 12 "reserved"
// make 16.
juce::StringArray filterTypeChoices()     { return padded ({ "Lowpass", "Bandpass", "Hipass", "Comb" }, 16, "reserved"); }
juce::StringArray filterPositionChoices() { return padded ({ "Input", "Output" }, 6, "reserved"); }
juce::StringArray waveformChoices()       { return padded ({ "sine", "square", "tri", "rand", "ramp down", "ramp up" }, 8, "reserved"); }
// Filler here is an empty string rather than "reserved".
juce::StringArray oversamplingChoices()   { return padded ({ "off", "x2", "x4", "x8" }, 8, {}); }

// Each of the 11 divisions gives three entries in a fixed order: its "d" form, the plain form,
// then its "T" form, 33 in all. Index 19 = 3 × 6 + 1 is the plain form of the seventh division,
// "1/4".
juce::StringArray syncedPeriodChoices()
{
    juce::StringArray result;
    for (auto division : { "16/1", "8/1", "4/1", "2/1", "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" })
    {
        result.add (juce::String (division) + "d");
        result.add (division);
        result.add (juce::String (division) + "T");
    }
    return result;
}

namespace
{
    // The toolkit's skew for a range with a chosen middle value, computed in float.
    juce::NormalisableRange<float> rangeWithMiddle (float start, float end, float middle)
    {
        juce::NormalisableRange<float> range (start, end);
        // The skew puts the middle value at normalised 0.5. For 20..20000 with 1000 the ratio is
        // 980/19980 ≈ 0.049, giving a skew ≈ 0.230. For 0..20 with 2 the ratio is 0.1, giving ≈
        // 0.301. The ratio must lie strictly between 0 and 1, so start < middle < end.
        range.skew = std::log (0.5f) / std::log ((middle - start) / (end - start));
        return range;
    }

    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    void addFloat (Layout& layout, const juce::ParameterID& id, const juce::String& name,
                   juce::NormalisableRange<float> range, float defaultValue,
                   juce::AudioParameterFloatAttributes attributes)
    {
        // Every float parameter is a FiniteFloatParameter.
        layout.add (std::make_unique<FiniteFloatParameter> (id, name, range, defaultValue, attributes));
    }

    void addPercent (Layout& layout, const juce::ParameterID& id, const juce::String& name, float defaultValue)
    {
        // 0..100 shown with no decimals and a "%" label.
        addFloat (layout, id, name, { 0.0f, 100.0f }, defaultValue,
                  getFloatParameterAttributesWithNDecimals (0).withLabel ("%"));
    }

    void addBool (Layout& layout, const juce::ParameterID& id, const juce::String& name, bool defaultValue,
                  const juce::String& falseText, const juce::String& trueText)
    {
        layout.add (std::make_unique<juce::AudioParameterBool> (id, name, defaultValue,
                                                                getBoolParameterAttributesWithText (falseText, trueText)));
    }

    void addOnOff (Layout& layout, const juce::ParameterID& id, const juce::String& name, bool defaultValue)
    {
        addBool (layout, id, name, defaultValue, "Off", "On");
    }

    void addChoice (Layout& layout, const juce::ParameterID& id, const juce::String& name,
                    const juce::StringArray& choices, int defaultIndex)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (id, name, choices, defaultIndex));
    }

    void addLevel (Layout& layout, const juce::ParameterID& id, const juce::String& name)
    {
        // −48..+18 dB with a default of −6; the range's bottom, −48, is passed to the
        // infinity-text attributes.
        addFloat (layout, id, name, { -48.0f, 18.0f }, -6.0f,
                  getFloatParameterAttributesWithInfinityText (-48.0f).withLabel ("dB"));
    }

    void addLfo (Layout& layout, const LfoParams& ids, const juce::String& letter)
    {
        // The prefix "LFO A " gives names such as "LFO A Depth"; the ids come from the LfoParams
        // passed in, so letter and index are set separately.
        const auto prefix = "LFO " + letter + " ";
        addPercent (layout, ids.depth, prefix + "Depth", 100.0f);
        addBool (layout, ids.syncOrFree, prefix + "Sync Or Free", false, "Free", "Sync");
        // 0..20 Hz with 2 Hz at mid-travel; the default of 0 is the range's bottom.
        addFloat (layout, ids.freeRate, prefix + "Free Rate", rangeWithMiddle (0.0f, 20.0f, 2.0f), 0.0f,
                  FreqParamFormat::getLfoFreqParameterAttributes (20.0f).withLabel ("Hz"));
        // Default 19 is "1/4" (see syncedPeriodChoices); waveform default 0 is "sine".
        addChoice (layout, ids.syncedPeriod, prefix + "Synced Period", syncedPeriodChoices(), 19);
        addChoice (layout, ids.waveform, prefix + "Waveform", waveformChoices(), 0);
        addPercent (layout, ids.phaseDiff, prefix + "L/R Phase Offset", 0.0f);
    }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Layout layout;

    addLevel (layout, dry, "Dry");
    addLevel (layout, wet, "Wet");
    addOnOff (layout, dryEnabled, "Dry On/Off", true);
    addOnOff (layout, wetEnabled, "Wet On/Off", true);
    addBool (layout, dryWetLink, "Dry Wet Link", false, "Unlinked", "Linked");
    addPercent (layout, drive, "Drive", 0.0f);
    addPercent (layout, driveCharacter, "Drive Character", 0.0f);
    addPercent (layout, driveModDepth, "Drive Mod Depth", 0.0f);
    addPercent (layout, crushDitherAmount, "Crush Dither", 0.0f);
    // Per-channel dither is the default (true), while the jitter switch below defaults to shared
    // (false).
    addBool (layout, crushDitherDualMode, "Crush Dither Dual Mode", true, "Shared", "Per-Channel");
    addPercent (layout, crush, "Crush", 0.0f);
    addPercent (layout, crushModDepth, "Crush Mod Depth", 0.0f);
    addPercent (layout, downsamp, "Downsamp", 0.0f);
    addPercent (layout, downsampModDepth, "Downsamp Mod Depth", 0.0f);
    addPercent (layout, downsampJitter, "Downsamp Jitter", 0.0f);
    addBool (layout, downsampJitterDualMode, "Jitter Dual Mode", false, "Shared", "Per-Channel");
    addOnOff (layout, filterEnabled, "Filter On/Off", true);
    // Defaults are "Lowpass" (index 0) and "Output" (index 1).
    addChoice (layout, filterType, "Filter Type", filterTypeChoices(), 0);
    addChoice (layout, filterPosition, "Filter Position", filterPositionChoices(), 1);
    // Defaults to 8000 Hz on a 20..20000 range skewed about 1000.
    addFloat (layout, filterFreq, "Filter Freq", rangeWithMiddle (20.0f, 20000.0f, 1000.0f), 8000.0f,
              FreqParamFormat::makeAttributes());
    addPercent (layout, filterRes, "Filter Res", 15.0f);
    addPercent (layout, filterFreqModDepth, "Filter Freq Mod Depth", 0.0f);
    addPercent (layout, filterResModDepth, "Filter Res Mod Depth", 0.0f);
    addLfo (layout, lfoAParams, "A");
    addLfo (layout, lfoBParams, "B");
    addBool (layout, driveModSource, "Drive Mod Source", false, "LFO A", "LFO B");
    addBool (layout, crushModSource, "Crush Mod Source", false, "LFO A", "LFO B");
    addBool (layout, downsampModSource, "Downsamp Mod Source", false, "LFO A", "LFO B");
    addBool (layout, filterFreqModSource, "Filter Freq Mod Source", false, "LFO A", "LFO B");
    addBool (layout, filterResModSource, "Filter Res Mod Source", false, "LFO A", "LFO B");
    addOnOff (layout, compEnabled, "Comp On/Off", false);
    addPercent (layout, compAmount, "Comp Amount", 0.0f);
    addOnOff (layout, compPhat, "Comp Phat", true);
    addChoice (layout, oversampling, "Oversampling", oversamplingChoices(), 0);

    return layout;
}

juce::StringArray allParameterIds()
{
    // The same order as createParameterLayout: the 23 single parameters first, then 6 per LFO,
    // then 9 more, 44 in all.
    juce::StringArray ids { dry.getParamID(), wet.getParamID(), dryEnabled.getParamID(), wetEnabled.getParamID(),
                            dryWetLink.getParamID(), drive.getParamID(), driveCharacter.getParamID(),
                            driveModDepth.getParamID(), crushDitherAmount.getParamID(),
                            crushDitherDualMode.getParamID(), crush.getParamID(), crushModDepth.getParamID(),
                            downsamp.getParamID(), downsampModDepth.getParamID(), downsampJitter.getParamID(),
                            downsampJitterDualMode.getParamID(), filterEnabled.getParamID(),
                            filterType.getParamID(), filterPosition.getParamID(), filterFreq.getParamID(),
                            filterRes.getParamID(), filterFreqModDepth.getParamID(),
                            filterResModDepth.getParamID() };

    for (const auto* lfo : { &lfoAParams, &lfoBParams })
        for (const auto* id : { &lfo->depth, &lfo->syncOrFree, &lfo->freeRate, &lfo->syncedPeriod,
                                &lfo->waveform, &lfo->phaseDiff })
            ids.add (id->getParamID());

    for (const auto* id : { &driveModSource, &crushModSource, &downsampModSource, &filterFreqModSource,
                            &filterResModSource, &compEnabled, &compAmount, &compPhat, &oversampling })
        ids.add (id->getParamID());

    return ids;
}

} // namespace vm::Brolt2::Brolt2Params
