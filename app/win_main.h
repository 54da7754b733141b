// The program's start-up: initialise the application, create the main window,
// run the event loop. Always returns 0.
#pragma once

int WinMain(int& argc, char** argv);
