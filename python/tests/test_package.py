"""The package as a Python user meets it: its version, its help, the thread count, the stubs for
mypy."""

import os
import pydoc
import re
import subprocess
import sys

import pytest

import scintara


def test_version_is_the_projects():
    assert re.fullmatch(r"\d+\.\d+\.\d+", scintara.__version__)


def test_help_starts_with_the_functions_and_is_short():
    text = pydoc.render_doc(scintara, renderer=pydoc.plaintext)
    # the keywords every function takes are explained once, in the module docstring, so the
    # help grows by a function and an Engine method per operation and no more
    assert len(text.splitlines()) < 50 * len(scintara.operations())
    description = text.split("DESCRIPTION", 1)[1]
    for name in ("palette(", "colour(", "pixel(", "rotate(", "magnify(", "set_threads("):
        assert description.index(name) < description.index("class Engine"), name
    assert "__int__" not in text, "the mode enums' int methods are no part of the package's help"


def test_mode_enums_are_int_enums_of_the_package():
    import enum
    for family in (scintara.ColourMode, scintara.PaletteMode, scintara.PixelMode):
        assert issubclass(family, enum.IntEnum)
    assert scintara.PaletteMode.INVERT == 11


def test_thread_count_can_be_set_and_restored():
    default = scintara.get_threads()
    try:
        scintara.set_threads(3)
        assert scintara.get_threads() == 3
        scintara.set_threads(0)
        assert scintara.get_threads() == default
        with pytest.raises(ValueError, match="set_threads"):
            scintara.set_threads(-2)
    finally:
        scintara.set_threads(0)


def has_mypy():
    return subprocess.run([sys.executable, "-m", "mypy", "--version"], capture_output=True).returncode == 0


@pytest.mark.skipif(not has_mypy(), reason="mypy is not installed for this interpreter")
def test_mypy_finds_the_stubs_without_mypypath(tmp_path):
    script = tmp_path / "use.py"
    script.write_text("import scintara\n"
                      "threads: int = scintara.get_threads()\n"
                      "wrong: str = scintara.get_threads()\n")
    env = {k: v for k, v in os.environ.items() if k != "MYPYPATH"}
    env["PYTHONPATH"] = os.path.dirname(os.path.dirname(os.path.abspath(scintara.__file__)))  # where it is installed
    run = subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir", str(tmp_path / "cache"),
                          str(script)], capture_output=True, text=True, env=env, cwd=tmp_path)
    assert run.returncode == 1, run.stdout + run.stderr
    assert 'use.py:3: error: Incompatible types in assignment (expression has type "int", variable has type "str")' \
        in run.stdout, run.stdout
    assert "use.py:2" not in run.stdout
