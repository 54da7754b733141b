#!/usr/bin/env python3
"""Turns a form's Qt Designer file into its stored layout: a C++ source file
that defines a function returning the FormLayout (platform/widgets/form_layout.h).

    form_layout_from_ui.py FORM.ui FUNCTION OUTPUT.cpp

The top-level widget is the form, its child widgets of the classes Button,
StaticText and StringGrid its controls, in the order they appear. Settings
are read from standard properties (geometry, windowTitle, text) and from
dynamic ones named after the class library's (Color, FontName, BevelKind,
ColWidths, ...). A property or a value this script does not know stops the
build, and so does a setting of the class library that no backend honours:
a setting that silently did nothing would look like a setting kept.
"""

import sys
import xml.etree.ElementTree as ET

# Colours by the class library's names: RGB values, or the desktop's own.
RGB_COLORS = {
    "clBlack": (0, 0, 0),
    "clMaroon": (128, 0, 0),
    "clGreen": (0, 128, 0),
    "clOlive": (128, 128, 0),
    "clNavy": (0, 0, 128),
    "clPurple": (128, 0, 128),
    "clTeal": (0, 128, 128),
    "clGray": (128, 128, 128),
    "clSilver": (192, 192, 192),
    "clRed": (255, 0, 0),
    "clLime": (0, 255, 0),
    "clYellow": (255, 255, 0),
    "clBlue": (0, 0, 255),
    "clFuchsia": (255, 0, 255),
    "clAqua": (0, 255, 255),
    "clWhite": (255, 255, 255),
    "clMoneyGreen": (192, 220, 192),
    "clSkyBlue": (166, 202, 240),
    "clCream": (255, 251, 240),
    "clMedGray": (160, 160, 164),
}
SYSTEM_COLORS = {
    "clBtnFace": "BtnFace",
    "clWindow": "Window",
    "clWindowText": "WindowText",
    "clGrayText": "GrayText",
    "clGradientActiveCaption": "GradientActiveCaption",
}
ALIGNMENTS = {"taLeftJustify": "LeftJustify", "taRightJustify": "RightJustify",
              "taCenter": "Center"}
BEVEL_KINDS = {"bkNone": "None", "bkTile": "Tile", "bkSoft": "Soft", "bkFlat": "Flat"}
BEVEL_CUTS = {"bvNone": "None", "bvLowered": "Lowered", "bvRaised": "Raised", "bvSpace": "Space"}
BORDER_STYLES = {"sbsNone": "None", "sbsSingle": "Single", "sbsSunken": "Sunken"}
# The grid options both backends honour (GridOption in form_layout.h), and
# the class library's others, which none does.
GRID_OPTIONS = ["goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine",
                "goRangeSelect", "goColSizing"]
UNHONOURED_GRID_OPTIONS = ["goDrawFocusSelected", "goRowSizing", "goRowMoving", "goColMoving",
                           "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor",
                           "goThumbTracking"]
CONTROL_KINDS = {"Button": "Button", "StaticText": "StaticText", "StringGrid": "StringGrid"}

FONT_PROPERTIES = {"FontName", "FontHeight", "FontStyle", "FontColor", "FontCharset"}
COMMON_PROPERTIES = {"geometry", "TabOrder", "Color"} | FONT_PROPERTIES
KNOWN_PROPERTIES = {
    "Form": {"geometry", "windowTitle", "Color", "PixelsPerInch"} | FONT_PROPERTIES,
    "Button": COMMON_PROPERTIES | {"text"},
    "StaticText": COMMON_PROPERTIES | {"text", "Alignment", "BevelKind", "BevelInner",
                                       "BevelOuter", "BorderStyle"},
    "StringGrid": COMMON_PROPERTIES | {"ColCount", "RowCount", "FixedCols", "FixedRows",
                                       "DefaultColWidth", "DefaultRowHeight", "ColWidths",
                                       "RowHeights", "GridLineWidth", "FixedColor", "Options"},
}


