#!/usr/bin/env python3
"""Compares the engine's property-list load with Python's plistlib on the same generated file.

Runs the engine benchmark BM_PlistLoadMessages (which writes the file on first use), then loads
that file with plistlib and prints both times and their ratio.

    bench/plistlib_compare.py [path/to/honeytale_engine_bench]
"""
import json
import os
import plistlib
import subprocess
import sys
import time
import tracemalloc


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    bench = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "bench", "honeytale_engine_bench")
    if not os.access(bench, os.X_OK):
        sys.exit(f"plistlib_compare: no benchmark binary at {bench} (build with -DHONEYTALE_BENCH=ON)")
    out = subprocess.run(
        [bench, "--benchmark_filter=^BM_PlistLoad", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    results = {b["name"].split("/")[0]: b for b in json.loads(out)["benchmarks"]}
    load = results["BM_PlistLoadMessages"]
    engine_ms = load["real_time"] if load.get("time_unit") == "ms" else load["real_time"] / 1e6
    path = load["label"]
    engine_peak = results.get("BM_PlistLoadPeakMemory", {}).get("peak_over_start_MB")

    runs = []
    for _ in range(5):
        start = time.perf_counter()
        with open(path, "rb") as f:
            data = plistlib.load(f)
        runs.append((time.perf_counter() - start) * 1000)
    rows = sum(len(v) for v in data["message"].values())
    tracemalloc.start()
    with open(path, "rb") as f:
        plistlib.load(f)
    python_peak = tracemalloc.get_traced_memory()[1] / (1024 * 1024)
    tracemalloc.stop()
    python_ms = min(runs)

    print(f"file: {path} ({os.path.getsize(path) / 1024:.0f} KB, {rows} rows)")
    print(f"engine (pugixml -> ValueMap): {engine_ms:8.2f} ms", end="")
    print(f", peak {engine_peak:.1f} MB over start" if engine_peak is not None else "")
    print(f"python plistlib:              {python_ms:8.2f} ms (best of 5), peak {python_peak:.1f} MB traced")
    print(f"ratio plistlib / engine:      {python_ms / engine_ms:8.2f}x")


if __name__ == "__main__":
    main()
