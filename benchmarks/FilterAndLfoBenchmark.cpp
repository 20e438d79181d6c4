// Cost per stereo frame at 48 kHz in 512-sample blocks of one filter section for each type, with fixed
// settings (coefficients computed once) and with an LFO sweeping the cutoff (coefficients recomputed every
// sample), and of rendering one stereo LFO for each waveform, and the plug-in's two LFOs smoothed apart
// or together.

#include "product/engine/FilterSection.h"
#include "product/engine/StereoComplexLFO.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

void reportPerFrame (benchmark::State& state)
{
    state.counters["frames_per_second"] = benchmark::Counter ((double) state.iterations() * block,
                                                              benchmark::Counter::kIsRate);
}

void BM_FilterSection (benchmark::State& state)
{
    const auto type = (int) state.range (0);
    const auto modulated = state.range (1) != 0;

    vm::Brolt2::FilterSection section;
    section.cutoff = 2000.0f;
    section.resonance = 0.5f;
    section.type = type;
    section.prepare (rate, block);

    juce::AudioBuffer<float> buffer (2, block), lfo (2, block);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
        {
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
            lfo.setSample (ch, i, 0.5f + 0.5f * std::sin ((float) i * 0.01f));
        }

    for (auto _ : state)
    {
        section.process (buffer, lfo, lfo, modulated ? 0.5f : 0.0f, 0.0f);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state);
}
BENCHMARK (BM_FilterSection)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } })->ArgNames ({ "type", "modulated" });

void BM_StereoLfo (benchmark::State& state)
{
    vm::Brolt2::StereoComplexLFO lfo;
    vm::Brolt2::TempoSync tempo;
    std::array<juce::dsp::IIR::Filter<float>, 2> smoothing;
    for (auto& f : smoothing)
        f.coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (rate, 1000.0f);
    lfo.prepare ((float) rate);

    vm::Brolt2::StereoComplexLFO::Settings settings;
    settings.freeRate = 3.0f;
    settings.waveformChoice = (int) state.range (0);
    settings.phaseOffset = 25.0f;
    juce::AudioBuffer<float> buffer (2, block);
    const juce::AudioPlayHead::PositionInfo noPosition;

    for (auto _ : state)
    {
        lfo.renderBlock (tempo, buffer, block, smoothing, settings, nullptr, noPosition);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state);
}
BENCHMARK (BM_StereoLfo)->DenseRange (0, 5)->ArgName ("waveformChoice");

/** The two LFOs as the plug-in runs them (a sine with a phase offset and the random waveform), each
    smoothed on its own (0) or both smoothed together, four channels in one register (1). */
void BM_TwoStereoLfos (benchmark::State& state)
{
    const auto together = state.range (0) != 0;

    struct Lfo
    {
        vm::Brolt2::StereoComplexLFO lfo;
        vm::Brolt2::TempoSync tempo;
        std::array<juce::dsp::IIR::Filter<float>, 2> smoothing;
        vm::Brolt2::StereoComplexLFO::Settings settings;
        juce::AudioBuffer<float> buffer { 2, block };
    };

    std::array<Lfo, 2> lfos;
    for (size_t k = 0; k < 2; ++k)
    {
        for (auto& f : lfos[k].smoothing)
            f.coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (rate, 1000.0f);
        lfos[k].lfo.prepare ((float) rate);
        lfos[k].settings.freeRate = k == 0 ? 3.0f : 0.7f;
        lfos[k].settings.waveformChoice = k == 0 ? 0 : 3;
        lfos[k].settings.phaseOffset = k == 0 ? 25.0f : 0.0f;
    }
    const juce::AudioPlayHead::PositionInfo noPosition;

    for (auto _ : state)
    {
        for (auto& l : lfos)
        {
            if (together)
                l.lfo.renderValues (l.tempo, l.buffer, block, l.settings, nullptr, noPosition);
            else
                l.lfo.renderBlock (l.tempo, l.buffer, block, l.smoothing, l.settings, nullptr, noPosition);
        }

        if (together)
            vm::Brolt2::StereoComplexLFO::smoothRendered (lfos[0].lfo, lfos[0].buffer, lfos[0].smoothing,
                                                          lfos[1].lfo, lfos[1].buffer, lfos[1].smoothing);
        benchmark::DoNotOptimize (lfos[1].buffer.getReadPointer (0));
    }

    reportPerFrame (state);
}
BENCHMARK (BM_TwoStereoLfos)->DenseRange (0, 1)->ArgName ("together");
} // namespace