class LayoutError(Exception):
    pass


def cpp_string(text):
    # The generated file is UTF-8, as the compilers' execution character set.
    out = []
    for ch in text:
        if ch in ('"', "\\"):
            out.append("\\" + ch)
        elif ord(ch) < 0x20 or ord(ch) == 0x7F:
            out.append("\\x%02X\"\"" % ord(ch))
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def read_properties(widget, what):
    props = {}
    for prop in widget.findall("property"):
        name = prop.get("name")
        if name not in KNOWN_PROPERTIES[what]:
            raise LayoutError(f"{widget.get('name')}: unknown property {name}")
        value = list(prop)[0]
        if value.tag == "rect":
            props[name] = tuple(int(value.find(k).text) for k in ("x", "y", "width", "height"))
        elif value.tag == "number":
            props[name] = int(value.text)
        elif value.tag == "string":
            props[name] = value.text or ""
        else:
            raise LayoutError(f"{widget.get('name')}: property {name} of type {value.tag}")
    return props


def color(name, where):
    if name in RGB_COLORS:
        r, g, b = RGB_COLORS[name]
        return f"Color{{Color::System::None, {r}, {g}, {b}}}"
    if name in SYSTEM_COLORS:
        return f"Color{{Color::System::{SYSTEM_COLORS[name]}}}"
    raise LayoutError(f"{where}: unknown colour {name}")


def enum_value(table, name, enum, where):
    if name not in table:
        raise LayoutError(f"{where}: unknown {enum} value {name}")
    return f"{enum}::{table[name]}"


def font_lines(target, props, where):
    lines = []
    if "FontName" in props:
        lines.append(f"{target}.name = {cpp_string(props['FontName'])};")
    if "FontHeight" in props:
        lines.append(f"{target}.height = {props['FontHeight']};")
    if "FontStyle" in props:
        styles = props["FontStyle"].split()
        if any(style != "fsBold" for style in styles):
            raise LayoutError(f"{where}: unsupported font style {props['FontStyle']}")
        lines.append(f"{target}.bold = {'true' if styles else 'false'};")
    if "FontColor" in props:
        lines.append(f"{target}.color = {color(props['FontColor'], where)};")
    if "FontCharset" in props:
        lines.append(f"{target}.charset = {props['FontCharset']};")
    return lines


def int_list(text, where):
    try:
        return [int(v) for v in text.split()]
    except ValueError:
        raise LayoutError(f"{where}: not a list of numbers: {text}")


