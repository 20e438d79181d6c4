// Cost per stereo frame (host sample) at 48 kHz in 512-sample blocks of the drive alone: the modulated
// form with an LFO-like drive per host sample (a slow sine on each channel, the two a little apart, with
// a character, so the curve is on), and the block form at a constant drive, at each oversampling factor.

#include "product/engine/DriveShaper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

struct DriveRig
{
    explicit DriveRig (int factorToUse) : factor (factorToUse)
    {
        for (auto* shaper : { &left, &right })
        {
            shaper->prepare (rate, block * factor);
            shaper->setCharacter (0.6f);
            shaper->setDrive (0.6f, true);
        }

        juce::Random random (7);
        for (auto* channel : { &sourceLeft, &sourceRight })
        {
            channel->resize ((size_t) (block * factor));
            for (size_t i = 0; i < channel->size(); ++i)
                (*channel)[i] = 0.5f * std::sin (0.01f * (float) i) + 0.2f * (random.nextFloat() - 0.5f);
        }
        workLeft = sourceLeft;
        workRight = sourceRight;
        drivesLeft.resize ((size_t) block);
        drivesRight.resize ((size_t) block);
    }

    /** The next block's drives: a 0.5 Hz sine around 0.55 on the left, a quarter turn later on the right. */
    void nextDrives()
    {
        for (int j = 0; j < block; ++j, ++phase)
        {
            const auto t = juce::MathConstants<double>::twoPi * 0.5 * (double) phase / rate;
            drivesLeft[(size_t) j] = (float) (0.55 + 0.35 * std::sin (t));
            drivesRight[(size_t) j] = (float) (0.55 + 0.35 * std::cos (t));
        }
    }

    int factor;
    vm::Brolt2::DriveShaper left, right;
    std::vector<float> sourceLeft, sourceRight, workLeft, workRight, drivesLeft, drivesRight;
    long phase = 0;
};

/** Runs the modulated form through process (rig, rightDrives) block after block, each block with fresh
    input and the next drives; with sameDrives the right channel takes the left drives. */
template <typename Process>
void runModulated (benchmark::State& state, bool sameDrives, Process&& process)
{
    DriveRig rig ((int) state.range (0));
    const auto& rightDrives = sameDrives ? rig.drivesLeft : rig.drivesRight;

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.workLeft = rig.sourceLeft;
        rig.workRight = rig.sourceRight;
        rig.nextDrives();
        state.ResumeTiming();

        process (rig, rightDrives.data());
        benchmark::DoNotOptimize (rig.workLeft.data());
        benchmark::DoNotOptimize (rig.workRight.data());
    }

    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * block,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Each channel on its own. */
void BM_DriveModulated (benchmark::State& state)
{
    runModulated (state, false, [] (DriveRig& rig, const float* rightDrives)
    {
        rig.left.processModulated (rig.workLeft.data(), block, rig.factor, rig.drivesLeft.data());
        rig.right.processModulated (rig.workRight.data(), block, rig.factor, rightDrives);
    });
}
BENCHMARK (BM_DriveModulated)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->ArgName ("factor")->Unit (benchmark::kMicrosecond);

/** Through the pair form, as the engine runs a stereo drive: both channels' glides side by side, and with
    sameDrives:1 (a modulation without stereo offset) one set of host-sample constants for both. */
void BM_DriveModulatedPair (benchmark::State& state)
{
    runModulated (state, state.range (1) != 0, [] (DriveRig& rig, const float* rightDrives)
    {
        vm::Brolt2::DriveShaper::processModulatedPair (rig.left, rig.right, rig.workLeft.data(), rig.workRight.data(), block,
                                                       rig.factor, rig.drivesLeft.data(), rightDrives);
    });
}
BENCHMARK (BM_DriveModulatedPair)->ArgsProduct ({ { 1, 2 }, { 0, 1 } })->ArgNames ({ "factor", "sameDrives" })->Unit (benchmark::kMicrosecond);

void BM_DriveBlock (benchmark::State& state)
{
    DriveRig rig ((int) state.range (0));
    const auto m = block * rig.factor;
    int blockIndex = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.workLeft = rig.sourceLeft;
        rig.workRight = rig.sourceRight;
        state.ResumeTiming();

        // Every 64th block a new drive glides in; the rest hold it.
        const auto d = (++blockIndex & 64) != 0 ? 0.6f : 0.7f;
        rig.left.setDrive (d, false);
        rig.right.setDrive (d, false);
        vm::Brolt2::DriveShaper::processPair (rig.left, rig.right, rig.workLeft.data(), rig.workRight.data(), m);
        benchmark::DoNotOptimize (rig.workLeft.data());
        benchmark::DoNotOptimize (rig.workRight.data());
    }

    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * block,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_DriveBlock)->Arg (1)->Arg (8)->ArgName ("factor")->Unit (benchmark::kMicrosecond);
} // namespace
