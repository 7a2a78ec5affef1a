"""Refused calls raise ValueError, TypeError or OverflowError and leave every array alone."""

import numpy as np
import pytest

import scintara
from conftest import pattern

IMAGE = pattern(6, 5)

# (name, call, exception)
ERRORS = [
    ("two axes", lambda: scintara.palette(IMAGE[..., 0], "invert"), ValueError),
    ("two channels", lambda: scintara.palette(IMAGE[..., :2], "invert"), ValueError),
    ("five channels", lambda: scintara.pixel(np.zeros((4, 4, 5), np.uint8), "blur"), ValueError),
    ("no rows", lambda: scintara.rotate(IMAGE[:0], 30), ValueError),
    ("no columns", lambda: scintara.magnify(IMAGE[:, :0], 2.0), ValueError),
    ("too large for the store, however little memory",
     lambda: scintara.pixel(np.lib.stride_tricks.as_strided(IMAGE, (30000, 30000, 3), (0, 0, 1)), "blur"),
     ValueError),
    ("strides that wrap around memory",
     lambda: scintara.palette(np.lib.stride_tricks.as_strided(IMAGE, (3, 2, 3), (2 ** 62, 3, 1)), "invert"),
     ValueError),
    ("float pixels", lambda: scintara.palette(IMAGE.astype(np.float32), "invert"), ValueError),
    ("16-bit pixels", lambda: scintara.palette(IMAGE.astype(np.uint16), "invert"), ValueError),
    ("a list, not an array", lambda: scintara.palette(IMAGE.tolist(), "invert"), ValueError),
    ("unknown mode name", lambda: scintara.palette(IMAGE, "sepia"), ValueError),
    ("another family's name", lambda: scintara.pixel(IMAGE, "invert"), ValueError),
    ("mode number past the table", lambda: scintara.palette(IMAGE, len(scintara.PaletteMode)), ValueError),
    ("negative mode number", lambda: scintara.colour(IMAGE, -1), ValueError),
    ("huge mode number", lambda: scintara.pixel(IMAGE, 2 ** 80), ValueError),
    ("another family's enum", lambda: scintara.palette(IMAGE, scintara.PixelMode.BLUR), ValueError),
    ("mode of no kind", lambda: scintara.palette(IMAGE, 1.5), TypeError),
    ("unknown order", lambda: scintara.palette(IMAGE, "invert", order="rgba"), ValueError),
    ("colour of two channels", lambda: scintara.colour(IMAGE, "halo", (1, 2)), ValueError),
    ("channel above 255", lambda: scintara.rotate(IMAGE, 30, outside=(256, 0, 0)), ValueError),
    ("colour of no known name", lambda: scintara.pixel(IMAGE, "blur", 1, "redd"), ValueError),
    ("colour of no kind", lambda: scintara.rotate(IMAGE, 30, outside=1.5), TypeError),
    ("colour value past 24 bits", lambda: scintara.rotate(IMAGE, 30, outside=0x1000000), ValueError),
    ("engine colour of two channels", lambda: scintara.Engine(IMAGE).ASM_Rotate(30, colorX=(1, 2)), ValueError),
    ("float angle", lambda: scintara.rotate(IMAGE, 12.5), TypeError),
    ("engine float angle", lambda: scintara.Engine(IMAGE).ASM_Rotate(12.5), TypeError),
    ("amount outside 16 bits", lambda: scintara.palette(IMAGE, "brighten", 32768), OverflowError),
    ("amount below 16 bits", lambda: scintara.pixel(IMAGE, "blur", -32769), OverflowError),
    ("amount outside 64 bits", lambda: scintara.colour(IMAGE, "halo", amount=2 ** 70), OverflowError),
    ("more than 32767 speckles", lambda: scintara.colour(IMAGE, "speckle", amount=1639), OverflowError),
    ("angle + 360 outside 32 bits", lambda: scintara.rotate(IMAGE, 2 ** 31 - 360), OverflowError),
    ("angle outside 32 bits", lambda: scintara.rotate(IMAGE, -2 ** 31 - 1), OverflowError),
    ("zoom x 10 outside 32 bits", lambda: scintara.magnify(IMAGE, 3e8), OverflowError),
    ("zoom not a number", lambda: scintara.magnify(IMAGE, float("nan")), OverflowError),
    ("out of another shape", lambda: scintara.palette(IMAGE, "invert", out=np.zeros((6, 6, 3), np.uint8)),
     ValueError),
    ("out of other channels", lambda: scintara.palette(IMAGE, "invert", out=np.zeros((6, 5, 4), np.uint8)),
     ValueError),
    ("out of another dtype", lambda: scintara.palette(IMAGE, "invert", out=np.zeros((6, 5, 3), np.int16)),
     ValueError),
    ("read-only out", lambda: scintara.palette(IMAGE, "invert", out=np.frombuffer(bytes(90), np.uint8)
                                               .reshape(6, 5, 3)), ValueError),
    ("engine of a bad shape", lambda: scintara.Engine(IMAGE[..., 0]), ValueError),
    ("engine amount outside 16 bits", lambda: scintara.Engine(IMAGE).ASM_PalEffects(6, 40000), OverflowError),
    ("engine angle outside 16 bits", lambda: scintara.Engine(IMAGE).ASM_Rotate(32768), OverflowError),
    ("engine zoom x 10 outside 32 bits", lambda: scintara.Engine(IMAGE).ASM_Magnify(3e8), OverflowError),
    ("engine unknown mode name", lambda: scintara.Engine(IMAGE).ASM_PixelEffects("sepia"), ValueError),
]


@pytest.mark.parametrize("name, call, error", ERRORS, ids=[e[0] for e in ERRORS])
def test_refused_call_raises(name, call, error):
    before = IMAGE.copy()
    with pytest.raises(error):
        call()
    assert (IMAGE == before).all()


@pytest.mark.parametrize("call", [
    lambda out: scintara.palette(IMAGE, "brighten", 40000, out=out),
    lambda out: scintara.colour(IMAGE, "speckle", amount=2000, out=out),
    lambda out: scintara.rotate(IMAGE, 2 ** 31 - 1, out=out),
    lambda out: scintara.magnify(IMAGE, 1e10, out=out),
])
def test_refused_call_leaves_out_alone(call):
    out = np.full(IMAGE.shape, 9, np.uint8)
    with pytest.raises(OverflowError):
        call(out)
    assert (out == 9).all()


def test_engine_overflow_leaves_the_picture_alone():
    engine = scintara.Engine(IMAGE)
    with pytest.raises(OverflowError):
        engine.ASM_Magnify(3e8)
    assert (engine.picture == IMAGE).all()


def test_mode_names_ignore_case_and_separators():
    expected = scintara.colour(IMAGE, 9)
    for name in ("glow_lens", "GlowLens", "glow-lens", "GLOW_LENS"):
        assert (scintara.colour(IMAGE, name) == expected).all()


def test_max_pixels_caps_every_image():
    default = scintara.get_max_pixels()
    try:
        scintara.set_max_pixels(29)
        assert scintara.get_max_pixels() == 29
        with pytest.raises(ValueError, match="6 x 5 = 30 pixels, at most 29"):
            scintara.palette(IMAGE, "invert")
        scintara.set_max_pixels(30)
        scintara.palette(IMAGE, "invert")
    finally:
        scintara.set_max_pixels(0)
    assert scintara.get_max_pixels() == default
