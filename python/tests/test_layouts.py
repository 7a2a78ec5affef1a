"""Channel orders, strides, views and out=: every layout gives the bytes of a packed RGB copy."""

import numpy as np
import pytest

import scintara
from conftest import MARKED, pattern

CALLS = {
    "palette": lambda im, **kw: scintara.palette(im, "grey_average", **kw),
    "colour": lambda im, colour=MARKED, **kw: scintara.colour(im, "halo", colour, 2, **kw),
    "pixel": lambda im, colour=MARKED, **kw: scintara.pixel(im, "edge_detect", 1, colour, **kw),
    "rotate": lambda im, colour=MARKED, **kw: scintara.rotate(im, 33, True, colour, **kw),
    "magnify": lambda im, colour=MARKED, **kw: scintara.magnify(im, 1.7, True, colour, (5.0, 6.0), **kw),
}
FAMILIES = list(CALLS)


def views():
    """(name, view) pairs of the pattern, each laid out differently in memory."""
    base = pattern()
    big = np.zeros((40, 50, 3), dtype=np.uint8)
    big[5:5 + base.shape[0], 7:7 + base.shape[1]] = base
    flipped = np.ascontiguousarray(base[::-1])
    mirrored = np.ascontiguousarray(base[:, ::-1])
    planar = np.ascontiguousarray(base.transpose(2, 0, 1))
    padded = np.zeros(base.shape[:2] + (5,), dtype=np.uint8)
    padded[..., :3] = base
    return [
        ("sub-rectangle of a larger picture", big[5:5 + base.shape[0], 7:7 + base.shape[1]]),
        ("rows bottom-up in memory", flipped[::-1]),
        ("every other row", np.repeat(base, 2, axis=0)[::2]),
        ("columns right to left in memory", mirrored[:, ::-1]),
        ("channels in planes", planar.transpose(1, 2, 0)),
        ("pixels wider than their channels", padded[..., :3]),
        ("column-major", np.asfortranarray(base)),
        ("read-only", np.frombuffer(base.tobytes(), dtype=np.uint8).reshape(base.shape)),
    ]


@pytest.mark.parametrize("family", FAMILIES)
@pytest.mark.parametrize("name, view", views(), ids=[v[0] for v in views()])
def test_any_layout_gives_the_packed_result(family, name, view):
    before = view.copy()
    expected = CALLS[family](np.ascontiguousarray(view))
    assert (CALLS[family](view) == expected).all(), name
    assert (view == before).all(), "the image itself is left alone"


@pytest.mark.parametrize("family", FAMILIES)
def test_out_is_written_in_any_layout_and_nothing_around_it(family):
    image = pattern()
    expected = CALLS[family](image)
    for rows in (slice(3, 3 + image.shape[0]), slice(3 + image.shape[0] - 1, 2, -1)):
        big = np.full((30, 40, 3), 7, dtype=np.uint8)
        out = big[rows, 4:4 + image.shape[1]]
        assert CALLS[family](image, out=out) is out
        assert (out == expected).all()
        big[rows, 4:4 + image.shape[1]] = 7
        assert (big == 7).all(), "bytes outside out are untouched"
    mirrored = np.zeros((image.shape[0], image.shape[1] * 2, 3), dtype=np.uint8)[:, ::2]
    assert (CALLS[family](image, out=mirrored) == expected).all()


@pytest.mark.parametrize("family", FAMILIES)
def test_out_may_be_the_image_itself(family):
    image = pattern()
    expected = CALLS[family](image)
    bottom_up = np.ascontiguousarray(image[::-1])[::-1]  # the kernels work in its memory
    mirrored = np.ascontiguousarray(image[:, ::-1])[:, ::-1]  # they work in a copy
    for view in (bottom_up, mirrored):
        assert CALLS[family](view, out=view) is view
        assert (view == expected).all()


@pytest.mark.parametrize("family", FAMILIES)
def test_bgr_order_reverses_the_channels_of_pixels_and_colours(family):
    image = pattern()
    expected = CALLS[family](image)
    bgr = np.ascontiguousarray(image[..., ::-1])
    kw = {} if family == "palette" else {"colour": MARKED[::-1]}
    assert (CALLS[family](bgr, order="bgr", **kw) == expected[..., ::-1]).all()
    assert (CALLS[family](bgr, order="BGR", **kw) == expected[..., ::-1]).all()


