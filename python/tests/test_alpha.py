"""The transparency rule on (H, W, 4) arrays: alpha is kept, moved with the pixels or mixed."""

import numpy as np
import pytest

import scintara
from conftest import MARKED, pattern

KEPT = {
    "invert": lambda im, **kw: scintara.palette(im, "invert", **kw),
    "noise": lambda im, **kw: scintara.palette(im, "noise", 5, **kw),
    "halo": lambda im, **kw: scintara.colour(im, "halo", MARKED, 2, **kw),
    "edges": lambda im, **kw: scintara.pixel(im, "edge_detect", 1, **kw),
    "relief": lambda im, **kw: scintara.pixel(im, "relief", **kw),
}
MOVED = {
    "nearest rotation": lambda im, **kw: scintara.rotate(im, 30, **kw),
    "smooth rotation": lambda im, **kw: scintara.rotate(im, 30, True, **kw),
    "zoom out": lambda im, **kw: scintara.magnify(im, 0.6, True, **kw),
    "row wave": lambda im, **kw: scintara.pixel(im, "row_wave", 3, **kw),
    "swirl": lambda im, **kw: scintara.pixel(im, "swirl", 2, **kw),
}


def grey_of_alpha(image):
    """The alpha channel as a grey RGB picture."""
    return np.repeat(image[..., 3:4], 3, axis=2)


@pytest.mark.parametrize("name", list(KEPT) + list(MOVED) + ["blur"])
def test_colours_are_those_of_three_channels(name):
    call = {**KEPT, **MOVED, "blur": lambda im, **kw: scintara.pixel(im, "blur", 8, **kw)}[name]
    image = pattern(channels=4)
    assert (call(image)[..., :3] == call(np.ascontiguousarray(image[..., :3]))).all()


@pytest.mark.parametrize("name", list(KEPT))
def test_effects_on_each_pixel_and_the_edges_keep_alpha(name):
    image = pattern(channels=4)
    assert (KEPT[name](image)[..., 3] == image[..., 3]).all()
    assert (KEPT[name](image.copy(), out=None)[..., 3] == image[..., 3]).all()


@pytest.mark.parametrize("name", list(MOVED))
def test_alpha_moves_as_a_grey_picture_and_uncovered_pixels_are_transparent(name):
    image = pattern(channels=4)
    # Alpha goes where the colours go: the grey picture of the alpha, moved with a black outside.
    assert (MOVED[name](image)[..., 3] == MOVED[name](grey_of_alpha(image))[..., 0]).all()


def test_an_opaque_picture_stays_opaque_except_where_nothing_covers_it():
    image = pattern(channels=4)
    image[..., 3] = 255
    for call in list(KEPT.values()) + [lambda im: scintara.pixel(im, "blur", b) for b in (1, 2, 4, 8)]:
        assert (call(image)[..., 3] == 255).all()
    turned = scintara.rotate(image, 45)
    assert turned[0, 0, 3] == 0 and turned[8, 11, 3] == 255  # a corner, the middle


def test_blur_mixes_alpha_by_the_rounded_mean():
    # Eight neighbours of the middle pixel: 7 x 255 + 0 = 1785, / 8 = 223.125 -> 223; the blur's
    # own truncating arithmetic would give 7 x 31 + 0 = 217.
    image = np.zeros((3, 3, 4), dtype=np.uint8)
    image[..., 3] = 255
    image[0, 0, 3] = 0
    assert scintara.pixel(image, "blur", 8)[1, 1, 3] == 223
    # Two neighbours 3 and 4 (level 1: left and right): 3.5 rounds to the even 4; 1 and 4 give 2.5 -> 2.
    row = np.zeros((3, 3, 4), dtype=np.uint8)
    row[1, 0, 3], row[1, 2, 3] = 3, 4
    assert scintara.pixel(row, "blur", 1)[1, 1, 3] == 4
    row[1, 0, 3] = 1
    assert scintara.pixel(row, "blur", 1)[1, 1, 3] == 2


def test_alpha_false_keeps_the_engines_spare_byte():
    image = pattern(channels=4)
    assert (scintara.palette(image, "invert", alpha=False)[..., 3] == 255 - image[..., 3]).all()
    assert (scintara.rotate(image, 30, alpha=False)[..., 3] == image[..., 3]).all()
