#include "support/HostedPlugin.h"

#include "product/processor/PluginAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace brolt2::test;

std::unique_ptr<juce::AudioPluginInstance> loadPrepared (double rate, int block)
{
    auto instance = loadPlugin (rate, block);
    if (instance != nullptr)
    {
        instance->prepareToPlay (rate, block);
        pumpMessages();
    }
    return instance;
}

/** Sets the plug-in's parameter of that name from its text, as a host's text entry would. */
void setByText (juce::AudioPluginInstance& instance, const juce::String& name, const juce::String& text)
{
    for (auto* p : ownParameters (instance))
        if (p->getName (64) == name)
            p->setValueNotifyingHost (p->getValueForText (text));
}

/** Runs the input through the plug-in in blocks of the given size and returns what comes out. */
juce::AudioBuffer<float> processInBlocks (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& in, int block)
{
    const auto total = in.getNumSamples();
    juce::AudioBuffer<float> out (2, total), buffer (2, block);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += block)
    {
        const auto n = juce::jmin (block, total - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        for (int ch = 0; ch < 2; ++ch)
            view.copyFrom (ch, 0, in, ch, start, n);
        instance.processBlock (view, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, view, ch, 0, n);
    }

    return out;
}

TEST (HostBundle, LoadsAsAnEffectWithItsIdentity)
{
    juce::PluginDescription description;
    auto instance = loadPlugin (48000.0, 512, &description);
    ASSERT_NE (instance, nullptr) << "bundle: " << bundlePath();

    EXPECT_EQ (description.name, "Brolt2");
    EXPECT_EQ (description.manufacturerName, "Velmor");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Fx"));
    EXPECT_EQ (instance->getName(), "Brolt2");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
}

TEST (HostBundle, ExposesTheParametersInOrderWithTheirDefaultTexts)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);

    const auto params = ownParameters (*instance);
    vm::Brolt2::PluginAudioProcessor reference;
    const auto& referenceParams = reference.getParameters();
    ASSERT_EQ (params.size(), 44);
    EXPECT_NE (instance->getBypassParameter(), nullptr);

    const char* defaultTexts[] = { "-6.0", "-6.0", "On", "On", "Unlinked", "0", "0", "0", "0", "Per-Channel", "0", "0",
                                   "0", "0", "0", "Shared", "On", "Lowpass", "Output", "8.00k", "15", "0", "0",
                                   "100", "Free", "0", "1/4", "sine", "0", "100", "Free", "0", "1/4", "sine", "0",
                                   "LFO A", "LFO A", "LFO A", "LFO A", "LFO A", "Off", "0", "On", "off" };

    for (int i = 0; i < 44; ++i)
    {
        // VST3 hosts see hashed ids, so the order is checked by name.
        EXPECT_EQ (params[i]->getName (128), referenceParams[i]->getName (128)) << "index " << i;
        EXPECT_EQ (params[i]->getCurrentValueAsText(), defaultTexts[i]) << referenceParams[i]->getName (128);
    }
}

struct DelayCase { double rate; int block; };

class HostBundleDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P (HostBundleDelay, OutputIsTheInputDelayedByTheReportedLatency)
{
    const auto [rate, block] = GetParam();
    auto instance = loadPrepared (rate, block);
    ASSERT_NE (instance, nullptr);

    // Only the dry path, at unity: wet off, dry at 0 dB.
    setByText (*instance, "Wet On/Off", "Off");
    setByText (*instance, "Dry", "0");
    pumpUntil ([&] { return instance->getLatencySamples() >= 2; });

    const auto latency = instance->getLatencySamples();
    EXPECT_GE (latency, 2);

