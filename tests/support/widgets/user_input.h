// What a user does to the window class library's controls, for tests that run
// against every backend: each backend's test support carries these out with
// its toolkit's own input (Qt's synthesised events, Win32 messages sent to the
// control's window), so the control handles them as it handles a person's.
// Each call returns once the control has handled the input.
#pragma once

#include "platform/widgets/controls.h"
#include "platform/widgets/form.h"

namespace user_input {

enum Modifier : unsigned { None = 0, Shift = 1u << 0, Control = 1u << 1 };

enum class Key { Left, Right, Up, Down, Home, End, PageUp, PageDown, Tab, Letter };

// Left button down and up over a cell (grid coordinates), scrolled into view
// first.
void PressCell(StringGrid& grid, int col, int row, unsigned modifiers = None);
// Two presses in quick succession over a cell: a double click.
void DoubleClickCell(StringGrid& grid, int col, int row);
// Left button down over one cell, moved to another, released there.
void DragCells(StringGrid& grid, int fromCol, int fromRow, int toCol, int toRow);
// Left button down on the line to the right of a column, in the fixed row,
// moved by dx pixels (a few at a time, as a hand moves it), released.
void DragColumnLine(StringGrid& grid, int col, int dx);
// A key pressed and released while the grid has the focus (given to it first).
void PressKey(StringGrid& grid, Key key, unsigned modifiers = None);
// Wheel steps over the grid: positive towards the user (down the grid).
void TurnWheel(StringGrid& grid, int steps);

// A left click on the button's centre.
void ClickButton(Button& button);
// The window's close button, as the window manager reports it.
void CloseWindow(Form& form);

// Shows the form and waits until it is on the screen.
void ShowAndWait(Form& form);
// Handles all input waiting.
void ProcessMessages();

}  // namespace user_input
