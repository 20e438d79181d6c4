// The randomiser as the product configures it: what it never touches, the sub-ranges it keeps to, and
// legal values for choices and switches.

#include "product/processor/PluginAudioProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using vm::Brolt2::PluginAudioProcessor;

// Fixture that owns one fresh processor per test; its helpers look parameters up by ID in the
// processor's parameter tree.
struct ParameterRandomiserTest : public ::testing::Test
{
    PluginAudioProcessor processor;

    // The lookup result is dereferenced directly, so each ID used in these tests must exist in the
    // tree.
    juce::RangedAudioParameter& param (const juce::String& id) { return *processor.parameters.getParameter (id); }
    // Returns the plain value, such as a choice index rather than its 0..1 position, so the bounds
    // below can be written as indices.
    float valueOf (const juce::String& id) { auto& p = param (id); return p.convertFrom0to1 (p.getValue()); }
};

TEST_F (ParameterRandomiserTest, NeverRandomisedParametersKeepTheirValues)
{
    const char* kept[] = { "wet", "dry", "dryEnabled", "wetEnabled", "dryWetLink", "oversampling",
                           "filterEnabled", "lfo0SyncOrFree", "lfo1SyncOrFree", "compEnabled" };

    // Move them all away from their defaults first, so a reset to defaults would show too.
    for (const auto* id : kept)
    {
        auto& p = param (id);
        // The round trip through the parameter's range puts choices and switches on a step they
        // can really hold, not between steps.
        p.setValueNotifyingHost (p.convertTo0to1 (p.convertFrom0to1 (0.7f)));
    }

    // Normalised values are compared exactly, so any change, even snapping to a step, fails.
    std::map<juce::String, float> before;
    for (const auto* id : kept)
        before[id] = param (id).getValue();

    // A new system-random seed each run; every failure message prints it so the run can be
    // repeated through setSeed.
    const auto seed = juce::Random::getSystemRandom().nextInt64();
    processor.randomiser->setSeed (seed);

    for (int round = 0; round < 50; ++round)
    {
        processor.randomiser->randomiseParameters();
        for (const auto* id : kept)
            ASSERT_EQ (param (id).getValue(), before[id]) << id << " seed " << seed;
    }
}

TEST_F (ParameterRandomiserTest, ValuesStayInsideTheirSubRangesAndOnLegalSteps)
{
    const auto seed = juce::Random::getSystemRandom().nextInt64();
    processor.randomiser->setSeed (seed);

    // For each switch ID, the set of states (0 or 1) seen across all rounds; a size of 2 means it
    // moved.
    std::map<juce::String, std::set<int>> boolStates;

    for (int round = 0; round < 300; ++round)
    {
        processor.randomiser->randomiseParameters();

        // Plain index bounds from the configured ends: 16 filter types span 0..15, so an end of
        // 0.2 gives 3; 8 waveforms span 0..7, so 5/7 gives 5.
        EXPECT_LE (valueOf ("filterType"), 3.0f) << "seed " << seed;
        EXPECT_LE (valueOf ("filterPosition"), 1.0f) << "seed " << seed;
        EXPECT_LE (valueOf ("lfo0Waveform"), 5.0f) << "seed " << seed;
        EXPECT_LE (valueOf ("lfo1Waveform"), 5.0f) << "seed " << seed;

        // Checked in normalised units, against the 0.9 end configured for these.
        for (const auto* id : { "crush", "downsamp", "filterRes" })
            EXPECT_LT (param (id).getValue(), 0.9f) << id << " seed " << seed;

        // Walks every host-visible parameter, so any choice or switch left between steps fails,
        // not only the configured ones.
        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto isChoice = dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr;
            const auto isBool = dynamic_cast<juce::AudioParameterBool*> (p) != nullptr;

            if (isChoice || isBool)
            {
                const auto v = p->getValue();
                // A value that survives a round trip through plain units unchanged sits exactly on
                // a step.
                ASSERT_EQ (v, ranged->convertTo0to1 (ranged->convertFrom0to1 (v)))
                    << ranged->getParameterID() << " seed " << seed;
            }

            if (isBool)
                boolStates[ranged->getParameterID()].insert (p->getValue() >= 0.5f ? 1 : 0);
        }
    }

    // Randomised switches take both states; the excluded ones never move.
    for (const auto* id : { "compPhat", "driveModSource", "crushDitherDualMode", "filterResModSource" })
        EXPECT_EQ (boolStates[id].size(), 2u) << id << " seed " << seed;

    // compEnabled is excluded, so after 300 rounds it has only ever shown one state.
    EXPECT_EQ (boolStates["compEnabled"].size(), 1u);
}

TEST_F (ParameterRandomiserTest, TheConfiguredRangesAreTheChoiceEndsAndNinetyPercent)
{
    auto& r = *processor.randomiser;
    EXPECT_FLOAT_EQ (r.getNormalisedRange ("filterType").end, 0.2f);
    EXPECT_FLOAT_EQ (r.getNormalisedRange ("filterPosition").end, 0.2f);
    EXPECT_FLOAT_EQ (r.getNormalisedRange ("lfo0Waveform").end, 5.0f / 7.0f);
    EXPECT_FLOAT_EQ (r.getNormalisedRange ("lfo1Waveform").end, 5.0f / 7.0f);
    EXPECT_FLOAT_EQ (r.getNormalisedRange ("crush").end, 0.9f);
    // drive has no configured sub-range, so it keeps the full 0..1.
    EXPECT_FLOAT_EQ (r.getNormalisedRange ("drive").start, 0.0f);
    EXPECT_FLOAT_EQ (r.getNormalisedRange ("drive").end, 1.0f);
    EXPECT_TRUE (r.isExcluded ("dryWetLink"));
    // Exclusion matches IDs exactly, so a differently capitalised name is not excluded.
    EXPECT_FALSE (r.isExcluded ("DryWetLink"));
}

TEST_F (ParameterRandomiserTest, RandomiseMarksThePresetModifiedAndTwoRandomisersDiffer)
{
    // Clearing the dirty flag after initialise means a true flag afterwards can only come from
    // randomising.
    processor.initialise();
    processor.presetsManager.setDirty (false);
    processor.randomiser->randomiseParameters();
    EXPECT_TRUE (processor.presetsManager.isDirty());

    // Randomly seeded: two fresh randomisers give different patches.
    PluginAudioProcessor other;
    // Fresh randomisers replace the ones used above, and setSeed is never called on them.
    processor.randomiser = std::make_unique<vm::pluginCore::ParameterRandomiser> (processor);
    other.randomiser = std::make_unique<vm::pluginCore::ParameterRandomiser> (other);
    processor.randomiser->randomiseParameters();
    other.randomiser->randomiseParameters();

    int differences = 0;
    // Both processors expose the same parameters in the same order, so index i compares like with
    // like.
    for (int i = 0; i < processor.getParameters().size(); ++i)
        differences += processor.getParameters()[i]->getValue() != other.getParameters()[i]->getValue() ? 1 : 0;
    // More than ten parameters must differ; excluded ones and a few chance matches may stay equal.
    EXPECT_GT (differences, 10);
}

} // namespace
