/*
 * Checks the processor's parameter set against its specification: the count and host order of the
 * IDs, the LFO A/B naming pattern, names, ranges, defaults and labels, the text shown for values,
 * the values read back from text, and a few processor-level answers. A shared fixture builds one
 * processor per test. Its helpers look parameters up by ID and convert between plain values and
 * the normalised 0..1 values a parameter stores. The two parameterised suites feed tables of cases
 * through those helpers, and each case is named by its index and parameter ID.
 */
#include "product/processor/Brolt2Params.h"
#include "product/processor/PluginAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using vm::Brolt2::PluginAudioProcessor;

struct ProcessorFixture : public ::testing::Test
{
    PluginAudioProcessor processor;

    // Records a failure naming the ID when the lookup finds nothing.
    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Formats a plain value the way a host would show it; it converts to 0..1 first, because
    // getText takes a normalised value.
    juce::String textAt (const juce::String& id, float value)
    {
        auto& p = param (id);
        return p.getText (p.convertTo0to1 (value), 0);
    }

    // Parses text to a normalised value and then converts back to plain units, so cases can be
    // written in the parameter's own units.
    float valueFromText (const juce::String& id, const juce::String& text)
    {
        auto& p = param (id);
        return p.convertFrom0to1 (p.getValueForText (text));
    }
};

TEST_F (ProcessorFixture, ExposesTheFortyFourParametersInHostOrder)
{
    // The ID list from the parameter definitions must match, index for index, the order in which
    // the processor registers parameters with the host.
    const auto ids = vm::Brolt2::Brolt2Params::allParameterIds();
    ASSERT_EQ (ids.size(), 44);

    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 44);

    for (int i = 0; i < 44; ++i)
    {
        // A failed cast means a parameter type that carries no ID.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), ids[i]) << "index " << i;
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isMetaParameter());
    }

    // Spot checks pin the first, the last and two middle positions, so a shifted block shows up
    // even if both lists change together.
    EXPECT_EQ (ids[0], "dry");
    EXPECT_EQ (ids[23], "lfo0Depth");
    EXPECT_EQ (ids[34], "lfo1PhaseDiff");
    EXPECT_EQ (ids[43], "oversampling");
}

TEST_F (ProcessorFixture, LfoBIdsDifferFromLfoAOnlyInTheDigit)
{
    const auto& a = vm::Brolt2::Brolt2Params::lfoAParams;
    const auto& b = vm::Brolt2::Brolt2Params::lfoBParams;
    // Pairs each LFO A parameter with its LFO B twin; the structured binding takes the two
    // pointers of each pair.
    for (auto [x, y] : { std::pair { &a.depth, &b.depth }, { &a.syncOrFree, &b.syncOrFree }, { &a.freeRate, &b.freeRate },
                         { &a.syncedPeriod, &b.syncedPeriod }, { &a.waveform, &b.waveform }, { &a.phaseDiff, &b.phaseDiff } })
    {
        EXPECT_TRUE (x->getParamID().startsWith ("lfo0"));
        // Swapping the prefix must give exactly the twin's ID, so the digit is the only
        // difference.
        EXPECT_EQ (x->getParamID().replace ("lfo0", "lfo1"), y->getParamID());
    }
}

