// What the console needs to know before the program writes to it.
#pragma once

// The program's texts are UTF-8: makes the console show them as such.
void PrepareConsole();
