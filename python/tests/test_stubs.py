"""The type stubs beside the module describe what it has: its enums, functions and parameters."""

import ast
import inspect
import os
import re

import scintara


def stub():
    path = os.path.join(os.path.dirname(scintara.__file__), "__init__.pyi")
    with open(path) as f:
        return ast.parse(f.read())


def parameters_of(function, name):
    """The parameter names of a module function: its signature, or for a function of the extension
    the signature line that pybind11 puts first in its docstring."""
    try:
        return list(inspect.signature(function).parameters)
    except ValueError:
        first = function.__doc__.splitlines()[0]
        match = re.match(rf"{name}\((.*)\) -> ", first)
        assert match, first
        return [n for n in re.findall(r"(?:^|, )(\w+): ", match.group(1)) if n != "self"]


def test_stub_enums_are_the_module_enums():
    classes = {node.name: node for node in stub().body if isinstance(node, ast.ClassDef)}
    for name in ("ColourMode", "PaletteMode", "PixelMode"):
        members = {t.targets[0].id: t.value.value for t in classes[name].body if isinstance(t, ast.Assign)}
        assert members == {m.name: m.value for m in getattr(scintara, name)}


def test_stub_functions_match_the_module_and_their_docstrings():
    functions = {node.name: node for node in stub().body if isinstance(node, ast.FunctionDef)}
    public = {n for n in dir(scintara) if not n.startswith("_") and callable(getattr(scintara, n))
              and not isinstance(getattr(scintara, n), type)}
    assert set(functions) == public
    for name, node in functions.items():
        args = [a.arg for a in node.args.args + node.args.kwonlyargs]
        function = getattr(scintara, name)
        assert args == parameters_of(function, name)
        body = function.__doc__.split("Arguments:", 1)[-1]
        for arg in args:
            # a line may explain several: "    order, alpha, out: ..."
            assert re.search(rf"^\s+(\w+, )*{arg}(, \w+)*: ", body, re.M), f"{name} does not explain {arg}"


def test_stub_engine_methods_match_the_module():
    engine = next(node for node in stub().body if isinstance(node, ast.ClassDef) and node.name == "Engine")
    for node in engine.body:
        if isinstance(node, ast.FunctionDef) and node.name.startswith("ASM_"):
            args = [a.arg for a in node.args.args]
            assert args == list(inspect.signature(getattr(scintara.Engine, node.name)).parameters)
            defaults = [ast.literal_eval(d) for d in node.args.defaults]
            signature = inspect.signature(getattr(scintara.Engine, node.name))
            assert defaults == [p.default for p in signature.parameters.values() if p.default is not p.empty]
