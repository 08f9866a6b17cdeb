#!/usr/bin/env python3
"""Prints Honeytale's performance table from the benchmarks and a few timed runs of the tools.

    bench/report/report.py [BUILD_DIR]        (tools/bench-report.sh builds first, then runs this)

Rows: the home scene's logic per frame and its software-rendered frame (median and 99th
percentile against the 16.7 ms of a 60 fps frame), the cold start to the first title frame, the
property-list loads against Python's plistlib (the demo pack's five lists and a large generated
list), the first launch's set-up, a durable store write, the peak memory of headless runs, and
the game time the play bot plays per second of wall time.
"""
import json
import os
import plistlib
import re
import subprocess
import sys
import time

BUDGET_US = 1e6 / 60


def run_bench(exe, pattern):
    out = subprocess.run([exe, f"--benchmark_filter={pattern}", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    results = {}
    for b in json.loads(out)["benchmarks"]:
        name = b["name"].split("/")[0]
        # Repeated benchmarks report aggregates only: take the median.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        results[name] = b
    return results


def ms(bench):
    unit = bench.get("time_unit", "ns")
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]
    return bench["real_time"] * scale


def best_of(n, fn):
    runs = []
    for _ in range(n):
        start = time.perf_counter()
        fn()
        runs.append((time.perf_counter() - start) * 1000)
    return min(runs)


def measured(cmd, cwd=None):
    """Runs a command; (stdout, wall seconds, peak RSS in MB)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    chunks = []
    while True:
        chunk = proc.stdout.read(65536)
        if not chunk:
            break
        chunks.append(chunk)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"bench-report: {' '.join(cmd)} failed ({proc.returncode})")
    return b"".join(chunks).decode("utf-8", "replace"), wall, usage.ru_maxrss / 1024.0


class Table:
    def __init__(self):
        self.rows = []

    def add(self, measure, value, against=""):
        self.rows.append((measure, value, against))

    def print(self):
        w0 = max(len(r[0]) for r in self.rows)
        w1 = max(len(r[1]) for r in self.rows)
        line = f"| {'measure'.ljust(w0)} | {'value'.ljust(w1)} | against"
        print(line)
        print(f"|{'-' * (w0 + 2)}|{'-' * (w1 + 2)}|{'-' * 40}")
        for m, v, a in self.rows:
            print(f"| {m.ljust(w0)} | {v.ljust(w1)} | {a}")


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
    game_bench = os.path.join(build, "bench", "honeytale_game_bench")
    engine_bench = os.path.join(build, "bench", "honeytale_engine_bench")
    sim = os.path.join(build, "apps", "honeytale-sim")
    playbot = os.path.join(build, "tests", "honeytale-playbot")
    for exe in (game_bench, engine_bench, sim, playbot):
        if not os.access(exe, os.X_OK):
            sys.exit(f"bench-report: {exe} is missing (tools/bench-report.sh builds it)")

    game = run_bench(game_bench, ".")
    engine = run_bench(engine_bench, "BM_PlistLoadMessages|BM_PlistLoadPeakMemory|BM_StoreDurableWrite|"
                                     "BM_SoftwareFrameBusiestScene")
    t = Table()

    logic = game["BM_HomeFrameLogic"]
    t.add("home scene logic per frame (5 items, character walking)",
          f"median {logic['p50_us']:.1f} us, p99 {logic['p99_us']:.1f} us",
          f"16.7 ms budget: p99 uses {logic['budget_p99_pct']:.3f} %")
    drawn = game["BM_HomeFrameSoftwareRendered"]
    t.add("home scene software-rendered frame (640 x 1136)",
          f"median {drawn['p50_us'] / 1000:.2f} ms, p99 {drawn['p99_us'] / 1000:.2f} ms",
          f"16.7 ms budget: p99 uses {drawn['budget_p99_pct']:.0f} %")
    if "BM_SoftwareFrameBusiestScene" in engine:
        busiest = engine["BM_SoftwareFrameBusiestScene"]
        t.add("busiest frame, software-rendered (home + text-box page)", f"median {ms(busiest):.2f} ms",
              f"16.7 ms budget: {ms(busiest) / (BUDGET_US / 1000) * 100:.0f} % (engine render benchmark)")

    cold = game["BM_ColdStartToFirstTitleFrame"]
    t.add("cold start to the first title frame", f"{ms(cold):.0f} ms",
          f"5 lists, 3 sheets ({int(cold['sheet_frames'])} frames) and their pictures")

    # Property lists: the engine against plistlib on the same files.
    lists_dir = game["BM_PlistLoadDemoPack"]["label"]
    names = ["db_chara_parameter.plist", "db_item_parameter.plist", "db_stage_parameter.plist",
             "db_message_parameter.plist", "db_game_parameter.plist"]

    def load_demo():
        for name in names:
            with open(os.path.join(lists_dir, name), "rb") as f:
                plistlib.load(f)

    engine_demo = ms(game["BM_PlistLoadDemoPack"])
    python_demo = best_of(20, load_demo)
    t.add(f"property lists: demo pack's five ({game['BM_PlistLoadDemoPack']['files_KB']:.0f} KB)",
          f"{engine_demo:.2f} ms", f"plistlib {python_demo:.2f} ms: {python_demo / engine_demo:.1f}x faster")
    big = engine["BM_PlistLoadMessages"]
    big_path = big["label"]

    def load_big():
        with open(big_path, "rb") as f:
            plistlib.load(f)

    python_big = best_of(5, load_big)
    t.add(f"property list: generated message list ({os.path.getsize(big_path) / 1024:.0f} KB)",
          f"{ms(big):.1f} ms", f"plistlib {python_big:.1f} ms: {python_big / ms(big):.1f}x faster")

    setup = game["BM_FirstLaunchSetup"]
    t.add("first-launch set-up", f"{ms(setup):.0f} ms",
          f"{int(setup['keys_written'])} keys, each written durably")
    store = engine["BM_StoreDurableWrite"]
    t.add("store write (durable)", f"median {store['median_us']:.0f} us, p99 {store['p99_us']:.0f} us",
          "one commit and sync each")

    # Headless runs: the opening script, and the play bot for a quarter of an hour of play.
    opening = os.path.join(root, "tools", "opening.sim")
    _, wall, rss = measured([sim, opening])
    t.add("peak memory, headless opening (honeytale-sim)", f"{rss:.0f} MB", f"tools/opening.sim, {wall:.1f} s")
    out, wall, rss = measured([playbot, "--seed", "1", "--hours", "1", "--quiet"])
    played = float(re.search(r"^played hours: ([0-9.]+)", out, re.M).group(1)) * 3600
    simulated = float(re.search(r"^simulated hours: ([0-9.]+)", out, re.M).group(1)) * 3600
    t.add("peak memory, play bot (1 h of play)", f"{rss:.0f} MB", "")
    t.add("play bot: game time per wall second", f"{played / wall:.0f} s/s",
          f"{played / 3600:.1f} h played in {wall:.1f} s; with its sleeps {simulated / wall:.0f} s/s")

    print(f"Honeytale performance ({build})")
    t.print()


if __name__ == "__main__":
    main()
