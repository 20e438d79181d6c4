/*
 * Loads the built bundle through JUCE's plug-in hosting and checks what a host sees: its
 * description and program name, its 44 own parameters in order with their default texts, a
 * reported latency that matches the actual delay of the dry path at several rates, block sizes and
 * oversampling choices, and state that moves between instances while bad or too deeply nested
 * state changes nothing. Each test loads its own instances, so no state is shared between tests.
 * The helpers load and prepare an instance, set a parameter by name from text, cut a buffer into
 * host-sized blocks, and ask the VST3 component for its program names.
 */
#include "support/HostedPlugin.h"

#include <gtest/gtest.h>

// The VST3 interfaces, to ask the plug-in what JUCE's host does not pass on (its program names).
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <algorithm>
#include <cmath>

namespace
{
using namespace brolt2::test;

// Returns null, unprepared, when the bundle fails to load, so callers must check before use.
// Otherwise it prepares the instance and pumps messages, so the tests start from an instance that
// has finished preparing.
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
    // Matching is on the name cut to 64 characters; every parameter with that name is set, and a
    // name that matches nothing silently changes nothing. getValueForText turns the text into the
    // normalised value, the way a host's text entry does.
    for (auto* p : ownParameters (instance))
        if (p->getName (64) == name)
            p->setValueNotifyingHost (p->getValueForText (text));
}

/** Runs the input through the plug-in in blocks of the given size and returns what comes out. */
juce::AudioBuffer<float> processInBlocks (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& in, int block)
{
    // The input needs at least two channels and the output always has two; a last block may be
    // shorter, e.g. 8192 samples in blocks of 17 make 481 full blocks (8177 samples) and a last
    // one of 15.
    const auto total = in.getNumSamples();
    juce::AudioBuffer<float> out (2, total), buffer (2, block);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += block)
    {
        const auto n = juce::jmin (block, total - start);
        // A view over the same two channel pointers with n samples, so the plug-in sees a block of
        // exactly n samples without a new allocation for each block.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        for (int ch = 0; ch < 2; ++ch)
            view.copyFrom (ch, 0, in, ch, start, n);
        instance.processBlock (view, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, view, ch, 0, n);
    }

    return out;
}

/** The names of the programs that the plug-in's component lists, asked for as a VST3 host asks. */
juce::StringArray programNames (juce::AudioPluginInstance& instance)
{
    // getExtensions calls visitVST3Client only for a VST3 instance; for any other format the
    // pointer stays null and the list comes back empty.
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } finder;
    instance.getExtensions (finder);

    juce::StringArray names;
    Steinberg::Vst::IUnitInfo* units = nullptr;
    // On success queryInterface adds a reference to the returned interface, and that reference is
    // released once the names are read.
    if (finder.component == nullptr
        || finder.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)) != Steinberg::kResultOk
        || units == nullptr)
        return names;

    // Programs from every list go into one flat array; a list whose info cannot be read is
    // skipped, and the names arrive as UTF-16 String128 text.
    for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Steinberg::Vst::ProgramListInfo info {};
        if (units->getProgramListInfo (list, info) != Steinberg::kResultOk)
            continue;

        for (Steinberg::int32 program = 0; program < info.programCount; ++program)
        {
            Steinberg::Vst::String128 name {};
            if (units->getProgramName (info.id, program, name) == Steinberg::kResultOk)
                names.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
        }
    }

    units->release();
    return names;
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

    // Hosts list programs by name: the one program has one.
    const auto programs = programNames (*instance);
    // Across all lists there must be exactly one program, and its name must hold more than
    // whitespace.
    ASSERT_EQ (programs.size(), 1);
    EXPECT_TRUE (programs[0].trim().isNotEmpty());
}

TEST (HostBundle, ListsOnlyItsOwnParametersAndTheBypass)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);

    // The plug-in reads no MIDI controllers, so the host sees no stand-in parameters for them.
    const auto& all = instance->getParameters();
    // One more than the 44 that ownParameters returns in the next test, the extra one being the
    // bypass parameter checked just below.
    EXPECT_EQ (all.size(), 45);
    EXPECT_EQ (std::count_if (all.begin(), all.end(), [] (auto* p) { return p->getName (64).startsWith ("MIDI CC"); }), 0);
    EXPECT_NE (instance->getBypassParameter(), nullptr);
    EXPECT_TRUE (instance->acceptsMidi());
}

