"""Builds the package scintara with CMake for pip (see pyproject.toml): the engine without Qt,
the compiled module and its stubs, then the package folder CMake made goes into the wheel."""

import os
import re
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


def version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(Scintara VERSION ([0-9.]+)", f.read()).group(1)


class CMakeBuild(build_ext):
    """Configures and builds python/ in a build tree of its own and copies its package."""

    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        configure = ["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DSCINTARA_WITH_QT=OFF",
                     "-DBUILD_TESTING=OFF", "-DSCINTARA_BUILD_BENCH=OFF", "-DSCINTARA_BUILD_PYTHON=ON",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(6, os.cpu_count() or 1)))
        subprocess.run(["cmake", "--build", build, "-j", jobs, "--target", "scintara_python",
                        "scintara_python_package"], check=True)
        package = os.path.join(build, "python", "site", "scintara")
        target = os.path.join(os.path.abspath(self.build_lib), "scintara")
        os.makedirs(target, exist_ok=True)
        for name in os.listdir(package):
            self.copy_file(os.path.join(package, name), os.path.join(target, name))


setup(version=version(), ext_modules=[Extension("scintara._scintara", sources=[])],
      cmdclass={"build_ext": CMakeBuild}, options={"build": {"build_base": "build-python"}})
