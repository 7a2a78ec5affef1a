"""scintara.operations(): the registry the functions and Engine methods are made from, the same
as the command line's --list --json; and every function runs its engine method's bytes."""

import inspect
import json
import os
import subprocess

import pytest

import scintara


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
