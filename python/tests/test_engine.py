"""scintara.Engine: the three copies, auto_draw, the history methods, channel orders."""

import numpy as np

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
    four = scintara.Engine(rgba)
    assert four.picture.shape == rgba.shape
    assert (four.picture[..., :3] == IMAGE).all()
    assert (four.picture[..., 3] == 255).all(), "the engine's picture is opaque"


def test_background_colour_is_the_default_colorx():
    # The headless control's background is 0xC0C0C0: rotating by 180 about the top-left corner
    # turns the whole picture out of sight.
    engine = scintara.Engine(IMAGE)
    engine.ASM_Rotate(180, centerX=0.0, centerY=0.0)
    assert (engine.picture == 0xC0).all()
