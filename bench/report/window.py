#!/usr/bin/env python3
"""The window's figures: the real honeytale window under Xvfb (Mesa's software GL, no sound).

    bench/report/window.py BUILD_DIR [--runs N] [--json] [--memory] [--pacing [--plant-stall S:MS]]

--memory: only the first presented frame and the peak RSS on the title and in the home scene.
--pacing: only the home scene's run, with its long or late frames and the time of their phases.

Each run is a new process on a fresh save, on its own Xvfb display. A preloaded probe
(bench/window/PresentProbe.c, built as BUILD_DIR/bench/libhoneytale_present_probe.so) notes the
time of every SDL_RenderPresent; CPU time and peak RSS are the process's own (/proc/PID), all
its threads (Mesa's drawing threads included). Taps go in through the X server (XTest).

- first presented frame: first present minus the spawn, both CLOCK_MONOTONIC;
- first frame with the title drawn: the first presented frame that drew the title's pictures (the
  window says when it showed it; its first frame draws none: the splash fades in from 0), from the
  spawn: the first present plus the time between the window's two lines;
- title at rest: the title screen (its ad over it, as a player sees) from 6 s to 21 s;
- still screens: the title's menu waiting for a tap (the ad closed, the title tapped), 15 s;
  a story page waiting for a tap (--warp 1, its first page's "next" tapped), 15 s;
- home scene animating: --warp 1, its first page up with the bee flying behind it, 60 s from
  6 s; a frame is late when it is presented more than two steps' time (33.8 ms) after the first
  logic step it shows was due (the window's --pacing-log notes both per frame; a bee at rest
  shows nothing and is not late); then the taps through the pages, and the window's own count of
  its pacing (the longest time between frames that ran the game, the steps run late), said when it
  quits at 90 s;
- peak RSS: VmHWM at the end of the title window and of the home run;
- the floor: the same figures of a bare SDL window of the same size and renderer showing one
  picture of the design's size (bench/window/BareWindow.cpp), run in the same sitting.
"""
import argparse
import ctypes
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SCREEN = (1280, 1024)
WINDOW = (450, 800)
DESIGN = (640, 1136)


class Display:
    """An Xvfb server of its own, and XTest taps into it."""

    def __init__(self):
        self.number = None
        for n in range(140, 200):
            if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                self.number = n
                break
        if self.number is None:
            sys.exit("window figures: no free X display number")
        self.proc = subprocess.Popen(["Xvfb", f":{self.number}", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                                      "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{self.number}"):
                break
            time.sleep(0.05)
        self.name = f":{self.number}"
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = None
        for _ in range(100):
            self.dpy = self.x11.XOpenDisplay(self.name.encode())
            if self.dpy:
                break
            time.sleep(0.05)
        if not self.dpy:
            sys.exit("window figures: Xvfb did not start (is it installed?)")

    def tap(self, design_x, design_y):
        """A click at a design point (y down from the top) of the window centred on the screen."""
        scale = min(WINDOW[0] / DESIGN[0], WINDOW[1] / DESIGN[1])
        left = (SCREEN[0] - WINDOW[0]) // 2 + (WINDOW[0] - DESIGN[0] * scale) / 2
        top = (SCREEN[1] - WINDOW[1]) // 2 + (WINDOW[1] - DESIGN[1] * scale) / 2
        x, y = int(left + design_x * scale), int(top + design_y * scale)
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XFlush(self.dpy)
        time.sleep(0.03)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.x11.XFlush(self.dpy)
        time.sleep(0.08)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x11.XFlush(self.dpy)

    def close(self):
        if self.dpy:
            self.x11.XCloseDisplay(self.dpy)
        self.proc.terminate()
        self.proc.wait()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def presents(path):
    try:
        with open(path) as f:
            return [int(line) for line in f if line.strip()]
    except FileNotFoundError:
        return []


class Window:
    """One honeytale process in the display."""

    def __init__(self, build, display, scratch, args, extra_env=None):
        self.log = os.path.join(scratch, f"presents-{time.monotonic_ns()}.log")
        env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy", LIBGL_ALWAYS_SOFTWARE="1",
                   LD_PRELOAD=os.path.join(build, "bench", "libhoneytale_present_probe.so"),
                   HONEYTALE_PRESENT_LOG=self.log, **(extra_env or {}))
        save = os.path.join(scratch, f"save-{time.monotonic_ns()}.db")
        cmd = [os.path.join(build, "apps", "honeytale"), "--save", save, "--size", f"{WINDOW[0]}x{WINDOW[1]}"]
        self.spawn_ns = time.monotonic_ns()
        self.proc = subprocess.Popen(cmd + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True)
        self.pid = self.proc.pid

    def at(self, seconds):
        """Sleeps until `seconds` after the spawn."""
        left = self.spawn_ns / 1e9 + seconds - time.monotonic()
        if left > 0:
            time.sleep(left)

    def since_spawn(self, ns):
        return (ns - self.spawn_ns) / 1e6

    def sample(self, start, end):
        """CPU % of one core over [start, end] s after the spawn and the presents in it."""
        self.at(start)
        c0, t0 = cpu_seconds(self.pid), time.monotonic()
        self.at(end)
        c1, t1 = cpu_seconds(self.pid), time.monotonic()
        shown = [p for p in presents(self.log) if t0 * 1e9 <= p <= t1 * 1e9]
        return 100.0 * (c1 - c0) / (t1 - t0), len(shown) / (t1 - t0)

    def end(self):
        self.proc.send_signal(signal.SIGKILL)
        out, _ = self.proc.communicate()
        return out


