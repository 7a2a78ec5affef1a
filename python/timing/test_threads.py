"""Kernels run with the GIL released: two Python threads finish in about the time of one."""

import os
import threading
import time

import numpy as np
import pytest

import scintara

def best_of(runs, work):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best


def test_two_threads_take_about_the_time_of_one():
    if len(os.sched_getaffinity(0)) < 2:
        pytest.skip("needs two cores")
    images = [np.random.default_rng(seed).integers(0, 256, (3000, 4000, 3), dtype=np.uint8) for seed in (1, 2)]
    outs = [np.empty_like(image) for image in images]

    def effect(i):
        scintara.pixel(images[i], "blur", 8, out=outs[i])

    def two_threads():
        threads = [threading.Thread(target=effect, args=(i,)) for i in range(2)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    # With the GIL held two calls take at least twice as long as one, on any machine, so no
    # attempt can pass; released, they take about as long as one. A loaded machine may slow an
    # attempt down, so several are made.
    figures = []
    for _ in range(5):
        one = best_of(2, lambda: effect(0))
        two = best_of(2, two_threads)
        figures.append(f"one call {one:.3f} s, two threads {two:.3f} s")
        if two < 1.6 * one:
            break
    else:
        pytest.fail("; ".join(figures))
    assert (outs[0] == scintara.pixel(images[0], "blur", 8)).all()
