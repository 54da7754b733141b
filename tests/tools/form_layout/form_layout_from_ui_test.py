#!/usr/bin/env python3
"""The layout generator keeps the grid options every backend honours and
stops the build on any other, run on the window's own .ui file with only its
grid's Options changed.

    form_layout_from_ui_test.py SOURCE_DIR
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else "."
GENERATOR = os.path.join(SOURCE_DIR, "tools", "form_layout_from_ui.py")
UI_FILE = os.path.join(SOURCE_DIR, "app", "tform1.ui")
FORM_LAYOUT_H = os.path.join(SOURCE_DIR, "platform", "widgets", "form_layout.h")

HONOURED = ["goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
            "goColSizing"]
# The class library's options that no backend honours.
REFUSED = ["goDrawFocusSelected", "goRowSizing", "goRowMoving", "goColMoving", "goEditing",
           "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"]


def generate(options):
    """Runs the generator on the window's .ui with these grid options; returns
    (exit code, stderr, output text or None)."""
    with open(UI_FILE, encoding="utf-8") as ui:
        text = ui.read()
    changed, count = re.subn(r'(<property name="Options" stdset="0"><string notr="true">)[^<]*',
                             lambda m: m.group(1) + options, text)
    assert count == 1, "the window's .ui has one grid Options property"
    with tempfile.TemporaryDirectory() as folder:
        ui_path = os.path.join(folder, "form.ui")
        out_path = os.path.join(folder, "form_layout.cpp")
        with open(ui_path, "w", encoding="utf-8") as ui:
            ui.write(changed)
        run = subprocess.run([sys.executable, GENERATOR, ui_path, "FormLayoutOf", out_path],
                             capture_output=True, text=True, check=False)
        output = None
        if os.path.exists(out_path):
            with open(out_path, encoding="utf-8") as out:
                output = out.read()
        return run.returncode, run.stderr, output


class GridOptionsTest(unittest.TestCase):
    def test_honoured_options_are_kept_as_bits(self):
        code, stderr, output = generate(" ".join(HONOURED))
        self.assertEqual(code, 0, stderr)
        self.assertIn("c.grid.options = " + " | ".join(HONOURED) + ";", output)
        code, stderr, output = generate("")
        self.assertEqual(code, 0, stderr)
        self.assertIn("c.grid.options = 0;", output)

    def test_an_option_no_backend_honours_stops_the_build(self):
        for option in REFUSED:
            with self.subTest(option=option):
                code, stderr, output = generate(f"goVertLine {option} goHorzLine")
                self.assertEqual(code, 1)
                self.assertIn(f"StringGrid1: grid option {option} is honoured by no backend",
                              stderr)
                self.assertIsNone(output)
        code, stderr, output = generate("goVertLine goSomething")
        self.assertEqual(code, 1)
        self.assertIn("unknown grid option goSomething", stderr)
        self.assertIsNone(output)

    def test_the_honoured_options_are_form_layouts_enumerators(self):
        with open(FORM_LAYOUT_H, encoding="utf-8") as header:
            enumerators = re.findall(r"^\s*(go\w+) = ", header.read(), re.MULTILINE)
        self.assertEqual(enumerators, HONOURED)


if __name__ == "__main__":
    unittest.main()
