// Construction time and heap growth of a further plug-in instance while a first one is alive
// (shared tables and settings already exist), as a host adding a second instance sees it.

#include "product/processor/PluginAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{
void BM_SecondInstance (benchmark::State& state)
{
    vm::Brolt2::PluginAudioProcessor first;
    first.initialise();
    first.setPlayConfigDetails (2, 2, 48000.0, 512);
    first.prepareToPlay (48000.0, 512);

    double heapBytes = 0.0;

    for (auto _ : state)
    {
        const auto before = ::mallinfo2().uordblks;
        auto second = std::make_unique<vm::Brolt2::PluginAudioProcessor>();
        second->initialise();
        second->setPlayConfigDetails (2, 2, 48000.0, 512);
        second->prepareToPlay (48000.0, 512);
        heapBytes = (double) ::mallinfo2().uordblks - (double) before;
        benchmark::DoNotOptimize (second.get());

        state.PauseTiming();
        second.reset();
        state.ResumeTiming();
    }

    state.counters["heap_MB"] = heapBytes / (1024.0 * 1024.0);
}
BENCHMARK (BM_SecondInstance)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace
