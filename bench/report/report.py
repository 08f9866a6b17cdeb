#!/usr/bin/env python3
"""Prints Honeytale's performance table from the benchmarks and timed runs of the tools.

    bench/report/report.py [BUILD_DIR]        (tools/bench-report.sh builds first, then runs this)

Each row gives the figure, its goal and how it was measured. Rows marked headless are of the
headless driver (honeytale-sim) and its play bot; the window's own figures (the process a
player runs) follow from bench/report/window.py. Process figures are medians of
repeated new processes; the two sides of a ratio or a difference are run alternately in the same
sitting, so a busy moment of the machine weighs on both. Rows:

- cold start: a new honeytale-sim process on an existing save, `launch` + `frames 1` (and the
  same with the first frame drawn, a screenshot);
- first-launch set-up: the same process on a fresh save minus on an existing one;
- store write through the game's save path (StorageManager) and the engine's, p50 and p99;
  the cached read;
- peak memory of tools/opening.sim with its screenshots, and of the play bot after 1 and 3 hours;
- the play bot's game time per wall second, counted from the frames it runs;
- frames of the headless driver's software renderer (SoftwareRenderer, the path honeytale-sim's
  screenshots take, not the window's): the busiest screen, the cross-fade, the home scene;
- the home scene's logic per frame, plain, with its countdowns running and while typing;
- wrapping a paragraph (linear in its length);
- property lists against Python's plistlib on the same files.
"""
import json
import os
import plistlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BUDGET_MS = 1000 / 60


