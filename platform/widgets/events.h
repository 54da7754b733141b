// The events of the window class library. Each handler gets the component
// that raised the event as its sender. Handlers run on the user-interface
// thread, one at a time; an exception that escapes one is shown with the
// exception display and goes no further (see escaped_exception.h).
#pragma once

#include <functional>

class Component;

using NotifyEvent = std::function<void(Component* Sender)>;

// What happens to a form asked to close; only caNone refuses the close.
enum class CloseAction { caNone, caHide, caFree, caMinimize };
using CloseEvent = std::function<void(Component* Sender, CloseAction& Action)>;

// Raised with the grid coordinates (column first) of the cell about to become
// current; a handler that clears CanSelect keeps the current cell where it is.
using SelectCellEvent = std::function<void(Component* Sender, int ACol, int ARow, bool& CanSelect)>;
