# The package scintara: the compiled module _scintara (the effects, the mode enums and Engine)
# under the package's own name, so that help(scintara) shows the functions and Engine, and
# mypy finds the stubs beside it (py.typed).
from ._scintara import *  # noqa: F401,F403
from ._scintara import __doc__, __version__  # noqa: F401


def __getattr__(name):
    # scintara.dask needs dask, so it is imported when first used.
    if name == "dask":
        import importlib
        return importlib.import_module(".dask", __name__)
    raise AttributeError(f"module 'scintara' has no attribute '{name}'")
