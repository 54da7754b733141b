// The title every message box carries. The program never sets one, so it is
// made from the executable's file name.
#pragma once

#include <QString>

// The file name without its folder and without everything from its first full
// stop on, the first letter in upper case and every later one in lower case:
// "/opt/bin/hidbench" and "HIDBENCH.EXE" both give "Hidbench".
QString ApplicationTitleFromPath(const QString& executablePath);

// The title of the running program.
QString ApplicationTitle();