def title_window_end(w, fig):
    """Ends a window left on the title: its peak RSS and when its first frame was shown."""
    fig["title_rss"].append(peak_rss_mib(w.pid))
    shown = presents(w.log)
    out = w.end()
    if shown:
        fig["first"].append(w.since_spawn(shown[0]))
    said = re.search(r"first frame shown ([0-9.]+) ms", out)
    if said:
        fig["first_line"].append(float(said.group(1)))
    drawn = re.search(r"first frame with the scene drawn shown ([0-9.]+) ms", out)
    if said and drawn and shown:
        fig.setdefault("title_drawn", []).append(w.since_spawn(shown[0]) + float(drawn.group(1)) -
                                                 float(said.group(1)))


def bare_window(build, display, scratch, fig):
    """The floor: a bare SDL window of the same size and renderer showing one picture."""
    bare = os.path.join(build, "bench", "honeytale_bare_window")
    if not os.access(bare, os.X_OK):
        return
    log = os.path.join(scratch, f"bare-{time.monotonic_ns()}.log")
    env = dict(os.environ, DISPLAY=display.name, LIBGL_ALWAYS_SOFTWARE="1",
               LD_PRELOAD=os.path.join(build, "bench", "libhoneytale_present_probe.so"),
               HONEYTALE_PRESENT_LOG=log)
    spawn = time.monotonic_ns()
    proc = subprocess.Popen([bare, f"{WINDOW[0]}x{WINDOW[1]}", "3"], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2.5)
    fig["bare_rss"].append(peak_rss_mib(proc.pid))
    proc.wait()
    shown = presents(log)
    if shown:
        fig["bare_first"].append((shown[0] - spawn) / 1e6)


