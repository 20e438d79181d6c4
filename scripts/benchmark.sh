#!/usr/bin/env bash
# Builds the Release benchmarks and prints the cost of the whole plug-in per stereo frame for each
# oversampling choice (every stage on and modulated, and default settings), its ratio to a bare oversampler
# of the same factor measured in the same run, each beside its goal, and the cost of a second instance.
# Other work on the machine only ever slows a run down, so each figure is the best of five repetitions.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-common.sh

scripts/install-deps.sh --tests
configure build/bench -DCMAKE_BUILD_TYPE=Release -DBROLT2_BUILD_TESTS=OFF -DBROLT2_BUILD_BENCHMARKS=ON
cmake --build build/bench --parallel "$(nproc)" --target brolt2_benchmarks

json="build/bench/benchmark-results.json"
build/bench/benchmarks/brolt2_benchmarks --benchmark_repetitions=5 \
    --benchmark_out="$json" --benchmark_out_format=json "$@"

python3 - "$json" <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") == "iteration"]
ns, instance = {}, {}
for b in runs:
    if "frames_per_second" in b:
        ns[b["run_name"]] = min(ns.get(b["run_name"], float("inf")), 1e9 / b["frames_per_second"])
    if b["run_name"].startswith("BM_SecondInstance") and b["real_time"] < instance.get("ms", float("inf")):
        instance = {"ms": b["real_time"], "mb": b["heap_MB"]}

names = {0: "off", 1: "x2", 2: "x4", 3: "x8"}
bare8 = ns.get("BM_BareOversampler/factorLog2:3")
# Goals: (ns per frame without oversampling, as a ratio to the bare x8 oversampler too; ratio at x8).
cases = [("every stage on and modulated", "BM_PluginProcessBlock", 100.0, 0.8, 2.0),
         ("default settings", "BM_PluginProcessBlockDefaults", 40.0, None, 1.5)]
for title, name, offNs, offRatio, x8Ratio in cases:
    print(f"\nBest cost per stereo frame (48 kHz, 512-sample blocks, {title}):")
    for choice in range(4):
        plugin = ns.get(f"{name}/oversampling:{choice}")
        if plugin is None:
            continue
        line = f"  oversampling {names[choice]:>3}: {plugin:7.1f} ns"
        ref = ns.get(f"BM_BareOversampler/factorLog2:{choice}")
        if ref:
            line += f"   bare oversampler {ref:6.1f} ns   ratio {plugin / ref:4.2f}"
        if choice == 0:
            line += f"   goal <= {offNs:.0f} ns"
            if offRatio is not None and bare8:
                line += f" (ratio to bare x8 {plugin / bare8:4.2f}, goal <= {offRatio})"
        if choice == 3:
            line += f"   goal <= {x8Ratio}"
        print(line)
own = [(names[c], ns.get(f"BM_EngineOversampler/factorLog2:{c}"), ns.get(f"BM_BareOversampler/factorLog2:{c}")) for c in (1, 2, 3)]
if all(o and r for _, o, r in own):
    print("\nThe engine's own oversampler (the same filters, both channels in one register): "
          + ", ".join(f"{n} {o:.1f} ns ({o / r:.2f} x bare)" for n, o, r in own))
if instance:
    print(f"\nSecond instance: {instance['ms']:.2f} ms to construct and prepare (goal < 20 ms), "
          f"heap {instance['mb']:.2f} MB (goal < 8 MB)")
PY
