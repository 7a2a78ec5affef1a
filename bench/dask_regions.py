"""A picture beyond one store through scintara.dask on a local cluster: smooth rotation then
blur of a 20000 x 20000 RGB picture (400 Mpx, made chunk by chunk, never whole), in 2048 x 2048
chunks on 4 single-threaded worker processes; prints the wall time, the peak resident memory of
each worker and, beside it, the time of a plain numpy copy of one chunk.

    PYTHONPATH=build/python/site /usr/bin/python3 bench/dask_regions.py [side] [chunk] [workers]
"""

import resource
import sys
import time

import dask.array as da
import numpy as np
from distributed import Client, LocalCluster

import scintara
import scintara.dask


def pattern(block, block_info=None):
    (y0, _), (x0, _), _ = block_info[0]["array-location"]
    h, w = block.shape[:2]
    y, x = np.mgrid[y0:y0 + h, x0:x0 + w]
    out = np.empty((h, w, 3), dtype=np.uint8)
    out[..., 0], out[..., 1], out[..., 2] = (x * 7 + y) & 255, (x + y * 3) & 255, (x * y) & 255
    return out


def peak_rss_mb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024


def main():
    side = int(sys.argv[1]) if len(sys.argv) > 1 else 20000
    chunk = int(sys.argv[2]) if len(sys.argv) > 2 else 2048
    workers = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    with LocalCluster(n_workers=workers, threads_per_worker=1, host="127.0.0.1", processes=True,
                      dashboard_address=None, memory_limit="2GB") as cluster, Client(cluster) as client:
        picture = da.zeros((side, side, 3), dtype=np.uint8, chunks=(chunk, chunk, 3)).map_blocks(pattern, dtype=np.uint8)
        turned = scintara.dask.apply(picture, scintara.rotate, degrees=30, antialias=True)
        blurred = scintara.dask.apply(turned, scintara.pixel, mode="blur", amount=8)
        start = time.perf_counter()
        checksum = int(blurred.sum(dtype=np.uint64).compute())
        seconds = time.perf_counter() - start
        peaks = client.run(peak_rss_mb)
        one = np.zeros((chunk, chunk, 3), np.uint8)
        copies = 20
        t0 = time.perf_counter()
        for _ in range(copies):
            np.copyto(one, pattern(one, {0: {"array-location": [(0, chunk), (0, chunk), (0, 3)]}}))
        copy_ms = (time.perf_counter() - t0) / copies * 1000
        chunks = (side // chunk + (side % chunk > 0)) ** 2
        print(f"{side} x {side} ({side * side / 1e6:.0f} Mpx), {chunk} x {chunk} chunks, {workers} workers: "
              f"{seconds:.1f} s, checksum {checksum}")
        print("peak resident memory per worker (MB):", ", ".join(f"{v:.0f}" for v in peaks.values()))
        print(f"one chunk's pattern and copy in numpy: {copy_ms:.1f} ms ({chunks} chunks)")


if __name__ == "__main__":
    main()