TEST_F (ProcessorFixture, NamesRangesAndDefaultsMatchTheTable)
{
    // One row per sampled parameter: ID, full display name, plain range, default in plain units
    // and unit label.
    struct Row { const char* id; const char* name; float start, end, def; const char* label; };
    const Row rows[] = {
        { "dry", "Dry", -48, 18, -6, "dB" },
        { "wet", "Wet", -48, 18, -6, "dB" },
        { "drive", "Drive", 0, 100, 0, "%" },
        { "filterFreq", "Filter Freq", 20, 20000, 8000, "" },
        { "filterRes", "Filter Res", 0, 100, 15, "%" },
        { "lfo0Depth", "LFO A Depth", 0, 100, 100, "%" },
        { "lfo1FreeRate", "LFO B Free Rate", 0, 20, 0, "Hz" },
        { "lfo0PhaseDiff", "LFO A L/R Phase Offset", 0, 100, 0, "%" },
        { "compAmount", "Comp Amount", 0, 100, 0, "%" },
    };

    for (const auto& row : rows)
    {
        auto& p = param (row.id);
        EXPECT_EQ (p.getName (100), row.name);
        EXPECT_FLOAT_EQ (p.getNormalisableRange().start, row.start) << row.id;
        EXPECT_FLOAT_EQ (p.getNormalisableRange().end, row.end) << row.id;
        // Defaults are stored normalised; converting back lets the rows hold plain values such as
        // -6 dB, and the tolerance absorbs rounding through the skewed range.
        EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), row.def, 1e-3) << row.id;
        EXPECT_EQ (p.getLabel(), row.label) << row.id;
    }

    EXPECT_NEAR (param ("filterFreq").getNormalisableRange().skew, 0.229905, 1e-5);
    EXPECT_NEAR (param ("lfo0FreeRate").getNormalisableRange().skew, 0.301030, 1e-5);
    // Ties range and skew together: the midpoint of the 20..20000 range must land within half a
    // hertz of 1000.
    EXPECT_NEAR (param ("filterFreq").convertFrom0to1 (0.5f), 1000.0f, 0.5f);

    // Choice counts; the randomiser's sub-range ends are fractions of each count minus one, so 16
    // filter types span indices 0..15.
    EXPECT_EQ (processor.filterType->choices.size(), 16);
    EXPECT_EQ (processor.filterPosition->choices.size(), 6);
    EXPECT_EQ (processor.lfo0.syncedPeriod->choices.size(), 33);
    EXPECT_EQ (processor.lfo0.waveform->choices.size(), 8);
    EXPECT_EQ (processor.oversampling->choices.size(), 8);
    // The default synced period is index 19, which shows as "1/4".
    EXPECT_EQ (processor.lfo0.syncedPeriod->getIndex(), 19);
    EXPECT_EQ (processor.lfo0.syncedPeriod->getCurrentChoiceName(), "1/4");
    EXPECT_EQ (processor.filterPosition->getCurrentChoiceName(), "Output");
    EXPECT_EQ (processor.lfo0.syncedPeriod->choices[0], "16/1d");
    EXPECT_EQ (processor.lfo0.syncedPeriod->choices[32], "1/64T");
    EXPECT_TRUE (processor.crushDitherDualMode->get());
    EXPECT_TRUE (processor.compPhat->get());
    EXPECT_FALSE (processor.compEnabled->get());
}

struct TextCase { const char* id; float value; const char* text; };

