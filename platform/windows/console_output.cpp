#include "platform/windows/console_output.h"

#include "platform/win32/win32.h"

void SendUtf8ToConsole() {
  // Fails without a console (output to a pipe, a service): nothing to tell then.
  SetConsoleOutputCP(CP_UTF8);
}
