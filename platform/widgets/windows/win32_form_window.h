// The form on Win32: a top-level window of our own class with the layout's
// caption, outer rectangle and background colour, the application's icon
// (the executable's MAINICON resource), and its controls as child windows,
// created in their tab order.
//
// The window's contents scroll when its client area is smaller than the
// controls need. Its close button, the system menu, Alt+F4 and the end of the
// user's session all ask the form (Form::CloseRequested) before it closes.
#pragma once

// The window class of every form, by which a form's window can be found.
inline constexpr wchar_t FormWindowClassName[] = L"HidbenchForm";