def run_bench(exe, pattern):
    out = subprocess.run([exe, f"--benchmark_filter={pattern}", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    results = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") not in ("median", "BigO"):
            continue
        name = b["name"].split("/")[0]
        if b.get("aggregate_name") == "BigO":
            name += "_BigO"
        results.setdefault(name, b)
        results[b["name"]] = b
    return results


def ms(bench):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench.get("time_unit", "ns")]
    return bench["real_time"] * scale


def counter(bench, *names):
    for name in names:
        if name in bench:
            return bench[name]
    return float("nan")


def peak_rss(cmd):
    """Runs a command; (stdout, wall seconds, peak RSS in MiB) from its own resource usage."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    chunks = []
    while True:
        chunk = proc.stdout.read(65536)
        if not chunk:
            break
        chunks.append(chunk)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"bench-report: {' '.join(cmd)} failed")
    return b"".join(chunks).decode("utf-8", "replace"), wall, usage.ru_maxrss / 1024.0


def wall_ms(cmd, script):
    start = time.perf_counter()
    subprocess.run(cmd, input=script.encode(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return (time.perf_counter() - start) * 1000


class Table:
    def __init__(self):
        self.rows = []

    def add(self, measure, value, goal, how=""):
        self.rows.append((measure, value, goal, how))

    def print(self):
        widths = [max(len(r[i]) for r in self.rows + [("figure", "value", "goal", "")]) for i in range(3)]
        head = ("figure", "value", "goal")
        print("| " + " | ".join(h.ljust(w) for h, w in zip(head, widths)) + " | how")
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|" + "-" * 40)
        for row in self.rows:
            print("| " + " | ".join(c.ljust(w) for c, w in zip(row[:3], widths)) + " | " + row[3])


def p50_p99(bench, unit="ms"):
    scale = 1000 if unit == "ms" else 1
    return (f"p50 {counter(bench, 'p50_us', 'median_us') / scale:.2f} {unit}, "
            f"p99 {counter(bench, 'p99_us') / scale:.2f} {unit}")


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
    runs = int(os.environ.get("HONEYTALE_REPORT_RUNS", "11"))
    t = Table()
    scratch = tempfile.mkdtemp(prefix="honeytale-report-")

    # --- processes: cold start and first-launch set-up, alternated ---------------------------
    existing = os.path.join(scratch, "existing.db")
    subprocess.run([sim, "--save", existing, "-"], input=b"launch\nframes 1\n", stdout=subprocess.DEVNULL,
                   check=True)
    first_frame = "launch\nframes 1\n"
    drawn = f"launch\nframes 1\nscreenshot {os.path.join(scratch, 'first.png')}\n"
    cold, cold_drawn, fresh = [], [], []
    for i in range(runs):
        cold.append(wall_ms([sim, "--save", existing, "-"], first_frame))
        fresh_save = os.path.join(scratch, f"fresh-{i}.db")
        fresh.append(wall_ms([sim, "--save", fresh_save, "-"], first_frame))
        cold_drawn.append(wall_ms([sim, "--save", existing, "-"], drawn))
    cold_ms = statistics.median(cold)
    t.add("headless cold start: new honeytale-sim process, existing save, launch + frames 1", f"{cold_ms:.0f} ms",
          "<= 50 ms", f"median of {runs} processes")
    t.add("  the same with the first frame drawn (+ screenshot)", f"{statistics.median(cold_drawn):.0f} ms", "",
          "the sheets' decode waited for")
    setup = [f - c for f, c in zip(fresh, cold)]
    t.add("first-launch set-up: fresh save minus existing save", f"{statistics.median(setup):.0f} ms", "<= 100 ms",
          f"median of {runs} pairs, alternated")

    # --- benchmarks --------------------------------------------------------------------------
    game = run_bench(game_bench, ".")
    engine = run_bench(engine_bench, "BM_PlistLoadMessages|BM_StoreDurableWrite/|BM_StoreRead|"
                                     "BM_SoftwareFrame|BM_WrapParagraph|BM_WrapLine")
    if "BM_FirstLaunchSetup" in game:
        s = game["BM_FirstLaunchSetup"]
        t.add("  first-launch set-up in process (benchmark)", f"{ms(s):.0f} ms", "",
              f"{int(counter(s, 'keys_written'))} keys written")
    if "BM_StorageManagerSave" in game:
        t.add("store write through StorageManager (a game save)", p50_p99(game["BM_StorageManagerSave"], "ms"),
              "p99 <= 1 ms", "one durable commit each")
    if "BM_StoreDurableWrite" in engine:
        t.add("  store write, engine (UserDefault)", p50_p99(engine["BM_StoreDurableWrite"], "ms"), "", "")
    if "BM_StoreRead" in engine:
        t.add("store read, cached", f"{engine['BM_StoreRead']['real_time']:.0f} ns", "<= 100 ns", "")

    # --- memory and the play bot ---------------------------------------------------------------
    shots = os.path.join(scratch, "shots")
    os.makedirs(shots)
    _, wall, rss = peak_rss([sim, "--screenshots", shots, os.path.join(root, "tools", "opening.sim")])
    t.add("headless peak memory: tools/opening.sim with its screenshots", f"{rss:.0f} MiB", "<= 64 MB",
          f"max RSS, {wall:.1f} s")
    bot = {}
    for hours in (1, 3):
        out, wall, rss = peak_rss([playbot, "--seed", "1", "--hours", str(hours), "--quiet"])
        frames = re.search(r"^frames: ([0-9]+)", out, re.M)
        played = int(frames.group(1)) / 60 if frames else \
            float(re.search(r"^played hours: ([0-9.]+)", out, re.M).group(1)) * 3600
        bot[hours] = (played, wall, rss)
    t.add("headless peak memory: play bot after 1 h / 3 h of play", f"{bot[1][2]:.0f} / {bot[3][2]:.0f} MiB",
          "no growth", "max RSS")
    played, wall, _ = bot[1]
    t.add("headless play bot: game time per wall second", f"{played / wall:.0f} s/s", ">= 1,000 s/s",
          f"frames run / 60 per wall second: {played / 3600:.1f} h in {wall:.1f} s")

    # --- drawing and logic ---------------------------------------------------------------------
    if "BM_SoftwareFrameBusiestScene" in engine:
        t.add("busiest frame, headless software renderer (text-box page over home)",
              p50_p99(engine["BM_SoftwareFrameBusiestScene"]), "p99 <= 8 ms",
              "SoftwareRenderer, the path of honeytale-sim's screenshots; the window draws with SDL "
              "(window figures below)")
    if "BM_SoftwareFrameCrossFade" in engine:
        t.add("cross-fade frame, headless software renderer", p50_p99(engine["BM_SoftwareFrameCrossFade"]), "<= 12 ms", "")
    if "BM_SoftwareFrameWhileTyping" in engine:
        t.add("  busiest frame while typing", p50_p99(engine["BM_SoftwareFrameWhileTyping"]), "", "")
    if "BM_HomeFrameSoftwareRendered" in game:
        t.add("home scene frame, headless software renderer", p50_p99(game["BM_HomeFrameSoftwareRendered"]),
              "16.7 ms a frame", "")
    logic = [("", "BM_HomeFrameLogic"), (", countdowns running", "BM_HomeFrameLogicCountdown"),
             (", typing a page", "BM_HomeFrameLogicTyping")]
    for label, name in logic:
        if name in game:
            b = game[name]
            extra = ""
            if "countdown_p50_us" in b:
                extra = f"redrawing frames p50 {b['countdown_p50_us']:.1f} us"
            t.add(f"home scene logic per frame{label}", p50_p99(b, "us"), "p99 <= 10 us", extra)
    for name, what in (("BM_WrapLine", "wrapping one line in two, per character"),
                       ("BM_WrapParagraph", "  wrapping a paragraph, per character")):
        sizes = sorted((int(k.split("/")[1]), v) for k, v in engine.items()
                       if k.startswith(name + "/") and k.split("/")[1].isdigit())
        if sizes:
            per = [f"{n}: {ms(b) * 1e6 / n:.0f} ns" for n, b in (sizes[0], sizes[-1])]
            t.add(what, ", ".join(per), "linear", f"at {sizes[0][0]} and {sizes[-1][0]} characters")

    # --- property lists against plistlib, alternated ---------------------------------------------
    lists_dir = game["BM_PlistLoadDemoPack"]["label"]
    names = ["db_chara_parameter.plist", "db_item_parameter.plist", "db_stage_parameter.plist",
             "db_message_parameter.plist", "db_game_parameter.plist"]
    big_path = engine["BM_PlistLoadMessages"]["label"]

    def plistlib_ms(paths, repeat):
        times = []
        for _ in range(repeat):
            start = time.perf_counter()
            for path in paths:
                with open(path, "rb") as f:
                    plistlib.load(f)
            times.append((time.perf_counter() - start) * 1000)
        return statistics.median(times)

    demo_paths = [os.path.join(lists_dir, n) for n in names]
    engine_demo, engine_big, python_demo, python_big = [], [], [], []
    for _ in range(5):
        g = run_bench(game_bench, "BM_PlistLoadDemoPack")
        engine_demo.append(ms(g["BM_PlistLoadDemoPack"]))
        python_demo.append(plistlib_ms(demo_paths, 5))
        e = run_bench(engine_bench, "BM_PlistLoadMessages$")
        engine_big.append(ms(e["BM_PlistLoadMessages"]))
        python_big.append(plistlib_ms([big_path], 3))
    for label, eng, py in (("property lists: the demo pack's five", engine_demo, python_demo),
                           (f"property list: generated message list ({os.path.getsize(big_path) // 1024} KB)",
                            engine_big, python_big)):
        e, p = statistics.median(eng), statistics.median(py)
        t.add(label, f"{e:.2f} ms, plistlib {p:.2f} ms: {p / e:.1f}x", ">= 10x", "medians, alternated")

    shutil.rmtree(scratch, ignore_errors=True)
    print(f"Honeytale performance ({build})")
    t.print()


if __name__ == "__main__":
    main()
