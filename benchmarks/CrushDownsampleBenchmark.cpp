// Cost per stereo frame at 48 kHz in 512-sample blocks of the bit crusher with a modulated depth and of the
// sample-and-hold with a modulated ratio, as the plug-in runs them with every stage on (per-channel dither,
// shared jitter, both channels' LFOs a little apart).

#include "product/engine/BitCrusher.h"
#include "product/engine/Downsampler.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

struct Input
{
    Input()
    {
        juce::Random random (1);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                audio.setSample (ch, i, random.nextFloat() - 0.5f);
                const auto lfo = 0.5f + 0.5f * std::sin (0.01f * (float) i + 0.8f * (float) ch);
                depths.setSample (ch, i, 24.0f - 22.999f * std::pow (0.4f * (1.0f - 0.3f * lfo), 0.25f));
                gains.setSample (ch, i, 1.0f - 0.3f * lfo);
            }
    }

    juce::AudioBuffer<float> audio { 2, block }, depths { 2, block }, gains { 2, block };
};

void reportPerFrame (benchmark::State& state)
{
    state.counters["frames_per_second"] = benchmark::Counter ((double) state.iterations() * block,
                                                              benchmark::Counter::kIsRate);
}

void BM_CrushModulated (benchmark::State& state)
{
    const Input input;
    vm::Brolt2::BitCrusher crusher;
    crusher.setDither (0.025f, false);
    juce::AudioBuffer<float> buffer (2, block);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input.audio, true);
        crusher.processModulated (buffer, block, input.depths.getArrayOfReadPointers(), 2);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state);
}
BENCHMARK (BM_CrushModulated)->Unit (benchmark::kMicrosecond);

void BM_DownsampleModulated (benchmark::State& state)
{
    const Input input;
    vm::Brolt2::Downsampler downsampler;
    downsampler.prepare (2);
    downsampler.setJitter (0.2f, 0.3f);
    juce::AudioBuffer<float> buffer (2, block);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input.audio, true);
        downsampler.processModulated (buffer, block, input.gains.getArrayOfReadPointers(), 2, 0.3f, (float) rate / 100.0f - 1.0f);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state);
}
BENCHMARK (BM_DownsampleModulated)->Unit (benchmark::kMicrosecond);

} // namespace
