"""scintara.Engine: the three copies, auto_draw, the history methods, channel orders."""

import numpy as np
import pytest

import scintara
from conftest import pattern

IMAGE = pattern()
INVERTED = 255 - IMAGE


def test_effects_draw_and_undo_restores_the_backup():
    engine = scintara.Engine(IMAGE)
    assert engine.auto_draw
    assert (engine.picture == IMAGE).all()
    engine.ASM_PalEffects("invert")
    assert (engine.picture == INVERTED).all()
    engine.ASM_PalEffects(scintara.PaletteMode.INVERT)
    assert (engine.picture == IMAGE).all()
    engine.undo()  # the backup holds the picture before the last effect
    assert (engine.picture == INVERTED).all()


def test_auto_draw_off_keeps_the_screen_until_it_is_on_again():
    engine = scintara.Engine(IMAGE)
    engine.auto_draw = False
    engine.ASM_PalEffects(11)
    assert not engine.auto_draw
    assert (engine.picture == IMAGE).all(), "nothing is drawn while auto_draw is off"
    engine.auto_draw = True
    assert (engine.picture == INVERTED).all()


@pytest.mark.filterwarnings("ignore:ASM_Rotate turns copy 1")  # the turn drops them on purpose
def test_undo_dont_draw_and_reset():
    engine = scintara.Engine(IMAGE)
    engine.ASM_PalEffects(11)
    engine.undo_dont_draw()
    assert (engine.picture == INVERTED).all(), "copy 2 is restored but not drawn"
    engine.auto_draw = True  # draws copy 2
    assert (engine.picture == IMAGE).all()
    engine.ASM_PixelEffects("blur", 8)
    engine.ASM_Rotate(40)
    engine.reset()
    assert (engine.picture == IMAGE).all()
    engine.undo()  # reset made the backup pristine too
    assert (engine.picture == IMAGE).all()


def test_rotate_by_zero_leaves_the_picture_alone():
    engine = scintara.Engine(IMAGE)
    engine.ASM_PalEffects(11)
    engine.ASM_Rotate(0)
    assert (engine.picture == INVERTED).all()


def test_bgr_and_four_channels():
    bgr = np.ascontiguousarray(IMAGE[..., ::-1])
    engine = scintara.Engine(bgr, order="bgr")
    engine.ASM_ColorXEffects("glow_lens", 0, 1, 8.0, 6.0)
    rgb = scintara.Engine(IMAGE)
    rgb.ASM_ColorXEffects("glow_lens", 0, 1, 8.0, 6.0)
    assert (engine.picture == rgb.picture[..., ::-1]).all()

    rgba = pattern(channels=4)
    four = scintara.Engine(rgba, alpha=False)
    assert four.picture.shape == rgba.shape
    assert (four.picture[..., :3] == IMAGE).all()
    assert (four.picture[..., 3] == 255).all(), "with alpha=False the 4th byte is spare: the picture is opaque"


@pytest.mark.parametrize("channels, order", [(3, "rgb"), (3, "bgr"), (4, "rgb")])
def test_a_large_picture_in_any_strides_binds_and_shows_its_own_pixels(channels, order):
    # Large enough that binding and showing split over threads.
    image = np.random.default_rng(9).integers(0, 256, (700, 800, channels), dtype=np.uint8)
    for view in (image, np.asfortranarray(image), np.ascontiguousarray(image[::-1])[::-1]):
        assert (scintara.Engine(view, order=order).picture == image).all()


def test_background_colour_is_the_default_colorx():
    # The headless control's background is 0xC0C0C0: rotating by 180 about the top-left corner
    # turns the whole picture out of sight.
    engine = scintara.Engine(IMAGE)
    engine.ASM_Rotate(180, centerX=0.0, centerY=0.0)
    assert (engine.picture == 0xC0).all()