def run(build, runs):
    scratch = tempfile.mkdtemp(prefix="honeytale-window-")
    display = Display()
    fig = {"first": [], "title_cpu": [], "title_fps": [], "title_rss": [], "still_cpu": [], "still_fps": [],
           "home_rss": [], "home_fps": [], "home_late": [], "home_worst_late_ms": [], "taps_late": [],
           "home_cpu": [],
           "menu_cpu": [], "menu_fps": [], "first_line": [], "bare_first": [], "bare_rss": [],
           "home_longest_frame": [], "home_late_steps": []}
    try:
        for _ in range(runs):
            bare_window(build, display, scratch, fig)

            w = Window(build, display, scratch, [])
            cpu, fps = w.sample(6, 21)
            fig["title_cpu"].append(cpu)
            fig["title_fps"].append(fps)
            title_window_end(w, fig)

            # The title's menu, waiting for a tap: the ad closed, a tap on the title.
            w = Window(build, display, scratch, [])
            w.at(6)
            display.tap(529, 67)
            w.at(7)
            display.tap(320, 300)
            cpu, fps = w.sample(9, 24)
            fig["menu_cpu"].append(cpu)
            fig["menu_fps"].append(fps)
            w.end()

            home_run(build, display, scratch, fig)
    finally:
        display.close()
        shutil.rmtree(scratch, ignore_errors=True)
    return fig


LATE_MS = 2000 / 60 + 0.5  # two steps: a picture that skipped a refresh


def pacing_log(path):
    """The window's --pacing-log: (began_ns, presented_ns or 0, late_ms, steps, phase ms..., extra)."""
    frames = []
    try:
        with open(path) as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                parts = line.split()
                frames.append((int(parts[0]), int(parts[1]), float(parts[2]), int(parts[3]),
                               [float(x) for x in parts[4:9]], " ".join(parts[9:])))
    except FileNotFoundError:
        pass
    return frames


def home_run(build, display, scratch, fig, stall=None, long_frames=None):
    """The home scene: its first story page up and the bee flying behind it for 60 s, then (the
    page's "next" button tapped until the story goes on) a page waiting for a tap.

    Late frames: pictures presented more than two steps' time after the first logic step they
    show was due (the window's --pacing-log); a bee at rest presents nothing and is not late."""
    log = os.path.join(scratch, f"pacing-{time.monotonic_ns()}.log")
    extra_env = {"HONEYTALE_PRESENT_STALL": stall} if stall else {}
    w = Window(build, display, scratch, ["--warp", "1", "--quit-after", "90", "--pacing-log", log], extra_env)
    w.at(6)
    start = time.monotonic_ns()
    c0 = cpu_seconds(w.pid)
    time.sleep(60)
    c1 = cpu_seconds(w.pid)
    end = time.monotonic_ns()
    fig["home_cpu"].append(100.0 * (c1 - c0) / ((end - start) / 1e9))
    shown = [p for p in presents(w.log) if start <= p <= end]
    fig["home_fps"].append(len(shown) / ((end - start) / 1e9))
    for _ in range(4):
        display.tap(460, 730)
        time.sleep(0.7)
    t = (time.monotonic_ns() - w.spawn_ns) / 1e9
    cpu, fps = w.sample(t + 1, t + 16)
    fig["still_cpu"].append(cpu)
    fig["still_fps"].append(fps)
    fig["home_rss"].append(peak_rss_mib(w.pid))
    try:
        out, _ = w.proc.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        out = w.end()
    frames = pacing_log(log)
    played = [f for f in frames if f[1] and start <= f[1] <= end]
    fig["home_late"].append(sum(1 for f in played if f[2] > LATE_MS))
    fig["home_worst_late_ms"].append(max((f[2] for f in played), default=float("nan")))
    # Then the taps through the story pages and the page waiting.
    fig["taps_late"].append(sum(1 for f in frames if f[1] > end and f[2] > LATE_MS))
    if long_frames is not None:
        long_frames.extend(f for f in frames if f[2] > LATE_MS or sum(f[4][1:]) > 1000 / 60)
    paced = re.search(r"pacing: longest frame ([0-9.]+) ms, ([0-9]+) steps run late", out or "")
    if paced:
        fig["home_longest_frame"].append(float(paced.group(1)))
        fig["home_late_steps"].append(int(paced.group(2)))