    const int total = juce::jmax (4 * block, 8192);
    juce::AudioBuffer<float> in (2, total);
    juce::Random random (1234);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; ++i)
            in.setSample (ch, i, random.nextFloat() - 0.5f);

    const auto out = processInBlocks (*instance, in, block);

    // Skip the first block while level ramps settle.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = juce::jmax (block, 2048); i < total; ++i)
            ASSERT_NEAR (out.getSample (ch, i), in.getSample (ch, i - latency), 1.0e-6f) << "channel " << ch << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, HostBundleDelay, ::testing::Values (
    DelayCase { 44100.0, 1 }, DelayCase { 44100.0, 17 }, DelayCase { 44100.0, 512 }, DelayCase { 44100.0, 4096 },
    DelayCase { 48000.0, 1 }, DelayCase { 48000.0, 17 }, DelayCase { 48000.0, 512 }, DelayCase { 48000.0, 4096 },
    DelayCase { 96000.0, 1 }, DelayCase { 96000.0, 17 }, DelayCase { 96000.0, 512 }, DelayCase { 96000.0, 4096 }),
    [] (const auto& info) { return juce::String ((int) info.param.rate).toStdString() + "Hz_" + std::to_string (info.param.block); });

struct OversamplingCase { const char* choice; int latency; double rate; int block; };

class HostBundleOversampling : public ::testing::TestWithParam<OversamplingCase> {};

TEST_P (HostBundleOversampling, ReportsAndMatchesTheLatencyOfEachChoice)
{
    const auto c = GetParam();
    auto instance = loadPrepared (c.rate, c.block);
    ASSERT_NE (instance, nullptr);

    setByText (*instance, "Wet On/Off", "Off");
    setByText (*instance, "Dry", "0");
    setByText (*instance, "Oversampling", c.choice);
    pumpMessages();

    const int total = juce::jmax (8 * c.block, 8192);
    juce::AudioBuffer<float> in (2, total);
    juce::Random random (4321);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; ++i)
            in.setSample (ch, i, random.nextFloat() - 0.5f);

    // The choice is taken in the first block; the new latency is reported and matched from the next.
    const auto out = processInBlocks (*instance, in, c.block);
    pumpUntil ([&] { return instance->getLatencySamples() == c.latency; });

    EXPECT_EQ (instance->getLatencySamples(), c.latency) << c.choice;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = juce::jmax (c.block, 2048); i < total; ++i)
            ASSERT_EQ (out.getSample (ch, i), in.getSample (ch, i - c.latency)) << c.choice << " channel " << ch << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Choices, HostBundleOversampling, ::testing::Values (
    OversamplingCase { "off", 2, 44100.0, 512 }, OversamplingCase { "x2", 5, 44100.0, 512 },
    OversamplingCase { "x4", 7, 44100.0, 512 },  OversamplingCase { "x8", 7, 44100.0, 512 },
    OversamplingCase { "off", 2, 96000.0, 64 },  OversamplingCase { "x2", 5, 48000.0, 17 },
    OversamplingCase { "x4", 7, 48000.0, 1024 }, OversamplingCase { "x8", 7, 96000.0, 33 }));

TEST (HostBundle, StateMovesBetweenInstancesAndBadStateChangesNothing)
{
    auto source = loadPrepared (48000.0, 512);
    auto target = loadPrepared (48000.0, 512);
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    juce::Random random (99);
    for (auto* p : ownParameters (*source))
        p->setValueNotifyingHost (random.nextFloat());
    pumpMessages();

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);
    target->setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages();

    // Compare what each plug-in holds, as its own state reports it (the host's cached values are not snapped).
    auto paramsOf = [] (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock block;
        instance.getStateInformation (block);
        auto xml = pluginStateXml (block);
        juce::StringPairArray values;
        if (xml != nullptr)
            if (auto* params = xml->getChildByName ("PARAMS"))
                for (auto* e : params->getChildWithTagNameIterator ("PARAM"))
                    values.set (e->getStringAttribute ("id"), e->getStringAttribute ("value"));
        return values;
    };

    const auto expected = paramsOf (*source);
    EXPECT_EQ (expected.size(), 44);
    EXPECT_EQ (paramsOf (*target), expected);

    const char garbage[] = "this is not a plug-in state at all";
    target->setStateInformation (garbage, (int) sizeof (garbage));
    target->setStateInformation (state.getData(), 11); // truncated
    target->setStateInformation (state.getData(), 0);
    pumpMessages();
    EXPECT_EQ (paramsOf (*target), expected);
}

} // namespace
