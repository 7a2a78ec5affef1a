#!/usr/bin/env python3
"""Runs the speed table of the kernels, the draw and the lens handler, and prints it as Markdown.

Every figure is the median over repeated runs of the row's x_memcpy (its time over a memcpy of one
copy of the same picture, measured in the same process); OpenCV's figures are its rows or
counters in the same run, on its default threads. The machine (CPU model, cores) heads the table.

    scripts/bench_table.py [--bench build-bench/bench/scintara_bench] [--repetitions 5]
"""

import argparse
import json
import os
import platform
import statistics
import subprocess
import sys

SIZES = ["476/650", "4000/3000"]

# (label, our row, our counter source, OpenCV row or None, aim at 476 x 650, aim at 4000 x 3000)
ROWS = [
    ("lens handler", "BM_MouseMoveHandler/w:{w}/h:{h}/tracking:1", None, 2.0, 0.03),
    ("draw", "BM_Draw/{w}/{h}", None, 1.1, 1.2),
    ("rotation nearest (backup)", "Rotate/NearestFromBackup/{w}/{h}", "Rotate/OpenCV_warpAffine/INTER_NEAREST/{w}/{h}", 4, 0.5),
    ("rotation nearest (pristine)", "Rotate/NearestFromPristine/{w}/{h}", "Rotate/OpenCV_warpAffine/INTER_NEAREST/{w}/{h}", 4, 0.5),
    ("rotation bilinear (backup)", "Rotate/SmoothFromBackup/{w}/{h}", "Rotate/OpenCV_warpAffine/INTER_LINEAR/{w}/{h}", 4, 1.0),
    ("rotation bilinear (pristine)", "Rotate/SmoothFromPristine/{w}/{h}", "Rotate/OpenCV_warpAffine/INTER_LINEAR/{w}/{h}", 4, 1.0),
    ("magnifier nearest", "BM_Zoom/NearestZoom/{w}/{h}", "x_opencv", 1.2, 0.25),
    ("magnifier bilinear", "BM_Zoom/SmoothZoom/{w}/{h}", "x_opencv", 2.5, 0.5),
    ("blur (8 neighbours)", "BM_Pixel/Blur8/{w}/{h}", "x_opencv", 2, 0.35),
    ("edge", "BM_Pixel/EdgeDetect/{w}/{h}", "x_opencv", 2, 0.35),
    ("relief", "BM_Pixel/Relief/{w}/{h}", "x_opencv", 2, 0.35),
    ("row wave", "BM_Pixel/RowWave/{w}/{h}", "x_opencv", 1.5, 0.35),
    ("swirl", "BM_Pixel/Swirl/{w}/{h}", "BM_OpenCvRemap/SwirlRemapOnly/{w}/{h}", 6, 1.0),
    ("palette brighten (6)", "Pal/6_brighten/{w}/{h}", "x_opencv", 0.5, 0.2),
    ("palette invert (11)", "Pal/11_invert/{w}/{h}", "x_opencv", 0.5, 0.2),
    ("palette two-tone (19)", "Pal/19_two_tone/{w}/{h}", "x_opencv", 0.5, 0.2),
    ("noise (10)", "Pal/10_noise/{w}/{h}", None, 1.0, 0.25),
]

FILTER = ("BM_MouseMoveHandler/.*tracking:1|BM_Draw/|Rotate/(Nearest|Smooth)From(Backup|Pristine)/|"
          "Rotate/OpenCV|BM_Zoom/(Nearest|Smooth)Zoom/|BM_Pixel/(Blur8|EdgeDetect|Relief|RowWave|Swirl)/|"
          "BM_OpenCvRemap/SwirlRemapOnly|Pal/|BM_MemcpyOneCopy")


def run(bench, repetitions):
    out = subprocess.run([bench, f"--benchmark_filter={FILTER}", f"--benchmark_repetitions={repetitions}",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        runs.setdefault(b["run_name"], []).append(b)
    return runs


def median(runs, name, counter):
    values = [b[counter] for b in runs.get(name, []) if counter in b]
    return statistics.median(values) if values else None


def cpu_model():
    try:
        for line in subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines():
            if line.startswith("Model name:"):
                return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"


def fmt(value, digits=2):
    return "-" if value is None else f"{value:.{digits}f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", default="build-bench/bench/scintara_bench")
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()
    runs = run(args.bench, args.repetitions)

    cores = len(os.sched_getaffinity(0))
    threads = os.environ.get("SCINTARA_THREADS", str(cores))
    load = " ".join(open("/proc/loadavg").read().split()[:3]) if os.path.exists("/proc/loadavg") else "unknown"
    print(f"{cpu_model()}, {cores} cores available, {threads} kernel threads, load average {load} at the end; "
          f"medians of {args.repetitions} runs; x memcpy of one copy (lower is faster); "
          f"OpenCV x = OpenCV's time over ours (above 1: ours is faster).\n")
    header = "| | " + " | ".join(f"{s.replace('/', ' x ')} (aim)" for s in SIZES) + " | " + \
             " | ".join(f"OpenCV x, {s.replace('/', ' x ')}" for s in SIZES) + " |"
    print(header)
    print("|---" * (1 + 2 * len(SIZES)) + "|")
    for label, ours, opencv, *aims in ROWS:
        cells, versus = [], []
        for size, aim in zip(SIZES, aims):
            w, h = size.split("/")
            name = ours.format(w=w, h=h)
            ratio = median(runs, name, "x_memcpy")
            cells.append(f"{fmt(ratio, 3 if aim < 0.1 else 2)} ({aim})")
            if opencv is None:
                versus.append("-")
            elif opencv == "x_opencv":
                versus.append(fmt(median(runs, name, "x_opencv")))
            else:
                theirs = median(runs, opencv.format(w=w, h=h), "x_memcpy")
                versus.append(fmt(theirs / ratio if theirs and ratio else None))
        print(f"| {label} | " + " | ".join(cells) + " | " + " | ".join(versus) + " |")
    palette = [n for n in runs if n.startswith("Pal/") and not n.startswith("Pal/10_")]
    for size in SIZES:
        values = [median(runs, n, "x_memcpy") for n in palette if n.endswith("/" + size)]
        if values:
            print(f"\npalette modes 0-9, 11-19 at {size.replace('/', ' x ')}: "
                  f"{min(values):.2f} to {max(values):.2f} x memcpy")
    for size in SIZES:
        w, h = size.split("/")
        ns = median(runs, f"BM_MemcpyOneCopy/{w}/{h}", "real_time")
        if ns:
            print(f"memcpy of one copy at {size.replace('/', ' x ')}: {ns:.0f} us")
    return 0


if __name__ == "__main__":
    sys.exit(main())
