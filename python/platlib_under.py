"""Prints where this interpreter finds packages under a prefix, relative to it: the first folder
of its path in PREFIX/lib..., else its standard platlib there."""

import os
import sys
import sysconfig

prefix = os.path.abspath(sys.argv[1])
for entry in sys.path:
    folder = os.path.abspath(entry) if entry else ""
    if folder.endswith(("site-packages", "dist-packages")) and folder.startswith(os.path.join(prefix, "lib") + os.sep):
        break
else:
    folder = sysconfig.get_path("platlib", "posix_prefix", vars={"base": prefix, "platbase": prefix})
print(os.path.relpath(folder, prefix))
