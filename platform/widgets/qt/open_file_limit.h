// How many files the program may hold open.
#pragma once

// Raises the soft limit on open files to the hard one. A search holds up to
// eight devices open besides the display connection, the toolkit's own files
// and the libraries it loads; a low soft limit (some sessions start programs
// with 16 or so) would otherwise cost the display connection itself. Does
// nothing where the limit cannot be read or raised.
void RaiseOpenFileLimit();
