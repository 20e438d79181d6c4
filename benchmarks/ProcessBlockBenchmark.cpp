// Whole-plug-in processing cost per stereo frame at 48 kHz in 512-sample blocks, for each oversampling
// choice, with every stage on and modulated and with default settings, beside a bare oversampler of the
// same factor doing only up- and down-sampling: the part of the cost the design cannot avoid.

#include "product/engine/StereoOversampler.h"
#include "product/processor/PluginAudioProcessor.h"
#include "support/TestPlayHead.h"

#include <benchmark/benchmark.h>

namespace
{
// The rate and block size feed prepareToPlay, every buffer's size and the per-frame counter, so
// each benchmark here measures the same 512-sample stereo block at 48 kHz.
constexpr double rate = 48000.0;
constexpr int block = 512;

// Fills every channel with uniform noise in [-0.5, 0.5); callers seed the Random with 1, so each
// run and each benchmark sees the same input.
void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
}

void setParam (vm::Brolt2::PluginAudioProcessor& p, const juce::String& id, float plainValue)
{
    // The plain value is mapped to 0..1 through the parameter's own range, so the settings can be
    // written in the units the user sees; for a linear 0..100 range, 60 becomes 0.6.
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
}

/** Every stage on and modulated by both LFOs. */
void configureEverythingOn (vm::Brolt2::PluginAudioProcessor& p, int oversamplingChoice)
{
    // Values are plain units: percentages, Hz, dB, and choice indices written as floats, with the
    // oversampling choice taken from the benchmark argument.
    const std::pair<const char*, float> settings[] = {
        { "drive", 60.0f }, { "driveCharacter", 50.0f }, { "driveModDepth", 50.0f },
        { "crush", 40.0f }, { "crushModDepth", 30.0f }, { "crushDitherAmount", 20.0f },
        { "downsamp", 30.0f }, { "downsampModDepth", 30.0f }, { "downsampJitter", 20.0f },
        { "filterEnabled", 1.0f }, { "filterType", 0.0f }, { "filterPosition", 1.0f }, { "filterFreq", 2000.0f },
        { "filterRes", 50.0f }, { "filterFreqModDepth", 50.0f }, { "filterResModDepth", 30.0f },
        { "filterFreqModSource", 1.0f }, { "crushModSource", 1.0f },
        { "lfo0FreeRate", 3.0f }, { "lfo1FreeRate", 0.7f }, { "lfo1Waveform", 3.0f }, { "lfo0PhaseDiff", 25.0f },
        { "compEnabled", 1.0f }, { "compAmount", 60.0f }, { "compPhat", 1.0f },
        { "dry", -12.0f }, { "wet", 0.0f }, { "oversampling", (float) oversamplingChoice },
    };

    // Settings are applied in list order, so the oversampling choice is set last.
    for (const auto& [id, value] : settings)
        setParam (p, id, value);
}

void reportPerFrame (benchmark::State& state)
{
    // kIsRate divides iterations times 512 by the elapsed time: 1000 iterations in 0.1 s report
    // 5,120,000 frames per second.
    state.counters["frames_per_second"] = benchmark::Counter ((double) state.iterations() * block,
                                                              benchmark::Counter::kIsRate);
}

/** A new instance with nothing changed but the oversampling choice. */
void configureDefaults (vm::Brolt2::PluginAudioProcessor& p, int oversamplingChoice)
{
    setParam (p, "oversampling", (float) oversamplingChoice);
}

// The first benchmark argument is the oversampling choice, handed to configure after the processor
// is prepared.
void runPluginProcessBlock (benchmark::State& state, void (*configure) (vm::Brolt2::PluginAudioProcessor&, int))
{
    vm::Brolt2::PluginAudioProcessor processor;
    brolt2::test::TestPlayHead playHead;
    processor.initialise();
    processor.setPlayHead (&playHead);
    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);
    // Parameters change only after prepareToPlay, so they reach the engine through processBlock,
    // as host automation would, and the warm-up below lets those changes take hold.
    configure (processor, (int) state.range (0));

    juce::AudioBuffer<float> input (2, block), buffer (2, block);
    juce::MidiBuffer midi;
    juce::Random random (1);
    fillNoise (input, random);

    // 50 blocks of 512 samples are about 0.53 s at 48 kHz, run before timing starts.
    for (int i = 0; i < 50; ++i) // settle ramps and the oversampling change
    {
        // processBlock works in place, so each call starts from a fresh copy of the noise instead
        // of the previous block's output.
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        // The play head moves on by one block after each call, as a host's position would.
        playHead.advance (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state);
}

void BM_PluginProcessBlock (benchmark::State& state) { runPluginProcessBlock (state, configureEverythingOn); }
BENCHMARK (BM_PluginProcessBlock)->DenseRange (0, 3)->ArgName ("oversampling")->Unit (benchmark::kMicrosecond);

void BM_PluginProcessBlockDefaults (benchmark::State& state) { runPluginProcessBlock (state, configureDefaults); }
BENCHMARK (BM_PluginProcessBlockDefaults)->DenseRange (0, 3)->ArgName ("oversampling")->Unit (benchmark::kMicrosecond);

// Up- and down-sampling only, noise in, nothing between.
template <typename Oversampler>
void runOversampler (benchmark::State& state, Oversampler& oversampler)
{
    // Buffers are sized here for blocks of up to 512 samples before any processing.
    oversampler.initProcessing (block);

    juce::AudioBuffer<float> input (2, block), buffer (2, block);
    juce::Random random (1);
    fillNoise (input, random);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        juce::dsp::AudioBlock<float> audio (buffer);
        // The upsampled block holds factor times 512 samples; keeping its pointer live keeps the
        // upsampling from being optimised away.
        auto up = oversampler.processSamplesUp (audio);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        // Downsampling writes the result back into buffer, which audio wraps.
        oversampler.processSamplesDown (audio);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state);
}

void BM_BareOversampler (benchmark::State& state)
{
    // Two channels, factor given as a power of two (1 to 3 is 2x, 4x, 8x), half-band polyphase IIR
    // filters, not max quality, integer latency.
    juce::dsp::Oversampling<float> oversampler (2, (size_t) state.range (0),
                                                juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                false, true);
    runOversampler (state, oversampler);
}
BENCHMARK (BM_BareOversampler)->DenseRange (1, 3)->ArgName ("factorLog2")->Unit (benchmark::kMicrosecond);

// The engine's own stereo oversampler, the same filters as the bare one with both channels in one register.
void BM_EngineOversampler (benchmark::State& state)
{
    // The argument is the same power of two as the bare oversampler's, so rows with equal
    // factorLog2 compare directly.
    vm::Brolt2::StereoOversampler oversampler ((int) state.range (0));
    runOversampler (state, oversampler);
}
BENCHMARK (BM_EngineOversampler)->DenseRange (1, 3)->ArgName ("factorLog2")->Unit (benchmark::kMicrosecond);

} // namespace
