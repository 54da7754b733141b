/*
 * Starts the program with TForm1 as its main window class; Form1 goes in by reference.
 */
#include "app/win_main.h"

#include "app/main_icon.h"
#include "app/run_application.h"
#include "app/tform1.h"

int WinMain(int& argc, char** argv) {
  return RunApplication(argc, argv, MainIcon(), Form1);
}
