"""Regions: stitched tiles equal the whole call, footprints say what a tile reads, and
scintara.dask.apply gives the whole call's bytes on a local cluster of two workers."""

import numpy as np
import pytest

import scintara

CALLS = [
    (scintara.palette, dict(mode="noise", amount=2)),
    (scintara.colour, dict(mode="horizontal_lines", amount=5)),
    (scintara.pixel, dict(mode="swirl", amount=2)),
    (scintara.pixel, dict(mode="edge_detect")),
    (scintara.rotate, dict(degrees=30, antialias=True)),
    (scintara.magnify, dict(factor=2.0, antialias=True)),
]


def picture(height=45, width=61, channels=3):
    return np.random.default_rng(5).integers(0, 256, (height, width, channels), dtype=np.uint8)


def mode_names(family):
    return {m.name.lower(): m for m in family}


@pytest.mark.parametrize("function, params", CALLS)
def test_tiles_cut_to_their_footprints_stitch_into_the_whole_call(function, params):
    image = picture()
    height, width = image.shape[:2]
    whole = function(image, **params)
    stitched = np.zeros_like(whole)
    for y in range(0, height, 13):
        for x in range(0, width, 17):
            region = (x, y, min(17, width - x), min(13, height - y))
            fx, fy, fw, fh = scintara.footprint(function, region, (width, height), **params)
            if fw == 0:
                fx, fy, fw, fh = x, y, 1, 1
            tile = function(image[fy:fy + fh, fx:fx + fw], region=region, canvas=(width, height),
                            source_origin=(fx, fy), out=image[y:y + region[3], x:x + region[2]].copy(), **params)
            stitched[y:y + region[3], x:x + region[2]] = tile
    np.testing.assert_array_equal(stitched, whole)


@pytest.mark.parametrize("channels", [3, 4])
def test_a_new_region_starts_from_the_image_where_the_effect_writes_nothing(channels):
    # The edge effect leaves the picture's first and last rows and columns as they are.
    image = picture(channels=channels)
    height, width = image.shape[:2]
    whole = scintara.pixel(image, "edge_detect")
    for region in ((0, 0, width, 4), (3, height - 6, 20, 6), (0, 0, width, height)):
        x, y, w, h = region
        part = scintara.pixel(image, "edge_detect", region=region, canvas=(width, height))
        np.testing.assert_array_equal(part, whole[y:y + h, x:x + w])


def test_a_source_that_does_not_hold_the_footprint_is_refused():
    image = picture()
    with pytest.raises(ValueError):
        scintara.pixel(image[10:20, 10:20], "blur", 8, region=(10, 10, 10, 10), canvas=(61, 45),
                       source_origin=(10, 10))
    with pytest.raises(ValueError):
        scintara.footprint(len, (0, 0, 1, 1), (5, 5))


def test_dask_gives_the_whole_call_on_two_workers():
    distributed = pytest.importorskip("distributed")
    da = pytest.importorskip("dask.array")
    image = picture(97, 131, 4)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, host="127.0.0.1", processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster):
        for function, params in CALLS:
            array = da.from_array(image, chunks=(29, 37, 4))
            result = scintara.dask.apply(array, function, **params).compute()
            np.testing.assert_array_equal(result, function(image, **params), err_msg=function.__name__)
