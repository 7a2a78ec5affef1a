"""scintara.dask: an effect over a dask array of a picture, chunk by chunk.

Each chunk of the result is one region of the whole picture's result: it reads the input
through that region's footprint, so the bytes equal the whole call's, and no worker ever holds
more than one chunk and its footprint.
"""

import dask
import dask.array as da
import numpy as np

from . import _scintara as scintara


def _region(source, start, name, region, canvas, origin, params):
    out = np.array(start, dtype=np.uint8, order="C")
    function = getattr(scintara, name)
    return function(source, region=region, canvas=canvas, source_origin=origin, out=out, **params)


def apply(array, function, **params):
    """The dask array of function(picture, **params) for the picture held by `array`.

    array: a dask array of shape (H, W, 3) or (H, W, 4) and dtype uint8, in chunks of any
        size (the channel axis is taken whole).
    function: scintara.palette, colour, pixel, rotate or magnify.
    params: the function's parameters by name (mode=, amount=, degrees=, factor=, ...).

    The result has the input's chunks. A chunk's task reads the input's footprint of that
    chunk, and starts from the input's own chunk where the effect writes nothing.
    """
    if array.ndim != 3 or array.shape[2] not in (3, 4) or array.dtype != np.uint8:
        raise ValueError("array must be a uint8 dask array of shape (H, W, 3) or (H, W, 4)")
    array = array.rechunk({2: -1})
    height, width, channels = array.shape
    # The module's functions do not pickle: tasks carry the name, which workers look up.
    name = getattr(function, "__name__", "")
    if getattr(scintara, name, None) is not function:
        raise ValueError("function must be scintara.palette, colour, pixel, rotate or magnify")
    canvas = (width, height)
    rows = []
    y = 0
    for h in array.chunks[0]:
        row = []
        x = 0
        for w in array.chunks[1]:
            region = (x, y, w, h)
            fx, fy, fw, fh = scintara.footprint(function, region, canvas, **params)
            if fw == 0 or fh == 0:  # reads nothing: any one pixel will do
                fx, fy, fw, fh = x, y, 1, 1
            task = dask.delayed(_region, pure=True)(
                array[fy:fy + fh, fx:fx + fw], array[y:y + h, x:x + w], name, region, canvas, (fx, fy), params)
            row.append([da.from_delayed(task, shape=(h, w, channels), dtype=np.uint8)])  # the channel axis whole
            x += w
        rows.append(row)
        y += h
    return da.block(rows)
