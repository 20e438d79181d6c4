// What a host that fixes its delay compensation at activation (an offline bounce) sees after restoring a
// project: the latency of the restored oversampling choice, before any block.

#include "support/HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
using namespace brolt2::test;

TEST (HostLatencyAfterLoad, RestoredOversamplingIsReportedAtActivationAndMatchesTheFirstBlock)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    // A project saved with x8 oversampling and only the dry path, at unity.
    auto source = loadPlugin (rate, block);
    ASSERT_NE (source, nullptr) << "bundle: " << bundlePath();

    for (auto* p : ownParameters (*source))
    {
        const auto name = p->getName (64);
        if (name == "Oversampling") p->setValueNotifyingHost (p->getValueForText ("x8"));
        if (name == "Wet On/Off")   p->setValueNotifyingHost (p->getValueForText ("Off"));
        if (name == "Dry")          p->setValueNotifyingHost (p->getValueForText ("0"));
    }

    juce::MemoryBlock state;
    source->getStateInformation (state);

    // The project is loaded into a new instance, which the host then activates.
    auto instance = loadPlugin (rate, block);
    ASSERT_NE (instance, nullptr);
    instance->setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages();
    instance->prepareToPlay (rate, block);

    pumpUntil ([&] { return instance->getLatencySamples() == 7; }, 2000);
    ASSERT_EQ (instance->getLatencySamples(), 7) << "before the first block";

    juce::AudioBuffer<float> in (2, block), buffer (2, block);
    juce::Random random (2023);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            in.setSample (ch, i, random.nextFloat() - 0.5f);

    buffer.makeCopyOf (in);
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), i < 7 ? 0.0f : in.getSample (ch, i - 7)) << "channel " << ch << " sample " << i;

    EXPECT_EQ (instance->getLatencySamples(), 7);
}

} // namespace
