#!/usr/bin/env python3
"""Start to exit of the game's first frame in a window, beside its floor.

Runs, in turns so that a noisy machine weighs on each alike:
  floor  first_frame_floor: SDL's window and GLES context as the game makes them, one draw
  gpu    coilgate play --frames 1                  (the default renderer)
  cpu    coilgate play --frames 1 --renderer cpu
and prints for each the median wall time from start to exit and the median peak resident
memory, with their ratios to the floor's. Each program runs once first, uncounted, so that
every run finds the files and the GL driver's shader cache warm.

  python3 bench/boot/first_frame.py [--runs N] [--build DIR] [--only floor,gpu,cpu]

Without DISPLAY it starts its own Xvfb (1920x1080x24) and stops it at the end.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def run_once(argv, env):
    """Wall seconds and peak resident KB of one run; exits on a failed run."""
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("first_frame: %s failed (exit %d)" % (" ".join(argv), os.waitstatus_to_exitcode(status)))
    return seconds, usage.ru_maxrss


def start_xvfb():
    """A display of our own: the first free number from 90 up."""
    for number in range(90, 200):
        if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
            continue
        server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                return server, ":%d" % number
            if server.poll() is not None:
                break
            time.sleep(0.05)
        server.kill()
        server.wait()
    sys.exit("first_frame: cannot start Xvfb")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=15, help="counted runs of each program (default 15)")
    parser.add_argument("--build", default=os.path.join(ROOT, "out", "build"), help="the build folder")
    parser.add_argument("--only", default="floor,gpu,cpu", help="which of floor, gpu, cpu to run")
    args = parser.parse_args()
    if args.runs < 1:
        sys.exit("first_frame: --runs must be 1 or more")
    build = os.path.abspath(args.build)
    floor = os.path.join(build, "first_frame_floor")
    game = os.path.join(build, "coilgate")
    for program in (floor, game):
        if not os.access(program, os.X_OK):
            sys.exit("first_frame: %s is missing (build the tree first)" % program)

    data = tempfile.mkdtemp(prefix="coilgate-first-frame-")
    play = [game, "play", "--frames", "1", "--data-dir", data]
    programs = {
        "floor": [floor],
        "gpu": play,
        "cpu": play + ["--renderer", "cpu"],
    }
    chosen = [name for name in args.only.split(",") if name]
    for name in chosen:
        if name not in programs:
            sys.exit("first_frame: --only takes floor, gpu and cpu, not %s" % name)

    env = dict(os.environ)
    server = None
    if not env.get("DISPLAY"):
        server, env["DISPLAY"] = start_xvfb()
    try:
        figures = {name: [] for name in chosen}
        for name in chosen:
            run_once(programs[name], env)
        for _ in range(args.runs):
            for name in chosen:
                figures[name].append(run_once(programs[name], env))
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(data, ignore_errors=True)

    medians = {}
    for name in chosen:
        seconds = statistics.median(s for s, _ in figures[name])
        kb = statistics.median(k for _, k in figures[name])
        medians[name] = (seconds, kb)
    print("start to exit of the first frame, medians of %d runs (display %s)" % (args.runs, env["DISPLAY"]))
    for name in chosen:
        seconds, kb = medians[name]
        line = "%-6s %7.1f ms  %6.1f MB peak resident" % (name, seconds * 1000, kb / 1024)
        if name != "floor" and "floor" in medians:
            fs, fk = medians["floor"]
            line += "   x%.2f time, x%.2f memory of the floor" % (seconds / fs, kb / fk)
        lo = min(s for s, _ in figures[name]) * 1000
        hi = max(s for s, _ in figures[name]) * 1000
        line += "   (%.0f to %.0f ms)" % (lo, hi)
        print(line)


if __name__ == "__main__":
    main()