def run_pacing(build, runs, stall=None):
    """Only the home run: the pacing figures and the long frames with their phases."""
    scratch = tempfile.mkdtemp(prefix="honeytale-window-")
    display = Display()
    fig = {k: [] for k in ("home_cpu", "home_fps", "still_cpu", "still_fps", "home_rss", "home_late",
                           "home_worst_late_ms", "taps_late", "home_longest_frame", "home_late_steps")}
    long_frames = []
    try:
        for _ in range(runs):
            home_run(build, display, scratch, fig, stall, long_frames)
            long_frames.append(None)  # between runs
    finally:
        display.close()
        shutil.rmtree(scratch, ignore_errors=True)
    return fig, long_frames


def run_memory(build, runs):
    """Only the first presented frame and the peak RSS, title (21 s) and home scene (30 s): the
    figures of memory and start-up without the minutes of the CPU and pacing runs."""
    scratch = tempfile.mkdtemp(prefix="honeytale-window-")
    display = Display()
    fig = {"first": [], "first_line": [], "title_rss": [], "home_rss": [], "bare_first": [], "bare_rss": []}
    try:
        for _ in range(runs):
            bare_window(build, display, scratch, fig)
            w = Window(build, display, scratch, [])
            w.at(21)
            title_window_end(w, fig)
            w = Window(build, display, scratch, ["--warp", "1"])
            w.at(30)
            fig["home_rss"].append(peak_rss_mib(w.pid))
            w.end()
    finally:
        display.close()
        shutil.rmtree(scratch, ignore_errors=True)
    return fig


def print_pacing(fig, long_frames, runs):
    med = {k: statistics.median(v) if v else float("nan") for k, v in fig.items()}
    print(f"home scene, 60 s of the bee behind a page: {med['home_late']:.0f} frames late (shown over "
          f"{LATE_MS:.1f} ms after their first step was due), the latest {med['home_worst_late_ms']:.1f} ms; "
          f"{med['taps_late']:.0f} late in the taps through the pages after it; {med['home_fps']:.1f} frames "
          f"shown a second; medians of {runs}")
    print("long or late frames (ms): began  late  steps  wait input logic draw present  drawing")
    run = 1
    for f in long_frames:
        if f is None:
            run += 1
            continue
        print(f"  run {run} {f[0] / 1e9:12.3f}  {f[2]:6.1f}  {f[3]:2d}  " + " ".join(f"{x:6.1f}" for x in f[4])
              + f"  {f[5]}")
    print("  raw: " + json.dumps({k: [round(x, 1) for x in v] for k, v in fig.items()}))


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog="\n\n".join(__doc__.split("\n\n")[1:]))
    parser.add_argument("build", nargs="?", default="build", help="the build folder (default: build)")
    parser.add_argument("--runs", type=int, default=3, help="processes per figure, the medians given (3)")
    parser.add_argument("--json", action="store_true", help="the raw figures as JSON")
    parser.add_argument("--memory", action="store_true",
                        help="only the first presented frame and the peak RSS on the title and in the home scene")
    parser.add_argument("--pacing", action="store_true",
                        help="only the home scene's run: its late frames and its long frames with their phases")
    parser.add_argument("--plant-stall", metavar="SECONDS:MS",
                        help="with --pacing: one present SECONDS after the first sleeps MS ms (the figure "
                             "must count it late)")
    args = parser.parse_args(argv)
    if args.runs < 1:
        parser.error("--runs needs 1 or more")
    if args.plant_stall and not re.fullmatch(r"[0-9.]+:[0-9.]+", args.plant_stall):
        parser.error("--plant-stall needs SECONDS:MS, e.g. 20:80")
    return args


