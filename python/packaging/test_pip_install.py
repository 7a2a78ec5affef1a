"""pip install . builds the package with the build tools installed (no build isolation) into a
prefix, and Python imports it from there."""

import os
import shutil
import subprocess
import sys

import pytest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def has_pip():
    return subprocess.run([sys.executable, "-m", "pip", "--version"], capture_output=True).returncode == 0


@pytest.mark.skipif(not has_pip(), reason="pip is not installed for this interpreter")
def test_pip_install_into_a_prefix_and_import_from_there(tmp_path):
    # A copy of the sources without build trees, as a user's checkout would be.
    source = tmp_path / "source"
    shutil.copytree(SOURCE, source, ignore=shutil.ignore_patterns("build*", ".git", "*.egg-info", "__pycache__"))
    prefix = tmp_path / "prefix"
    install = subprocess.run([sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-deps",
                              "--no-index", "--prefix", str(prefix), str(source)],
                             capture_output=True, text=True)
    assert install.returncode == 0, install.stdout[-3000:] + install.stderr[-3000:]
    found = [root for root, _, files in os.walk(prefix) if os.path.basename(root) == "scintara"
             and "__init__.py" in files]
    assert len(found) == 1, found
    package = found[0]
    assert {"__init__.pyi", "py.typed"} <= set(os.listdir(package))
    env = dict(os.environ, PYTHONPATH=os.path.dirname(package))
    check = subprocess.run([sys.executable, "-c",
                            "import numpy, scintara; print(scintara.__file__); "
                            "print(scintara.palette(numpy.zeros((2, 3, 3), numpy.uint8), 'invert')[0, 0])"],
                           capture_output=True, text=True, env=env, cwd=tmp_path)
    assert check.returncode == 0, check.stderr
    assert check.stdout.splitlines() == [os.path.join(package, "__init__.py"), "[255 255 255]"]
