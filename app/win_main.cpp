#include "app/win_main.h"

#include "app/run_application.h"
#include "app/tform1.h"

int WinMain(int& argc, char** argv) {
  return RunApplication(argc, argv, Form1);
}
