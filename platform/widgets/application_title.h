// The title every message box carries. The program never sets one, so it is
// made from the executable's file name.
#pragma once

#include <string>

// The file name without its folder and without everything from its first full
// stop on, the first letter in upper case and every later one in lower case:
// "/opt/bin/hidbench" and "C:\HIDBENCH.EXE" both give "Hidbench". Texts are
// UTF-8; letters outside ASCII keep their case.
std::string ApplicationTitleFromPath(const std::string& executablePath);

// The title of the running program (the backend knows the executable's path).
std::string ApplicationTitle();