@pytest.mark.parametrize("family", FAMILIES)
@pytest.mark.parametrize("order", ["rgb", "bgr"])
def test_a_spare_fourth_channel_is_kept_and_the_colours_match_three_channels(family, order):
    image = pattern(channels=4)
    source = image if order == "rgb" else np.ascontiguousarray(image[..., [2, 1, 0, 3]])
    kw = {} if family == "palette" or order == "rgb" else {"colour": MARKED[::-1]}
    result = CALLS[family](source, order=order, alpha=False, **kw)
    if order == "bgr":
        result = result[..., [2, 1, 0, 3]]
    assert (result[..., :3] == CALLS[family](np.ascontiguousarray(image[..., :3]))).all()
    assert (result[..., 3] == image[..., 3]).all()


def test_palette_modes_that_treat_the_fourth_channel_as_a_lane():
    # wrap_brighten 300 (0x012C) adds its low byte 44 to each colour and its high byte 1 to the
    # fourth lane, wrapping: worked out by hand.
    image = np.array([[[250, 10, 0, 255]]], dtype=np.uint8)
    assert scintara.palette(image, "wrap_brighten", 300, alpha=False).tolist() == [[[38, 54, 44, 0]]]
    assert scintara.palette(image[..., [2, 1, 0, 3]], "wrap_brighten", 300, order="bgr", alpha=False).tolist() == \
        [[[44, 54, 38, 0]]]
    # As alpha, the fourth channel is kept.
    assert scintara.palette(image, "wrap_brighten", 300).tolist() == [[[38, 54, 44, 255]]]


@pytest.mark.parametrize("shape", [(1, 9, 3), (9, 1, 3), (1, 1, 4), (2, 2, 3)])
@pytest.mark.parametrize("family", FAMILIES)
def test_thin_pictures_through_views(family, shape):
    big = np.zeros((20, 20, shape[2]), dtype=np.uint8)
    big[..., :3] = pattern(20, 20)
    view = big[2:2 + shape[0], 3:3 + shape[1]]
    assert (CALLS[family](view) == CALLS[family](np.ascontiguousarray(view))).all()


def test_invert_worked_by_hand():
    image = np.array([[[0, 1, 2], [253, 254, 255]]], dtype=np.uint8)
    assert scintara.palette(image, "invert").tolist() == [[[255, 254, 253], [2, 1, 0]]]


# Calls whose result into a separate array starts from the image's own bytes (the spare byte,
# alpha kept, the pixels an effect leaves), on a picture large enough to split over threads.
INTO_CALLS = [
    ("invert", lambda im, **kw: scintara.palette(im, "invert", **kw)),
    ("grey_average", lambda im, **kw: scintara.palette(im, "grey_average", **kw)),
    ("noise", lambda im, **kw: scintara.palette(im, "noise", 3, incremental=True, **kw)),
    ("blur", lambda im, **kw: scintara.pixel(im, "blur", 8, **kw)),
    ("edge_detect", lambda im, **kw: scintara.pixel(im, "edge_detect", 1, MARKED, **kw)),
    ("swirl", lambda im, **kw: scintara.pixel(im, "swirl", 2, **kw)),
    ("rotate", lambda im, **kw: scintara.rotate(im, 30, False, MARKED, **kw)),
    ("rotate smooth", lambda im, **kw: scintara.rotate(im, -20, True, MARKED, **kw)),
    ("magnify", lambda im, **kw: scintara.magnify(im, 2.0, False, MARKED, **kw)),
    ("magnify smooth", lambda im, **kw: scintara.magnify(im, 0.7, True, MARKED, **kw)),
    ("halo", lambda im, **kw: scintara.colour(im, "halo", MARKED, 2, **kw)),
]


@pytest.mark.parametrize("threads", [1, 4])
@pytest.mark.parametrize("channels, alpha", [(3, True), (4, False), (4, True)], ids=["3", "4 spare", "4 alpha"])
@pytest.mark.parametrize("order", ["rgb", "bgr"])
def test_into_a_new_or_separate_array_equals_in_place(channels, alpha, order, threads):
    image = np.random.default_rng(3).integers(0, 256, (700, 760, channels), dtype=np.uint8)
    before = image.copy()
    scintara.set_threads(threads)
    try:
        for name, call in INTO_CALLS:
            kw = {"order": order, "alpha": alpha}
            in_place = image.copy()
            call(in_place, out=in_place, **kw)
            assert (call(image, **kw) == in_place).all(), name + " into a new array"
            separate = np.full_like(image, 77)
            call(image, out=separate, **kw)
            assert (separate == in_place).all(), name + " into out="
            assert (image == before).all(), name + " leaves the image alone"
    finally:
        scintara.set_threads(0)
