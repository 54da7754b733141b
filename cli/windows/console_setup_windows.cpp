/*
 * Readies the console by handing the work to SendUtf8ToConsole.
 */
#include "cli/console_setup.h"
#include "platform/windows/console_output.h"

void PrepareConsole() {
  SendUtf8ToConsole();
}