TEST (HostBundle, ExposesTheParametersInOrderWithTheirDefaultTexts)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);

    const auto params = ownParameters (*instance);
    ASSERT_EQ (params.size(), 44);
    EXPECT_NE (instance->getBypassParameter(), nullptr);

    // VST3 hosts see hashed ids, so the order is checked by name.
    const std::pair<const char*, const char*> expected[] = {
        { "Dry", "-6.0" }, { "Wet", "-6.0" }, { "Dry On/Off", "On" }, { "Wet On/Off", "On" },
        { "Dry Wet Link", "Unlinked" }, { "Drive", "0" }, { "Drive Character", "0" }, { "Drive Mod Depth", "0" },
        { "Crush Dither", "0" }, { "Crush Dither Dual Mode", "Per-Channel" }, { "Crush", "0" },
        { "Crush Mod Depth", "0" }, { "Downsamp", "0" }, { "Downsamp Mod Depth", "0" }, { "Downsamp Jitter", "0" },
        { "Jitter Dual Mode", "Shared" }, { "Filter On/Off", "On" }, { "Filter Type", "Lowpass" },
        { "Filter Position", "Output" }, { "Filter Freq", "8.00k" }, { "Filter Res", "15" },
        { "Filter Freq Mod Depth", "0" }, { "Filter Res Mod Depth", "0" },
        { "LFO A Depth", "100" }, { "LFO A Sync Or Free", "Free" }, { "LFO A Free Rate", "0" },
        { "LFO A Synced Period", "1/4" }, { "LFO A Waveform", "sine" }, { "LFO A L/R Phase Offset", "0" },
        { "LFO B Depth", "100" }, { "LFO B Sync Or Free", "Free" }, { "LFO B Free Rate", "0" },
        { "LFO B Synced Period", "1/4" }, { "LFO B Waveform", "sine" }, { "LFO B L/R Phase Offset", "0" },
        { "Drive Mod Source", "LFO A" }, { "Crush Mod Source", "LFO A" }, { "Downsamp Mod Source", "LFO A" },
        { "Filter Freq Mod Source", "LFO A" }, { "Filter Res Mod Source", "LFO A" },
        { "Comp On/Off", "Off" }, { "Comp Amount", "0" }, { "Comp Phat", "On" }, { "Oversampling", "off" },
    };
    // Keeps the table and the loop's count of 44 in step, so a row added or removed breaks the
    // build rather than the indexing.
    static_assert (std::size (expected) == 44);

    for (int i = 0; i < 44; ++i)
    {
        // Names are read at up to 128 characters here, so longer names are compared in full.
        EXPECT_EQ (params[i]->getName (128), expected[i].first) << "index " << i;
        EXPECT_EQ (params[i]->getCurrentValueAsText(), expected[i].second) << expected[i].first;
    }
}

// One sample rate and host block size for the delay test.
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
    // The latency can be reported later than the parameter changes, so the test waits for it
    // before reading it.
    pumpUntil ([&] { return instance->getLatencySamples() >= 2; });

    const auto latency = instance->getLatencySamples();
    EXPECT_GE (latency, 2);

    // At least 8192 samples and at least four blocks: a block of 4096 gives 16384 samples, a block
    // of 1 gives 8192.
    const int total = juce::jmax (4 * block, 8192);
    juce::AudioBuffer<float> in (2, total);
    juce::Random random (1234);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; ++i)
            in.setSample (ch, i, random.nextFloat() - 0.5f);

    // Random input seeded with 1234, so each run and each case sees the same signal.
    const auto out = processInBlocks (*instance, in, block);

    // Skip the first block while level ramps settle.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = juce::jmax (block, 2048); i < total; ++i)
            ASSERT_NEAR (out.getSample (ch, i), in.getSample (ch, i - latency), 1.0e-6f) << "channel " << ch << " sample " << i;
}

// Case names read, for example, "44100Hz_17".
INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, HostBundleDelay, ::testing::Values (
    DelayCase { 44100.0, 1 }, DelayCase { 44100.0, 17 }, DelayCase { 44100.0, 512 }, DelayCase { 44100.0, 4096 },
    DelayCase { 48000.0, 1 }, DelayCase { 48000.0, 17 }, DelayCase { 48000.0, 512 }, DelayCase { 48000.0, 4096 },
    DelayCase { 96000.0, 1 }, DelayCase { 96000.0, 17 }, DelayCase { 96000.0, 512 }, DelayCase { 96000.0, 4096 }),
    [] (const auto& testCase) { return juce::String ((int) testCase.param.rate).toStdString() + "Hz_" + std::to_string (testCase.param.block); });

