"""Small pictures and helpers shared by the module's tests."""

import numpy as np
import pytest

import scintara

HEIGHT, WIDTH = 17, 23
MARKED = (0x30, 0x40, 0x50)  # RGB of the pixels that halos and streaks look for


def pattern(height=HEIGHT, width=WIDTH, channels=3):
    """A picture with varied channels and a few pixels of exactly MARKED."""
    y, x = np.mgrid[0:height, 0:width]
    image = np.empty((height, width, channels), dtype=np.uint8)
    image[..., 0] = (x * 37 + y * 11) & 0xFF
    image[..., 1] = (x * 5 + y * 29 + 40) & 0xFF
    image[..., 2] = (x * y * 7 + 3) & 0xFF
    if channels == 4:
        image[..., 3] = (x * 3 + y * 13 + 1) & 0xFF
    for px, py in ((5, 4), (16, 11), (0, 0)):
        if px < width and py < height:
            image[py, px, :3] = MARKED
    return image


def colour_value(rgb):
    """The engine's colour value 0x00BBGGRR of an (r, g, b) colour."""
    return rgb[0] | rgb[1] << 8 | rgb[2] << 16


@pytest.fixture
def picture():
    return pattern()


def engine_result(image, call):
    """What the engine shows after `call(engine)` on an engine bound to `image`."""
    engine = scintara.Engine(image)
    call(engine)
    return engine.picture