@pytest.mark.filterwarnings("ignore:ASM_Rotate turns copy 1")  # the turn drops them on purpose
def test_alpha_is_carried_by_the_transparency_rule():
    rgba = pattern(height=8, width=10, channels=4)
    alpha = rgba[..., 3].astype(int)
    engine = scintara.Engine(rgba)
    opaque = scintara.Engine(rgba[..., :3])
    assert (engine.picture == rgba).all()

    def both(call):
        call(engine)
        call(opaque)
        assert (engine.picture[..., :3] == opaque.picture).all(), "the colours are the engine's own"
        return engine.picture[..., 3].astype(int)

    # Colour and palette effects, edges and relief keep alpha as it is.
    assert (both(lambda e: e.ASM_PalEffects("invert")) == alpha).all()
    assert (both(lambda e: e.ASM_ColorXEffects("vertical_lines", 0, 3)) == alpha).all()
    assert (both(lambda e: e.ASM_PixelEffects("relief")) == alpha).all()
    # Blur 1 mixes it: the mean of the side neighbours, rounded, ties to even; the edge columns kept.
    blurred = alpha.copy()
    total = alpha[:, :-2] + alpha[:, 2:]
    blurred[:, 1:-1] = total // 2 + (total & (total // 2) & 1)
    assert (both(lambda e: e.ASM_PixelEffects("blur", 1)) == blurred).all()
    both(lambda e: e.undo())
    # 180 degrees about the middle of an even picture: (x, y) takes (W - x, H - y) counted from 1
    # and from the bottom row; the top row and the last column are uncovered, so transparent.
    turned = np.zeros_like(alpha)
    turned[1:, :-1] = alpha[:0:-1, -2::-1]
    assert (both(lambda e: e.ASM_Rotate(180)) == turned).all()
    assert (both(lambda e: e.ASM_PalEffects("invert")) == turned).all()
    assert (both(lambda e: e.undo()) == turned).all()
    assert (both(lambda e: e.reset()) == alpha).all()
    opaque = rgba.copy()
    opaque[..., 3] = 255
    engine = scintara.Engine(opaque)
    engine.ASM_PixelEffects("blur", 8)
    assert (engine.picture[..., 3] == 255).all(), "an opaque picture stays opaque"


def test_engine_pickles_with_its_copies_and_settings():
    import pickle
    for image, alpha in ((pattern(), None), (pattern(channels=4), None), (pattern(channels=4), False)):
        engine = scintara.Engine(image, order="bgr", alpha=alpha)
        engine.ASM_Rotate(30, True)
        engine.auto_draw = False
        engine.ASM_PixelEffects("blur", 8)
        copy = pickle.loads(pickle.dumps(engine))
        assert copy == engine
        assert not copy.auto_draw
        assert (copy.picture == engine.picture).all()
        for e in (engine, copy):  # both go on alike: the backup and the working copy came along
            e.undo()
            e.auto_draw = True
            e.ASM_Magnify(2)
        assert copy == engine
        assert (copy.picture == engine.picture).all()
    assert scintara.Engine(pattern()) != scintara.Engine(pattern(channels=4))


@pytest.mark.parametrize("function, method", [
    (lambda i: scintara.palette(i, "invert"), lambda e: e.ASM_PalEffects("invert")),
    (lambda i: scintara.colour(i, "glow_lens", "black", 1), lambda e: e.ASM_ColorXEffects("glow_lens", 0, 1)),
    (lambda i: scintara.pixel(i, "blur", 8), lambda e: e.ASM_PixelEffects("blur", 8)),
    (lambda i: scintara.pixel(i, "swirl", 2), lambda e: e.ASM_PixelEffects("swirl", 2, 0)),
    (lambda i: scintara.pixel(i, "row_wave", 3), lambda e: e.ASM_PixelEffects("row_wave", 3)),
    (lambda i: scintara.pixel(i, "relief"), lambda e: e.ASM_PixelEffects("relief", colorX=0)),
    (lambda i: scintara.rotate(i, 30, True), lambda e: e.ASM_Rotate(30, True, colorX=0)),
    (lambda i: scintara.magnify(i, 0.5, True), lambda e: e.ASM_Magnify(0.5, AntiAlias=True, colorX=0)),
])
def test_engine_and_functions_carry_alpha_alike(function, method):
    rgba = pattern(height=9, width=12, channels=4)
    engine = scintara.Engine(rgba)
    method(engine)
    assert (engine.picture == function(rgba)).all()
