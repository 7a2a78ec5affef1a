"""Colours as people write them, errors that name what was expected, and warnings for calls
that change nothing, by the rule the command line warns by."""

import warnings

import numpy as np
import pytest

import scintara
from conftest import pattern

IMAGE = pattern()

RED_FORMS = ["red", "RED", "#ff0000", "#F00", "rgb(255, 0, 0)", (255, 0, 0), 0x0000FF]


@pytest.mark.parametrize("red", RED_FORMS, ids=[repr(r) for r in RED_FORMS])
def test_every_colour_form_gives_the_same_bytes(red):
    expected = scintara.rotate(IMAGE, 30, outside=(255, 0, 0))
    assert (expected[0, 0] == (255, 0, 0)).all(), "the corner lies outside the turned picture"
    assert (scintara.rotate(IMAGE, 30, outside=red) == expected).all()
    engine, reference = scintara.Engine(IMAGE), scintara.Engine(IMAGE)
    engine.ASM_ColorXEffects("horizontal_lines", red, 3)
    reference.ASM_ColorXEffects("horizontal_lines", 0x0000FF, 3)
    assert (engine.picture == reference.picture).all()


def test_texts_are_red_green_blue_in_either_channel_order_and_tuples_follow_the_array():
    bgr = np.ascontiguousarray(IMAGE[..., ::-1])
    by_name = scintara.rotate(bgr, 30, outside="red", order="bgr")
    assert (by_name[0, 0] == (0, 0, 255)).all()
    assert (scintara.rotate(bgr, 30, outside=(0, 0, 255), order="bgr") == by_name).all()
    engine = scintara.Engine(bgr, order="bgr")
    engine.ASM_Rotate(30, colorX=(0, 0, 255))
    assert (engine.picture[0, 0] == (0, 0, 255)).all()


@pytest.mark.parametrize("call, error, words", [
    (lambda: scintara.rotate(IMAGE, 12.5), TypeError, "degrees must be a whole number"),
    (lambda: scintara.Engine(IMAGE).ASM_Rotate(12.5), TypeError, "Angle must be a whole number"),
    (lambda: scintara.palette(IMAGE, scintara.PixelMode.BLUR), ValueError,
     'PixelMode.BLUR is not a PaletteMode; blur is a pixel mode: scintara.pixel(image, "blur") or '
     'Engine.ASM_PixelEffects("blur")'),
    (lambda: scintara.palette(IMAGE, "blur"), ValueError, "unknown palette mode 'blur'; blur is a pixel mode"),
    (lambda: scintara.rotate(IMAGE, 30, outside="redd"), ValueError,
     'outside must be a colour: (r, g, b) with 0..255 each in the array\'s channel order, a name ("red"), '
     '"#rrggbb", "#rgb", "rgb(r, g, b)" or the engine\'s number 0x00BBGGRR'),
    (lambda: scintara.Engine(IMAGE).ASM_PalEffects("invert", colorX=[1]), ValueError, "colorX must be a colour"),
    (lambda: scintara.palette(IMAGE, "invert", order=1), TypeError, "order must be 'rgb' or 'bgr'"),
    (lambda: scintara.Engine(IMAGE, order=2), TypeError, "order must be 'rgb' or 'bgr'"),
    (lambda: scintara.Engine(IMAGE, alpha="yes"), TypeError, "alpha must be True or False"),
    (lambda: scintara.set_threads("all"), TypeError, "count must be a whole number"),
    (lambda: scintara.set_max_pixels(1.5), TypeError, "pixels must be a whole number"),
])
def test_errors_name_the_parameter_and_what_it_takes(call, error, words):
    with pytest.raises(error) as raised:
        call()
    assert words in str(raised.value)


def warnings_of(call):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        call()
    return [str(w.message) for w in caught]


BLUR_NOTHING = ("the blur's Amount 3 is none of its directions 1 (horizontal), 2 (vertical), 4 (diagonal), "
                "8 (all eight) and blurs nothing")


@pytest.mark.parametrize("call, expected", [
    (lambda: scintara.pixel(IMAGE, "blur", 3), [BLUR_NOTHING]),
    (lambda: scintara.Engine(IMAGE).ASM_PixelEffects("blur", 3), [BLUR_NOTHING]),
    (lambda: scintara.Engine(IMAGE).ASM_PalEffects(42), ["mode 42 is outside the palette modes 0..19 and does nothing"]),
    (lambda: scintara.Engine(IMAGE).ASM_ColorXEffects(-1, 0), ["mode -1 is outside the colour modes 0..9 and does nothing"]),
    (lambda: scintara.pixel(IMAGE, "blur", 8), []),
    (lambda: scintara.pixel(IMAGE, "swirl", 3), []),
    (lambda: scintara.palette(IMAGE, "invert", 3), []),
])
def test_calls_that_change_nothing_warn_as_the_command_line_does(call, expected):
    assert warnings_of(call) == expected


def test_engine_warns_of_what_a_call_leaves_out_as_the_command_line_does():
    engine = scintara.Engine(IMAGE)
    assert warnings_of(lambda: engine.ASM_Rotate(30)) == [], "nothing applied before it"
    engine.ASM_PalEffects("invert")
    assert warnings_of(lambda: engine.ASM_Rotate(30)) == [
        "ASM_Rotate turns copy 1, the picture as given (SourcePic is True by default), so the effects applied "
        "since are dropped; give SourcePic=False to turn the current picture"]
    assert warnings_of(lambda: engine.ASM_Rotate(30, SourcePic=False)) == []
    engine.auto_draw = False
    assert warnings_of(lambda: engine.ASM_Magnify(2)) == [], "the backup is the picture of the switch"
    engine.ASM_PalEffects("invert")
    assert warnings_of(lambda: engine.ASM_PixelEffects("blur", 8)) == [
        "ASM_PixelEffects reads copy 3, the backup taken when auto_draw was switched off, so the effects applied "
        "since do not show in its result; switch auto_draw on before it to work on the current picture"]


def test_the_warning_points_at_the_callers_line():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        scintara.pixel(IMAGE, "blur", 3)
    assert caught[0].filename == __file__
