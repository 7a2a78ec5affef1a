#!/usr/bin/python3
"""Speed of the Python module: its call overhead against the C++ buffer effects, and a table
against OpenCV's cv2 for rotation, zoom, blur and invert.

    cmake --build build --target scintara_python scintara_bench
    PYTHONPATH=build/python/site /usr/bin/python3 bench/python_effects.py [--bench PATH]

Every figure is a median time per call, beside the time of a plain copy of one 32-bit copy of
the same picture (W x H x 4 bytes, numpy.copyto), as a ratio. Kernels and OpenCV run on one
thread (SCINTARA_THREADS=1, cv2.setNumThreads(1)), so that the figures compare the work.
"""

import argparse
import json
import os
import subprocess
import sys
import time

os.environ.setdefault("SCINTARA_THREADS", "1")

import numpy as np  # noqa: E402

import scintara  # noqa: E402

SMALL = (650, 476)  # the viewer's photograph, rows x columns
LARGE = (3000, 4000)

# (name, C++ row, Python call on an array in place)
OVERHEAD_CASES = [
    ("invert", "BM_ImageInvert/476/650", lambda im: scintara.palette(im, "invert", out=im)),
    ("blur 8", "BM_ImageBlur/476/650", lambda im: scintara.pixel(im, "blur", 8, out=im)),
    ("rotate 30", "BM_ImageRotate/476/650/0", lambda im: scintara.rotate(im, 30, out=im)),
    ("rotate 30 smooth", "BM_ImageRotate/476/650/1", lambda im: scintara.rotate(im, 30, True, out=im)),
    ("magnify 2", "BM_ImageMagnify/476/650/0", lambda im: scintara.magnify(im, 2.0, out=im)),
    ("magnify 2 smooth", "BM_ImageMagnify/476/650/1", lambda im: scintara.magnify(im, 2.0, True, out=im)),
]


def median_seconds(call, least=0.3, calls=7):
    """The median time of one call: one warm-up, then calls until `least` seconds and `calls` calls."""
    call()
    times = []
    start = time.perf_counter()
    while len(times) < calls or time.perf_counter() - start < least:
        t0 = time.perf_counter()
        call()
        times.append(time.perf_counter() - t0)
    return float(np.median(times))


def memcpy_seconds(shape):
    source = np.ones(shape + (4,), dtype=np.uint8)
    target = np.empty_like(source)
    return median_seconds(lambda: np.copyto(target, source))


def picture(shape):
    return np.random.default_rng(7).integers(0, 256, shape + (3,), dtype=np.uint8)


def machine():
    model = "unknown"
    try:
        for line in subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines():
            if line.startswith("Model name:"):
                model = line.split(":", 1)[1].strip()
    except OSError:
        pass
    return f"CPU: {model}, {os.cpu_count()} cores ({len(os.sched_getaffinity(0))} available), {load_average()}"


