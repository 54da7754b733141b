// A form's stored layout: the form's own settings and its controls' in the
// order the form creates them. Every backend builds its window from it. The
// layout of a program's form is generated at build time from its Qt Designer
// file (tools/form_layout_from_ui.py); the settings carry the class library's
// names and meanings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A colour: an RGB value, or one of the desktop's colours, which each backend
// takes from the desktop it runs on.
struct Color {
  enum class System : std::uint8_t {
    None,                   // the RGB value below
    BtnFace,                // push buttons' face
    Window,                 // the background of text and cells
    WindowText,             // text on it
    GrayText,               // disabled text
    GradientActiveCaption,  // the far end of an active title bar's gradient
  };
  System system = System::None;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Color&) const = default;
};

struct FontLayout {
  std::string name;
  int height = 0;  // pixels at 96 pixels per inch
  bool bold = false;
  Color color;
  int charset = 1;  // DEFAULT_CHARSET; 204 is RUSSIAN_CHARSET
};

enum class ControlKind { Button, StaticText, StringGrid };

enum class TextAlignment { LeftJustify, RightJustify, Center };
enum class BevelKind { None, Tile, Soft, Flat };
enum class BevelCut { None, Lowered, Raised, Space };
enum class StaticBorderStyle { None, Single, Sunken };

// The string grid's options, as bits: those of the class library's that every
// backend honours (the layout generator refuses the others). The lines are
// those after each cell, on its right (Vert) and below it (Horz), for the
// fixed cells and for the others; a range select lets a drag, a Shift+press
// and a Shift+arrow select a range; col sizing lets the user drag a column's
// line in the fixed row.
enum GridOption : unsigned {
  goFixedVertLine = 1u << 0,
  goFixedHorzLine = 1u << 1,
  goVertLine = 1u << 2,
  goHorzLine = 1u << 3,
  goRangeSelect = 1u << 4,
  goColSizing = 1u << 7,
};

struct GridLayout {
  int colCount = 5;
  int rowCount = 5;
  int fixedCols = 1;
  int fixedRows = 1;
  int defaultColWidth = 64;
  int defaultRowHeight = 24;
  std::vector<int> colWidths;   // one per column, or empty for the default
  std::vector<int> rowHeights;  // one per row, or empty for the default
  int gridLineWidth = 1;
  Color fixedColor{Color::System::BtnFace};
  unsigned options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
};

struct ControlLayout {
  ControlKind kind = ControlKind::Button;
  std::string name;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int tabOrder = -1;  // -1: the control never takes the focus
  std::string caption;
  Color color{Color::System::BtnFace};
  FontLayout font;
  // Static texts.
  TextAlignment alignment = TextAlignment::LeftJustify;
  BevelKind bevelKind = BevelKind::None;
  BevelCut bevelInner = BevelCut::Raised;
  BevelCut bevelOuter = BevelCut::Lowered;
  StaticBorderStyle borderStyle = StaticBorderStyle::None;
  // String grids.
  GridLayout grid;
};

struct FormLayout {
  std::string name;
  std::string caption;
  // The outer rectangle on the screen, frame and title bar included.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  Color color{Color::System::BtnFace};
  FontLayout font;
  int pixelsPerInch = 96;
  std::vector<ControlLayout> controls;
};
