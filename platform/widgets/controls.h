// The controls a form's layout creates: push buttons, static texts and string
// grids. Each backend implements them over its own toolkit's controls; the
// program sees only these classes. Texts are UTF-8.
//
// A backend raises an event through the base class (RaiseClick,
// RaiseSelectCell), which runs the handler so that no exception leaves it.
#pragma once

#include <string>

#include "platform/widgets/component.h"
#include "platform/widgets/events.h"

// A rectangle in pixels: its left-top corner and its size.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Bounds&) const = default;
};

// A rectangle of grid cells, both corners included, column first.
struct GridRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const GridRect&) const = default;
};

class Control : public Component {
 public:
  using Component::Component;

  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Visible() const = 0;
  // Where the control lies in its form's client area.
  virtual Bounds BoundsRect() const = 0;
  // Whether the control holds the keyboard focus.
  virtual bool Focused() const = 0;
};

class Button : public Control {
 public:
  using Control::Control;

  NotifyEvent OnClick;

  virtual std::string Caption() const = 0;
  // Presses the button as the user would: does nothing while it is disabled.
  virtual void Click() = 0;

 protected:
  // Runs OnClick with this button as the sender.
  void RaiseClick();
};

class StaticText : public Control {
 public:
  using Control::Control;

  virtual std::string Caption() const = 0;
  // Replaces the whole text.
  virtual void SetCaption(const std::string& text) = 0;
};

// A grid of text cells with fixed (non-scrolling, never current) columns on
// the left and rows at the top, in the manner of the class library's string
// grid.
//
// The user moves the current cell with the left mouse button, the cursor
// keys and the wheel, and with the layout's range-select option (goRangeSelect)
// drags out a range of cells. OnSelectCell is raised before the current cell
// moves, and only by the user:
//  - a left press on a cell (with range select: without Shift), not the
//    second press of a double click, also on the cell that is current;
//  - a key that moves the current cell (arrows, Home, End, Page Up, Page Down;
//    with Shift and range select the far corner of the range stays where it
//    was);
//  - a wheel step, which moves the current cell one row down or up.
// With range select a drag or a Shift+press only stretches the range, and the
// current cell stays; without it every move selects the one current cell.
// Tab leaves the grid; no cell can be edited. With the layout's col-sizing
// option (goColSizing) the user widens or narrows a column by dragging its line in the
// fixed row.
//
// The grid scrolls by whole columns and rows: the first scrollable column and
// row in view always start right after the fixed ones, also at the end of the
// scroll range, where the space after the last column or row stays empty.
//
// On Linux (the Qt backend, which shows the fixed cells as its table view's
// headers) a grid has exactly one fixed column and one fixed row and at least
// one other column and row: for a layout with other counts the form's
// construction throws an Exception. The Win32 backend takes any counts.
class StringGrid : public Control {
 public:
  using Control::Control;

  SelectCellEvent OnSelectCell;

  virtual int ColCount() const = 0;
  virtual int RowCount() const = 0;
  virtual int FixedCols() const = 0;
  virtual int FixedRows() const = 0;

  // A cell's text; empty outside the grid.
  virtual std::string Cell(int col, int row) const = 0;
  // Writes outside the grid are ignored.
  virtual void SetCell(int col, int row, const std::string& text) = 0;

  virtual int ColWidth(int col) const = 0;
  virtual int RowHeight(int row) const = 0;
  virtual int GridLineWidth() const = 0;

  // The current cell and the selected range.
  virtual int Col() const = 0;
  virtual int Row() const = 0;
  virtual GridRect Selection() const = 0;
  // The first scrollable column and row in view.
  virtual int LeftCol() const = 0;
  virtual int TopRow() const = 0;

 protected:
  // Runs OnSelectCell with this grid as the sender; returns CanSelect.
  bool RaiseSelectCell(int col, int row);
};