// Combines the fixture with gtest's parameter interface, so each TextCase runs as its own test.
class ValueToText : public ProcessorFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P (ValueToText, ShowsTheExpectedText)
{
    EXPECT_EQ (textAt (GetParam().id, GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P (Examples, ValueToText, ::testing::Values (
    TextCase { "dry", -48.0f, "-inf" }, TextCase { "dry", -6.0f, "-6.0" }, TextCase { "dry", 0.0f, "0" },
    TextCase { "wet", 18.0f, "18.0" },
    TextCase { "filterFreq", 20.0f, "20Hz" }, TextCase { "filterFreq", 20.5f, "20.50Hz" },
    TextCase { "filterFreq", 440.0f, "440Hz" }, TextCase { "filterFreq", 999.4f, "999Hz" },
    TextCase { "filterFreq", 999.6f, "1.00k" }, TextCase { "filterFreq", 8000.0f, "8.00k" },
    TextCase { "filterFreq", 12345.0f, "12.3k" }, TextCase { "filterFreq", 20000.0f, "20k" },
    TextCase { "lfo0FreeRate", 0.0f, "0" }, TextCase { "lfo0FreeRate", 0.0005f, ".0005" },
    TextCase { "lfo0FreeRate", 0.005f, ".005" }, TextCase { "lfo0FreeRate", 0.5f, "0.50" },
    TextCase { "lfo1FreeRate", 20.0f, "20" }, TextCase { "lfo0FreeRate", 2.0f, "2.00" },
    TextCase { "drive", 12.5f, "12" }, TextCase { "drive", 13.5f, "14" }, TextCase { "filterRes", 15.0f, "15" },
    TextCase { "dryEnabled", 1.0f, "On" }, TextCase { "compEnabled", 0.0f, "Off" },
    TextCase { "dryWetLink", 1.0f, "Linked" }, TextCase { "crushDitherDualMode", 0.0f, "Shared" },
    TextCase { "lfo0SyncOrFree", 1.0f, "Sync" }, TextCase { "driveModSource", 1.0f, "LFO B" },
    TextCase { "filterType", 3.0f, "Comb" }, TextCase { "filterType", 9.0f, "reserved" },
    TextCase { "lfo1Waveform", 4.0f, "ramp down" }, TextCase { "oversampling", 3.0f, "x8" },
    TextCase { "oversampling", 5.0f, "" }),
    [] (const auto& testCase) { return std::to_string (testCase.index) + "_" + testCase.param.id; });

struct ReadCase { const char* id; const char* text; float value; };

class TextToValue : public ProcessorFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P (TextToValue, ReadsTheExpectedValue)
{
    // Tolerance of 1e-2 is in plain units.
    EXPECT_NEAR (valueFromText (GetParam().id, GetParam().text), GetParam().value, 1e-2);
}

// Reading accepts the suffixes k, kHz and Hz, a comma as decimal point ("1,5k" reads 1500),
// leading spaces and exponents ("3e1" is 30). Out-of-range numbers clamp, so filterFreq "-5" reads
// 20 and dry "100" reads 18. Switch text must match exactly, so "On" and "1" read as on while "on"
// and "true" read as off; dry "abc" reads 0.
INSTANTIATE_TEST_SUITE_P (Examples, TextToValue, ::testing::Values (
    ReadCase { "filterFreq", "8k", 8000.0f }, ReadCase { "filterFreq", "8 kHz", 8000.0f },
    ReadCase { "filterFreq", "8000", 8000.0f }, ReadCase { "filterFreq", "1,5k", 1500.0f },
    ReadCase { "filterFreq", "440 Hz", 440.0f }, ReadCase { "filterFreq", "-5", 20.0f },
    ReadCase { "dry", "-inf", -48.0f }, ReadCase { "dry", "  -12.5", -12.5f }, ReadCase { "dry", "100", 18.0f },
    ReadCase { "dry", "abc", 0.0f }, ReadCase { "drive", "42", 42.0f }, ReadCase { "drive", "3e1", 30.0f },
    ReadCase { "lfo0FreeRate", ".0005", 0.0005f }, ReadCase { "lfo0FreeRate", "0.50", 0.5f },
    ReadCase { "dryEnabled", "On", 1.0f }, ReadCase { "dryEnabled", "1", 1.0f },
    ReadCase { "dryEnabled", "on", 0.0f }, ReadCase { "dryEnabled", "true", 0.0f }, ReadCase { "dryEnabled", "0", 0.0f },
    ReadCase { "filterType", "Comb", 3.0f }, ReadCase { "driveModSource", "LFO B", 1.0f }),
    [] (const auto& testCase) { return std::to_string (testCase.index) + "_" + testCase.param.id; });

TEST_F (ProcessorFixture, TextThatIsNotANumberSetsNothing)
{
    // Text naming no finite number must return the current normalised value; 0.37 is set first so
    // that a fall back to the default or to zero would show.
    for (const char* id : { "drive", "dry", "lfo0FreeRate" })
    {
        auto& p = param (id);
        p.setValueNotifyingHost (0.37f);
        for (const char* text : { "nan", "inf", "+inf" })
            EXPECT_FLOAT_EQ (p.getValueForText (text), 0.37f) << id << " '" << text << "'";
    }
}

TEST_F (ProcessorFixture, EveryTypedPointerIsFetchedAndBusLayoutsFollowTheRule)
{
    // Casting to void* lets pointers of different parameter types share one initializer list.
    for (auto* p : { (void*) processor.dry, (void*) processor.wet, (void*) processor.filterType, (void*) processor.lfo1.phaseDiff,
                     (void*) processor.compPhat, (void*) processor.oversampling, (void*) processor.lfo0.freeRate })
        EXPECT_NE (p, nullptr);

    using CS = juce::AudioChannelSet;
    // Builds a layout with one input bus and one output bus.
    auto layout = [] (CS in, CS out) { juce::AudioProcessor::BusesLayout l; l.inputBuses.add (in); l.outputBuses.add (out); return l; };
    // Only stereo or mono input with stereo output is accepted; stereo-to-mono, a disabled input
    // and a surround input are refused.
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (CS::stereo(), CS::stereo())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (CS::mono(), CS::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (CS::stereo(), CS::mono())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (CS::disabled(), CS::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (CS::create5point1(), CS::stereo())));

    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    // The maximum latency is queried for a given sample rate, block size and channel count.
    EXPECT_EQ (processor.getMaxLatencySamples ({ 44100.0, 64, 2 }), 2048);
    EXPECT_EQ (processor.getProductYear(), 2026);
    EXPECT_EQ (processor.getVersionString (true), "1.0.0");
    EXPECT_EQ (processor.getNameWithoutSeparators(), "Brolt2");
    // Program changes are ignored: after asking for index 5 the current program is still 0.
    processor.setCurrentProgram (5);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

} // namespace
