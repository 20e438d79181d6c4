// Cost per stereo frame at 48 kHz in 512-sample blocks of the compressor: off (its 2-sample delay), on,
// on with Phat, and on with Phat while the amount moves every block (threshold, ratio, attack and release
// move per sample, the Phat mix ramps); of the anti-aliased tanh alone, from its tables; and the time and
// heap of a compressor built while another exists (its tanh tables are shared, not built again).

#include "product/engine/Compressor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

void BM_Compressor (benchmark::State& state)
{
    const auto mode = (int) state.range (0); // 0 off, 1 on, 2 on + Phat, 3 on + Phat, amount moving

    vm::Brolt2::Compressor compressor;
    compressor.setEnabled (mode > 0);
    compressor.setPhat (mode > 1);
    compressor.setAmount (0.6f, true);
    compressor.prepare (rate, block, 2);

    juce::AudioBuffer<float> source (2, block), buffer (2, block);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            source.setSample (ch, i, random.nextFloat() - 0.5f);

    int blockIndex = 0;
    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        if (mode == 3)
            compressor.setAmount ((++blockIndex & 1) != 0 ? 0.6f : 0.7f, false);
        compressor.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["frames_per_second"] = benchmark::Counter ((double) state.iterations() * block,
                                                              benchmark::Counter::kIsRate);
}
BENCHMARK (BM_Compressor)->DenseRange (0, 3)->ArgName ("mode")->Unit (benchmark::kMicrosecond);

void BM_TanhADAA1LUT (benchmark::State& state)
{
    vm::Brolt2::TanhADAA1LUT<262144> saturator;
    std::vector<float> source ((size_t) block), work ((size_t) block);
    juce::Random random (2);
    for (auto& x : source)
        x = 8.0f * (random.nextFloat() - 0.5f);

    for (auto _ : state)
    {
        work = source;
        saturator.process (work.data(), block);
        benchmark::DoNotOptimize (work.data());
    }

    state.counters["samples_per_second"] = benchmark::Counter ((double) state.iterations() * block,
                                                               benchmark::Counter::kIsRate);
}
BENCHMARK (BM_TanhADAA1LUT)->Unit (benchmark::kMicrosecond);

void BM_SecondCompressor (benchmark::State& state)
{
    vm::Brolt2::Compressor first;
    double heapBytes = 0.0;

    for (auto _ : state)
    {
        const auto before = ::mallinfo2().uordblks;
        auto second = std::make_unique<vm::Brolt2::Compressor>();
        second->prepare (rate, block, 2);
        heapBytes = (double) ::mallinfo2().uordblks - (double) before;
        benchmark::DoNotOptimize (second.get());

        state.PauseTiming();
        second.reset();
        state.ResumeTiming();
    }

    state.counters["heap_kB"] = heapBytes / 1024.0;
}
BENCHMARK (BM_SecondCompressor)->Unit (benchmark::kMicrosecond)->Iterations (20);
} // namespace
