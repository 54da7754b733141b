#!/usr/bin/env python3
"""Prints where a form's control sits, for scripts that click it.

    form_control_centre.py FORM.ui CONTROL

prints "X Y": the centre of the control named CONTROL in its window's client
area, from its geometry in the form's Qt Designer file (the file the stored
layout is generated from), so that a click follows the layout when it moves.
"""

import sys
import xml.etree.ElementTree as ET


def centre(ui_path, name):
    for widget in ET.parse(ui_path).getroot().iter("widget"):
        if widget.get("name") != name:
            continue
        for prop in widget.findall("property"):
            if prop.get("name") == "geometry":
                rect = prop.find("rect")
                x, y, width, height = (int(rect.find(k).text)
                                       for k in ("x", "y", "width", "height"))
                return x + width // 2, y + height // 2
        raise SystemExit(f"{ui_path}: {name} has no geometry")
    raise SystemExit(f"{ui_path}: no control named {name}")


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    print(*centre(argv[1], argv[2]))


if __name__ == "__main__":
    main(sys.argv)