def cpp_medians(bench):
    """Median real time in seconds of each C++ row at 476 x 650."""
    result = subprocess.run([bench, "--benchmark_filter=BM_Image.*/476/650", "--benchmark_format=json",
                             "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                            capture_output=True, text=True, check=True)
    rows = json.loads(result.stdout)["benchmarks"]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    return {row["run_name"]: row["real_time"] * scale[row["time_unit"]]
            for row in rows if row.get("aggregate_name") == "median"}


def overhead_table(bench):
    cpp = cpp_medians(bench)
    baseline = memcpy_seconds(SMALL)
    print(f"Call overhead at 476 x 650 RGB, in place; memcpy of one copy {baseline * 1e6:.0f} us.")
    print("The last column bounds the overhead from below the noise: the whole Python call on a")
    print("1 x 1 picture (argument checks, the view, the GIL, the kernel on one pixel) over the C++ call.")
    print(f"{'effect':18} {'python us':>10} {'C++ us':>10} {'difference':>10} {'x memcpy':>9} "
          f"{'1x1 us':>7} {'1x1/C++':>8}")
    for name, row, call in OVERHEAD_CASES:
        image = picture(SMALL)
        ours = median_seconds(lambda: call(image))
        dot = picture((1, 1))
        fixed = median_seconds(lambda: call(dot))
        print(f"{name:18} {ours * 1e6:10.0f} {cpp[row] * 1e6:10.0f} {100 * (ours / cpp[row] - 1):9.1f}% "
              f"{ours / baseline:9.1f} {fixed * 1e6:7.1f} {100 * fixed / cpp[row]:7.2f}%")


def cv2_cases(cv2, shape):
    height, width = shape
    centre = (width // 2, height // 2)
    turn = cv2.getRotationMatrix2D(centre, 30, 1.0)
    zoom = cv2.getRotationMatrix2D(centre, 0, 2.0)
    return [
        ("rotate 30 nearest", lambda im: scintara.rotate(im, 30),
         lambda im: cv2.warpAffine(im, turn, (width, height), flags=cv2.INTER_NEAREST)),
        ("rotate 30 smooth", lambda im: scintara.rotate(im, 30, antialias=True),
         lambda im: cv2.warpAffine(im, turn, (width, height), flags=cv2.INTER_LINEAR)),
        ("zoom 2 nearest", lambda im: scintara.magnify(im, 2.0),
         lambda im: cv2.warpAffine(im, zoom, (width, height), flags=cv2.INTER_NEAREST)),
        ("zoom 2 smooth", lambda im: scintara.magnify(im, 2.0, antialias=True),
         lambda im: cv2.warpAffine(im, zoom, (width, height), flags=cv2.INTER_LINEAR)),
        ("blur 3 x 3", lambda im: scintara.pixel(im, "blur", 8), lambda im: cv2.blur(im, (3, 3))),
        ("invert", lambda im: scintara.palette(im, "invert"), lambda im: cv2.bitwise_not(im)),
    ]


def cv2_table():
    try:
        import cv2
    except ImportError:
        print("cv2 is not installed (scripts/deps.sh --bench installs python3-opencv)")
        return
    cv2.setNumThreads(1)
    print(f"\nAgainst cv2 {cv2.__version__} (one thread each), new arrays; ms, x memcpy in brackets")
    print(f"{'size':11} {'effect':18} {'scintara':>16} {'cv2':>16} {'cv2/scintara':>12}")
    for shape in (SMALL, LARGE):
        baseline = memcpy_seconds(shape)
        image = picture(shape)
        for name, ours_call, cv2_call in cv2_cases(cv2, shape):
            ours = median_seconds(lambda: ours_call(image))
            theirs = median_seconds(lambda: cv2_call(image))
            size = f"{shape[1]} x {shape[0]}"
            print(f"{size:11} {name:18} {ours * 1e3:8.2f} ({ours / baseline:5.1f}) "
                  f"{theirs * 1e3:8.2f} ({theirs / baseline:5.1f}) {theirs / ours:12.2f}")


def in_place_cases(cv2, shape, alpha):
    """(name, ours into `dst`, cv2 into `dst`): each runs with dst the input itself (in place, for
    which both copy their source first where the effect needs it) and with dst a separate array."""
    height, width = shape
    centre = (width // 2, height // 2)
    turn = cv2.getRotationMatrix2D(centre, 30, 1.0)
    zoom = cv2.getRotationMatrix2D(centre, 0, 2.0)
    ring = np.full((3, 3), 1 / 8, dtype=np.float32)
    ring[1, 1] = 0
    kw = {"alpha": alpha}
    return [
        ("invert", lambda im, dst: scintara.palette(im, "invert", out=dst, **kw),
         lambda im, dst: cv2.bitwise_not(im, dst=dst)),
        ("blur 3 x 3", lambda im, dst: scintara.pixel(im, "blur", 8, out=dst, **kw),
         lambda im, dst: cv2.filter2D(im, -1, ring, dst=dst)),
        ("rotate 30 nearest", lambda im, dst: scintara.rotate(im, 30, out=dst, **kw),
         lambda im, dst: cv2.warpAffine(im, turn, (width, height), dst=dst, flags=cv2.INTER_NEAREST)),
        ("rotate 30 smooth", lambda im, dst: scintara.rotate(im, 30, antialias=True, out=dst, **kw),
         lambda im, dst: cv2.warpAffine(im, turn, (width, height), dst=dst, flags=cv2.INTER_LINEAR)),
        ("zoom 2 nearest", lambda im, dst: scintara.magnify(im, 2.0, out=dst, **kw),
         lambda im, dst: cv2.warpAffine(im, zoom, (width, height), dst=dst, flags=cv2.INTER_NEAREST)),
        ("zoom 2 smooth", lambda im, dst: scintara.magnify(im, 2.0, antialias=True, out=dst, **kw),
         lambda im, dst: cv2.warpAffine(im, zoom, (width, height), dst=dst, flags=cv2.INTER_LINEAR)),
    ]


def interleaved_medians(calls, rounds=15):
    """Median times of calls run turn about, so that all see the same load."""
    for call in calls:
        call()
    times = [[] for _ in calls]
    for _ in range(rounds):
        for call, spent in zip(calls, times):
            t0 = time.perf_counter()
            call()
            spent.append(time.perf_counter() - t0)
    return [float(np.median(spent)) for spent in times]


def load_average():
    return "load average {:.1f} {:.1f} {:.1f}".format(*os.getloadavg())


def cv2_in_place_table(threads):
    """All threads of both, in place and into a separate array, each against its like; the last
    column sets cv2 into a new array against ours in place (the harder comparison)."""
    try:
        import cv2
    except ImportError:
        return
    cv2.setNumThreads(threads)
    scintara.set_threads(threads)
    baseline = memcpy_seconds(LARGE)
    print(f"\nAt 4000 x 3000 against cv2 {cv2.__version__}, {threads} threads each, calls interleaved; "
          f"ms, x memcpy of one 32-bit copy ({baseline * 1e3:.2f} ms) in brackets; {load_average()}")
    print("'in place' is dst = out = the input (where the effect reads other pixels than the one it")
    print("writes, both copy their source first); 'into new' is a separate array, which leaves the input")
    print("as it was. Ratios are cv2's time over ours: in place, into new, and cv2 into new over ours in place.")
    print(f"{'channels':14} {'effect':18} {'ours in place':>16} {'cv2 in place':>16} {'ours into new':>16} "
          f"{'cv2 into new':>16} {'in place':>9} {'into new':>9} {'new/ours':>9}")
    for channels, alpha in ((3, True), (4, False), (4, True)):
        image = np.random.default_rng(7).integers(0, 256, LARGE + (channels,), dtype=np.uint8)
        out = np.empty_like(image)
        label = f"{channels}" + ("" if channels == 3 else " (alpha)" if alpha else " (spare)")
        for name, ours_call, cv2_call in in_place_cases(cv2, LARGE, alpha):
            ours, same, ours_apart, apart = interleaved_medians(
                [lambda: ours_call(image, image), lambda: cv2_call(image, image),
                 lambda: ours_call(image, out), lambda: cv2_call(image, out)])
            cells = " ".join(f"{t * 1e3:8.2f} ({t / baseline:5.1f})" for t in (ours, same, ours_apart, apart))
            print(f"{label:14} {name:18} {cells} {same / ours:9.2f} {apart / ours_apart:9.2f} {apart / ours:9.2f}")
    print(load_average())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default = os.path.join(os.path.dirname(__file__), "..", "build", "bench", "scintara_bench")
    parser.add_argument("--bench", default=default, help="the scintara_bench program (default: %(default)s)")
    args = parser.parse_args()
    print(machine())
    if os.path.exists(args.bench):
        overhead_table(args.bench)
    else:
        print(f"{args.bench} not found: no C++ figures for the call overhead", file=sys.stderr)
    cv2_table()
    cv2_in_place_table(len(os.sched_getaffinity(0)))


if __name__ == "__main__":
    main()