def control_lines(widget, kind):
    name = widget.get("name")
    props = read_properties(widget, kind)
    lines = ["{", "  ControlLayout c;", f"  c.kind = ControlKind::{CONTROL_KINDS[kind]};",
             f"  c.name = {cpp_string(name)};"]
    if "geometry" not in props:
        raise LayoutError(f"{name}: no geometry")
    left, top, width, height = props["geometry"]
    lines += [f"  c.left = {left};", f"  c.top = {top};", f"  c.width = {width};",
              f"  c.height = {height};"]
    if "TabOrder" in props:
        lines.append(f"  c.tabOrder = {props['TabOrder']};")
    if "text" in props:
        lines.append(f"  c.caption = {cpp_string(props['text'])};")
    if kind == "StringGrid":
        lines.append("  c.color = Color{Color::System::Window};")
    if "Color" in props:
        lines.append(f"  c.color = {color(props['Color'], name)};")
    # A control without font settings of its own takes the form's font.
    lines.append("  c.font = layout.font;")
    lines += ["  " + line for line in font_lines("c.font", props, name)]
    if "Alignment" in props:
        lines.append(f"  c.alignment = {enum_value(ALIGNMENTS, props['Alignment'], 'TextAlignment', name)};")
    if "BevelKind" in props:
        lines.append(f"  c.bevelKind = {enum_value(BEVEL_KINDS, props['BevelKind'], 'BevelKind', name)};")
    if "BevelInner" in props:
        lines.append(f"  c.bevelInner = {enum_value(BEVEL_CUTS, props['BevelInner'], 'BevelCut', name)};")
    if "BevelOuter" in props:
        lines.append(f"  c.bevelOuter = {enum_value(BEVEL_CUTS, props['BevelOuter'], 'BevelCut', name)};")
    if "BorderStyle" in props:
        lines.append(f"  c.borderStyle = {enum_value(BORDER_STYLES, props['BorderStyle'], 'StaticBorderStyle', name)};")
    for key, field in (("ColCount", "colCount"), ("RowCount", "rowCount"),
                       ("FixedCols", "fixedCols"), ("FixedRows", "fixedRows"),
                       ("DefaultColWidth", "defaultColWidth"),
                       ("DefaultRowHeight", "defaultRowHeight"),
                       ("GridLineWidth", "gridLineWidth")):
        if key in props:
            lines.append(f"  c.grid.{field} = {props[key]};")
    for key, field, count in (("ColWidths", "colWidths", "ColCount"),
                              ("RowHeights", "rowHeights", "RowCount")):
        if key in props:
            values = int_list(props[key], name)
            if count in props and len(values) != props[count]:
                raise LayoutError(f"{name}: {key} gives {len(values)} sizes for {props[count]}")
            lines.append(f"  c.grid.{field} = {{{', '.join(map(str, values))}}};")
    if "FixedColor" in props:
        lines.append(f"  c.grid.fixedColor = {color(props['FixedColor'], name)};")
    if "Options" in props:
        bits = []
        for option in props["Options"].split():
            if option in UNHONOURED_GRID_OPTIONS:
                raise LayoutError(f"{name}: grid option {option} is honoured by no backend")
            if option not in GRID_OPTIONS:
                raise LayoutError(f"{name}: unknown grid option {option}")
            bits.append(option)
        lines.append(f"  c.grid.options = {' | '.join(bits) if bits else '0'};")
    lines += ["  layout.controls.push_back(std::move(c));", "}"]
    return lines


def generate(ui_path, function):
    root = ET.parse(ui_path).getroot()
    form = root.find("widget")
    if form is None:
        raise LayoutError("no top-level widget")
    props = read_properties(form, "Form")
    body = [f"layout.name = {cpp_string(form.get('name'))};"]
    if "windowTitle" in props:
        body.append(f"layout.caption = {cpp_string(props['windowTitle'])};")
    if "geometry" in props:
        left, top, width, height = props["geometry"]
        body += [f"layout.left = {left};", f"layout.top = {top};", f"layout.width = {width};",
                 f"layout.height = {height};"]
    if "Color" in props:
        body.append(f"layout.color = {color(props['Color'], form.get('name'))};")
    if "PixelsPerInch" in props:
        body.append(f"layout.pixelsPerInch = {props['PixelsPerInch']};")
    body += font_lines("layout.font", props, form.get("name"))
    for widget in form.iter("widget"):
        if widget is form:
            continue
        kind = widget.get("class")
        if kind not in CONTROL_KINDS:
            raise LayoutError(f"{widget.get('name')}: class {kind} is not a control")
        body += control_lines(widget, kind)
    indented = "\n".join("    " + line for line in body)
    return f"""// Generated from {ui_path.split('/')[-1]} by form_layout_from_ui.py: edit the .ui file.
#include <utility>

#include "platform/widgets/form_layout.h"

const FormLayout& {function}() {{
  static const FormLayout stored = [] {{
    FormLayout layout;
{indented}
    return layout;
  }}();
  return stored;
}}
"""


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        text = generate(argv[1], argv[2])
    except (LayoutError, ET.ParseError) as error:
        print(f"{argv[1]}: {error}", file=sys.stderr)
        return 1
    with open(argv[3], "w", encoding="utf-8") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
