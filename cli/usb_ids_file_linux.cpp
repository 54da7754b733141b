/*
 * Answers with a fixed path, without checking that the file exists.
 */
#include "cli/usb_ids.h"

std::filesystem::path UsbIdsFile() {
  return "/usr/share/misc/usb.ids";
}
