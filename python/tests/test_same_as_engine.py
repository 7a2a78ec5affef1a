"""Each family's function gives the bytes the engine's effect method gives for the same call."""

import pytest

import scintara
from conftest import MARKED, colour_value, engine_result

M = colour_value(MARKED)
GREY = (0x12, 0x9A, 0xE0)
G = colour_value(GREY)

# (name, function call, engine call)
CASES = []
for mode in range(20):
    for amount in (37, 300, -5):
        CASES.append((f"palette {mode} {amount}", lambda im, m=mode, a=amount: scintara.palette(im, m, a),
                      lambda e, m=mode, a=amount: e.ASM_PalEffects(m, a)))
        CASES.append((f"incremental palette {mode} {amount}",
                      lambda im, m=mode, a=amount: scintara.palette(im, m, a, incremental=True),
                      lambda e, m=mode, a=amount: e.ASM_IncrementalPalEffects(m, a)))
for mode, amount in ((1, 3), (2, 4), (3, 2), (4, 2), (5, 3), (6, 5), (7, 2), (8, 4), (9, 1)):
    CASES.append((f"colour {mode} {amount}", lambda im, m=mode, a=amount: scintara.colour(im, m, MARKED, a),
                  lambda e, m=mode, a=amount: e.ASM_ColorXEffects(m, M, a)))
CASES += [
    ("glow lens about a centre", lambda im: scintara.colour(im, "glow_lens", amount=1, center=(6.5, 3.0)),
     lambda e: e.ASM_ColorXEffects(9, 0, 1, 6.5, 3.0)),
    ("glow lens by enum", lambda im: scintara.colour(im, scintara.ColourMode.GLOW_LENS),
     lambda e: e.ASM_ColorXEffects(scintara.ColourMode.GLOW_LENS, 0)),
]
for mode, amount in ((0, 1), (0, 2), (0, 4), (0, 8), (0, 3), (1, 1), (2, 1), (3, 3), (3, -2), (4, 1),
                     (5, 1), (5, 4), (5, 7)):
    CASES.append((f"pixel {mode} {amount}", lambda im, m=mode, a=amount: scintara.pixel(im, m, a, MARKED),
                  lambda e, m=mode, a=amount: e.ASM_PixelEffects(m, a, M)))
CASES += [
    ("pixel effect by name with the default colour", lambda im: scintara.pixel(im, "edge-detect"),
     lambda e: e.ASM_PixelEffects("edge_detect", 1, 0)),
    ("rotate nearest", lambda im: scintara.rotate(im, 30), lambda e: e.ASM_Rotate(30, colorX=0)),
    ("rotate smooth", lambda im: scintara.rotate(im, 45, antialias=True, outside=GREY),
     lambda e: e.ASM_Rotate(45, True, colorX=G)),
    ("rotate about a centre", lambda im: scintara.rotate(im, -100, outside=GREY, center=(4.0, 12.5)),
     lambda e: e.ASM_Rotate(-100, colorX=G, centerX=4.0, centerY=12.5)),
    ("magnify nearest", lambda im: scintara.magnify(im, 2.0), lambda e: e.ASM_Magnify(2.0, colorX=0)),
    ("magnify smooth about a centre", lambda im: scintara.magnify(im, 1.5, True, GREY, (3.0, 14.0)),
     lambda e: e.ASM_Magnify(1.5, 3.0, 14.0, True, G)),
    ("magnify below life size", lambda im: scintara.magnify(im, 0.6, outside=GREY),
     lambda e: e.ASM_Magnify(0.6, colorX=G)),
]


@pytest.mark.filterwarnings("ignore:the blur's Amount")  # a blur of no direction is one of the cases
@pytest.mark.parametrize("name, function, engine_call", CASES, ids=[c[0] for c in CASES])
def test_function_equals_engine(picture, name, function, engine_call):
    result = function(picture)
    assert result.shape == picture.shape and result.dtype == picture.dtype
    assert (result == engine_result(picture, engine_call)).all(), name
