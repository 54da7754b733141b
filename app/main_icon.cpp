/*
 * Hands out the XPM array compiled into this source file, so callers need not include it.
 */
#include "app/main_icon.h"

#include "app/resources/mainicon.xpm"

const char* const* MainIcon() {
  return mainicon;
}
