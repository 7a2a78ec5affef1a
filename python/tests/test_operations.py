"""scintara.operations(): the registry the functions and Engine methods are made from, the same
as the command line's --list --json; and every entry, in every mode, gives the same bytes
through the command line, the function and the Engine method."""

import inspect
import json
import os
import subprocess

import numpy as np
import pytest

import scintara
from conftest import MARKED, colour_value, pattern


def test_operations_agree_with_the_command_line():
    fx = os.environ.get("SCINTARA_FX")
    if not fx:
        pytest.skip("the command line is not built")
    listed = json.loads(subprocess.run([fx, "--list", "--json"], check=True, capture_output=True, text=True).stdout)
    assert listed["operations"] == scintara.operations()


def test_every_operation_has_its_function_and_engine_method():
    for operation in scintara.operations():
        method = getattr(scintara.Engine, operation["method"])
        engine_names = []
        for parameter in operation["parameters"]:
            if "engine" in parameter["doors"]:
                engine_names += [parameter["name"]] + ([parameter["name_y"]] if "name_y" in parameter else [])
        assert list(inspect.signature(method).parameters)[1:] == engine_names
        if operation["flag_of"]:
            host = getattr(scintara, operation["flag_of"])
            assert inspect.signature(host).parameters[operation["name"]].default is False
            continue
        function = getattr(scintara, operation["name"])
        keys = [p["key"] for p in operation["parameters"] if "buffer" in p["doors"]]
        assert set(keys) <= set(inspect.signature(function).parameters)
        for parameter in operation["parameters"]:
            if "buffer" in parameter["doors"] and parameter["kind"] == "whole number" and not parameter["required"]:
                assert inspect.signature(function).parameters[parameter["key"]].default == parameter["default"]


def argument_values(operation, parameter):
    """One value of a parameter for the engine and for the function, made from its entry: a
    third of the way along its slider, True, the marked colour, a point near the corner."""
    kind = parameter["kind"]
    low, high = parameter["slider"]
    if kind == "flag":
        return True, True
    if kind == "colour":
        return colour_value(MARKED), MARKED
    if kind == "point":
        return (3.0, 2.0), (3.0, 2.0)
    if kind == "number":
        value = round(low + (high - low) * 0.3, 1) if high > low else parameter["default"]
        return value, value
    value = int(round(low + (high - low) * 0.3)) if high > low else int(parameter["default"])
    return value, value


def ppm(image):
    height, width, _ = image.shape
    return b"P6\n%d %d\n255\n" % (width, height) + image.tobytes()


def read_ppm(data):
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    return np.frombuffer(fields[4], np.uint8).reshape(height, width, 3)


def registry_calls():
    """Every operation in every mode with arguments from its entry: (label, operation, mode,
    engine arguments, function arguments). A mode that reads a parameter only the function
    takes (the speckles' seed) has no engine call to match, and is left out."""
    calls = []
    for operation in scintara.operations():
        modes = [m["number"] for m in operation["modes"]] or [None]
        for mode in modes:
            if any(p["doors"] == ["buffer"] and (p["read_by"] is None or mode in p["read_by"])
                   for p in operation["parameters"]):
                continue
            engine, function = [], {}
            for p in operation["parameters"]:
                if p["kind"] == "mode":
                    engine_value = function_value = mode
                elif p["doors"] == ["engine"]:
                    engine_value, function_value = p["default"], None
                    engine_value = bool(engine_value) if p["kind"] == "flag" else int(engine_value)
                else:
                    engine_value, function_value = argument_values(operation, p)
                if "engine" in p["doors"]:
                    engine += list(engine_value) if p["kind"] == "point" else [engine_value]
                if "buffer" in p["doors"]:
                    function[p["key"]] = function_value
            calls.append((f"{operation['method']} {mode}", operation, engine, function))
    return calls


def statement(method, arguments):
    words = [("true" if a else "false") if isinstance(a, bool) else repr(a) for a in arguments]
    return f"{method}({', '.join(words)})"


@pytest.mark.filterwarnings("ignore:the blur's Amount")  # the table's values run a blur of no direction too
@pytest.mark.parametrize("label, operation, engine, function", registry_calls(),
                         ids=[c[0] for c in registry_calls()])
def test_every_entry_gives_the_same_bytes_through_the_command_line_the_function_and_the_engine(
        label, operation, engine, function, tmp_path):
    image = pattern()
    machine = scintara.Engine(image)
    getattr(machine, operation["method"])(*engine)
    if operation["flag_of"]:
        result = getattr(scintara, operation["flag_of"])(image, **function, **{operation["name"]: True})
    else:
        result = getattr(scintara, operation["name"])(image, **function)
    assert (result == machine.picture).all(), "function and Engine differ"
    fx = os.environ.get("SCINTARA_FX")
    if fx:
        (tmp_path / "in.ppm").write_bytes(ppm(image))
        subprocess.run([fx, "-q", str(tmp_path / "in.ppm"), str(tmp_path / "out.ppm"),
                        statement(operation["method"], engine)], check=True)
        assert (read_ppm((tmp_path / "out.ppm").read_bytes()) == machine.picture).all(), \
            "command line and Engine differ"
