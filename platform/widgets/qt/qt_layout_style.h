// A stored layout's colours, fonts and frames as the Qt backend draws them.
//
// The controls' looks are Qt style sheets made from the layout's settings:
// Fusion's own drawing of push buttons, labels and table views, restyled with
// the layout's colours, fonts, the static texts' bevels and borders and the
// grid's lines, so that the window looks as the class library draws it.
#pragma once

#include <QColor>
#include <QString>

#include "platform/widgets/form_layout.h"

// The same colour in style-sheet terms ("rgb(...)" or "palette(...)").
QString StyleSheetColor(const Color& color);

// "bold 13px \"MS Sans Serif\"": the layout's font in style-sheet terms. The
// height is the characters' height in pixels.
QString StyleSheetFont(const FontLayout& font);

// The frame a static text's bevel and border give it.
QString StaticTextFrameStyle(const ControlLayout& control);

// The whole style sheet of each kind of control, and of the form's client area
// (its background).
QString FormStyleSheet(const FormLayout& layout);
QString ButtonStyleSheet(const ControlLayout& control);
QString StaticTextStyleSheet(const ControlLayout& control);
QString StringGridStyleSheet(const ControlLayout& control);
