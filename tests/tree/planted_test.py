#!/usr/bin/env python3
"""scripts/check-layering on a copy of the tree with one wrong arrow planted at a time: each must fail
with the reason named, and the untouched copy must pass."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "scripts" / "check-layering"

# (what is planted, file, text written or (old, new) replaced in it, the reason expected in the output)
CASES = [
    ("an include up the layers", "src/core/planted.cpp", '#include "framework/app_handle.h"\n',
     "src/core may not include framework/app_handle.h"),
    ("an include sideways in a row", "src/api/planted.cpp", '#include "auth/account.h"\n',
     "src/api may not include auth/account.h"),
    ("a backend header in portable code", "src/geometry/planted.h", '#include "system/linux/x11_handles.h"\n',
     "src/geometry may not include system/linux/x11_handles.h"),
    ("a fake in engine code", "src/listener/planted.cpp", '#include "system/fake/fake_click_source.h"\n',
     "src/listener may not include system/fake/fake_click_source.h"),
    ("a header of no known package", "src/core/planted.cpp", "#include <wayland-client.h>\n",
     "<wayland-client.h> is of no known package"),
    ("a toolkit header its folder does not list", "src/framework/planted.cpp", "#include <gtk/gtk.h>\n",
     "src/framework includes <gtk/gtk.h> but its CMakeLists.txt lists none of"),
    ("a sideways link in a row", "src/api/CMakeLists.txt", ("DEPS tarnwick_core", "DEPS tarnwick_auth tarnwick_core"),
     "src/api may not use src/auth"),
    ("a link up the layers", "src/system/CMakeLists.txt", ("DEPS tarnwick_core", "DEPS tarnwick_core tarnwick_framework"),
     "src/system may not use src/framework"),
    ("a link from one plugin to another", "src/framework/plugins/deep_link/CMakeLists.txt",
     ("DEPS tarnwick_framework", "DEPS tarnwick_framework tarnwick_framework_single_instance"),
     "may not use src/framework/plugins/single_instance (a sibling"),
    ("a fake in the program", "src/app/CMakeLists.txt", ("DEPS tarnwick_core", "DEPS tarnwick_system_fake tarnwick_core"),
     "src/app may not use the fake src/system/fake"),
    ("a backend in portable code", "src/geometry/CMakeLists.txt",
     ("DEPS tarnwick_core", "DEPS tarnwick_system_linux tarnwick_core"), "src/geometry may not use the backend"),
    ("an operating-system package in portable code", "src/geometry/CMakeLists.txt",
     ("DEPS tarnwick_core", "DEPS PkgConfig::X11LIBS tarnwick_core"), "src/geometry lists x11"),
]


def copy_tree(target):
    for folder in ("src", "config", "tools", "cmake", "scripts"):
        source = ROOT / folder
        if source.exists():
            shutil.copytree(source, target / folder, ignore=shutil.ignore_patterns("node_modules", "dist", "*.png"))


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), "--root", str(root)], capture_output=True, text=True)


class PlantedArrows(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.clean = pathlib.Path(cls.scratch.name) / "clean"
        copy_tree(cls.clean)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_the_untouched_copy_passes(self):
        result = run_check(self.clean)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_planted_arrow_fails_with_its_reason(self):
        for number, (what, file, change, reason) in enumerate(CASES):
            with self.subTest(what):
                root = pathlib.Path(self.scratch.name) / f"case{number}"
                shutil.copytree(self.clean, root)
                path = root / file
                if isinstance(change, tuple):
                    text = path.read_text()
                    self.assertIn(change[0], text, f"{file} no longer holds {change[0]!r}: update the case")
                    path.write_text(text.replace(change[0], change[1], 1))
                else:
                    path.write_text(change)
                result = run_check(root)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(reason, result.stdout)
                shutil.rmtree(root)


if __name__ == "__main__":
    unittest.main(verbosity=2)
