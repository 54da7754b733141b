// MAINICON, the application's icon (32 x 32, 16 colours), drawn by
// tools/draw_mainicon.py. It is compiled into the program as XPM data, which
// Qt reads without looking for image format plugins.
#pragma once

const char* const* MainIcon();