// The oversampling choice as its parameter text, the latency in samples it must report, and the
// rate and block to test at.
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

    // Eight blocks or 8192 samples, whichever is more, so several blocks follow the first one in
    // which the choice is taken.
    const int total = juce::jmax (8 * c.block, 8192);
    juce::AudioBuffer<float> in (2, total);
    juce::Random random (4321);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; ++i)
            in.setSample (ch, i, random.nextFloat() - 0.5f);

    // The choice is taken in the first block; the new latency is reported and matched from the next.
    const auto out = processInBlocks (*instance, in, c.block);
    // Waits after processing, because the new latency is only reported once a block has taken the
    // choice.
    pumpUntil ([&] { return instance->getLatencySamples() == c.latency; });

    EXPECT_EQ (instance->getLatencySamples(), c.latency) << c.choice;

    // Exact equality, unlike the 1e-6 tolerance of the delay test: with wet off and dry at 0 dB,
    // each choice must pass the input through as a pure delay.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = juce::jmax (c.block, 2048); i < total; ++i)
            ASSERT_EQ (out.getSample (ch, i), in.getSample (ch, i - c.latency)) << c.choice << " channel " << ch << " sample " << i;
}

// x4 and x8 both expect a latency of 7 samples.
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
    // Each own parameter of the source gets a random normalised value from a fixed seed, so the
    // moved state differs from the defaults.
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
        // Reads the parameter ids and values from the PARAMS element of the instance's own state;
        // when that state does not parse, the result is empty and the count check below fails.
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

    // Three bad inputs in turn: text that is no state, the first 11 bytes of a good state, and
    // zero bytes. After all of them the target must still hold exactly what it took from the
    // source.
    const char garbage[] = "this is not a plug-in state at all";
    target->setStateInformation (garbage, (int) sizeof (garbage));
    target->setStateInformation (state.getData(), 11); // truncated
    target->setStateInformation (state.getData(), 0);
    pumpMessages();
    EXPECT_EQ (paramsOf (*target), expected);
}

TEST (HostBundle, AProjectStateNestedTooDeeplyIsRefusedAndTheHostGoesOn)
{
    auto instance = loadPrepared (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    setByText (*instance, "Drive", "40");
    pumpMessages();

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    auto plugin = pluginStateXml (saved);
    ASSERT_NE (hostXml, nullptr);
    ASSERT_NE (plugin, nullptr);

    // The project's state for the plug-in, made by hand: its own text with drive at 90 and a "Data" tree
    // of 60,000 nested elements, framed as the plug-in frames its state.
    const auto levels = 60000;
    // Changes drive from 40 to 90 in the plug-in's own text and puts a deep Data tree just before
    // the closing tag.
    const auto text = plugin->toString (juce::XmlElement::TextFormat().singleLine())
                          .replace ("id=\"drive\" value=\"40.0\"", "id=\"drive\" value=\"90.0\"")
                          .replace ("</Brolt2>", "<Data>" + juce::String::repeatedString ("<e>", levels)
                                                     + juce::String::repeatedString ("</e>", levels) + "</Data></Brolt2>");
    // Proves the replacement happened, so a Drive still at 40 below means the whole state was
    // refused, not that the edit missed.
    ASSERT_TRUE (text.contains ("value=\"90.0\""));
    juce::MemoryOutputStream framed;
    // Framed as the plug-in frames its state: the marker int, the UTF-8 byte count, the text, then
    // a terminating zero byte.
    framed.writeInt (0x21324356);
    framed.writeInt ((int) text.getNumBytesAsUTF8());
    framed << text;
    framed.writeByte (0);

    // The host keeps the component's state as base64 text in IComponent; that text is replaced
    // with the framed block and the whole XML is wrapped back into the host's binary form.
    hostXml->getChildByName ("IComponent")->deleteAllTextElements();
    hostXml->getChildByName ("IComponent")->addTextElement (framed.getMemoryBlock().toBase64Encoding());
    juce::MemoryBlock project;
    juce::AudioProcessor::copyXmlToBinary (*hostXml, project);

    instance->setStateInformation (project.getData(), (int) project.getSize());
    pumpMessages();

    for (auto* p : ownParameters (*instance))
        if (p->getName (64) == "Drive")
        {
            // Still 40, not 90: nothing of the refused state was applied, not even the parameters
            // that come before the nested tree.
            EXPECT_EQ (p->getCurrentValueAsText(), "40");
        }

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // One block of silence after the refused state must still give finite output on both channels.
    instance->processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (std::isfinite (buffer.getMagnitude (ch, 0, 512)));
}

} // namespace