def main():
    # Ended early: the X server and the windows still go (the finally blocks run).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    args = parse_args(sys.argv[1:])
    build = os.path.abspath(args.build)
    runs = args.runs
    if not os.access(os.path.join(build, "apps", "honeytale"), os.X_OK):
        sys.exit(f"window figures: no window executable in {build}/apps (build the target honeytale_window)")
    if not shutil.which("Xvfb"):
        sys.exit("window figures: Xvfb is not installed")
    if args.pacing:
        fig, long_frames = run_pacing(build, runs, args.plant_stall)
        print_pacing(fig, long_frames, runs)
        return
    if args.memory:
        fig = run_memory(build, runs)
        med = {k: statistics.median(v) if v else float("nan") for k, v in fig.items()}
        print(f"first presented frame {med['first']:.0f} ms (the window's line {med['first_line']:.0f} ms), "
              f"with the title drawn {med.get('title_drawn', float('nan')):.0f} ms; "
              f"peak RSS title / home {med['title_rss']:.0f} / {med['home_rss']:.0f} MiB; the bare SDL window: "
              f"first frame {med['bare_first']:.0f} ms, {med['bare_rss']:.0f} MiB; medians of {runs}")
        print("  raw: " + json.dumps({k: [round(x, 1) for x in v] for k, v in fig.items()}))
        return
    fig = run(build, runs)
    if args.json:
        print(json.dumps(fig))
        return
    med = {k: statistics.median(v) if v else float("nan") for k, v in fig.items()}
    rows = [
        ("first presented frame from spawn", f"{med['first']:.0f} ms", "<= 120 ms",
         f"the window's own line: {med['first_line']:.0f} ms after its start; a bare SDL window "
         f"(bench/window/BareWindow.cpp): {med['bare_first']:.0f} ms"),
        ("first frame with the title drawn, from spawn", f"{med.get('title_drawn', float('nan')):.0f} ms", "",
         "the first presented frame that drew the title's pictures (its first frame draws none: the splash "
         "fades in from 0)"),
        ("CPU at rest on the title (15 s, its ad up, the tap prompt blinking)", f"{med['title_cpu']:.1f} %",
         "<= 30 %", f"{med['title_fps']:.1f} frames shown a second"),
        ("CPU on a still screen: the title's menu waiting for a tap", f"{med['menu_cpu']:.1f} %", "<= 5 %",
         f"{med['menu_fps']:.1f} frames shown a second"),
        ("CPU on a still screen: a story page waiting for a tap", f"{med['still_cpu']:.1f} %", "<= 5 %",
         f"{med['still_fps']:.1f} frames shown a second"),
        ("peak RSS, title / home scene", f"{med['title_rss']:.0f} / {med['home_rss']:.0f} MiB",
         "<= 120 / 140 MiB", f"VmHWM, all threads (Mesa's llvmpipe included); the bare SDL window: "
                             f"{med['bare_rss']:.0f} MiB"),
        ("home scene animating (the bee behind a page, 60 s)",
         f"{med['home_late']:.0f} frames late, the latest {med['home_worst_late_ms']:.1f} ms",
         "60 fps, none over 33 ms",
         f"late: shown over {LATE_MS:.1f} ms after the first step it shows was due (--pacing-log); "
         f"{med['taps_late']:.0f} late in the taps through the pages after it; "
         f"{med['home_fps']:.1f} frames shown a second (an unchanged picture is not shown); CPU "
         f"{med['home_cpu']:.1f} %; the window's own count (90 s): longest time between frames "
         f"{med['home_longest_frame']:.1f} ms, {med['home_late_steps']:.0f} steps run late"),
    ]
    print(f"Window figures: the honeytale window under Xvfb, Mesa software GL, SDL_AUDIODRIVER=dummy, "
          f"{WINDOW[0]}x{WINDOW[1]}; medians of {runs} processes")
    widths = [max(len(r[i]) for r in rows + [("figure", "value", "goal", "")]) for i in range(3)]
    print("| " + " | ".join(h.ljust(w) for h, w in zip(("figure", "value", "goal"), widths)) + " | how")
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|" + "-" * 40)
    for row in rows:
        print("| " + " | ".join(c.ljust(w) for c, w in zip(row[:3], widths)) + " | " + row[3])
    print("  raw: " + json.dumps({k: [round(x, 1) for x in v] for k, v in fig.items()}))


if __name__ == "__main__":
    main()
