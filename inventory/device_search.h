// The device search behind the search command: finds up to MaxDeviceSlots HID
// device interfaces, opens each into its slot of DeviceHandles and describes
// it in its column of the device table.
//
// Every failure is shown in a box (or, for a path, also in the status line) and
// the search goes on with its next step or device; nothing is retried and
// nothing is cleared, so a cell, slot or line changes only when the step that
// writes it succeeds. At the end the current-device line names device 0 and
// CurrentDevice is 0.
#pragma once

#include "hid/hid_library.h"
#include "hid/hid_services.h"
#include "inventory/operator_view.h"

// Runs one complete search through `services` and the entry points of
// `library`.
void SearchDevices(OperatorView& view, const HidServiceTable& services,
                   const HidLibraryBinding& library);

// The same through the platform's services and the process's class library
// (link hidbench_hid_services_platform).
inline void SearchDevices(OperatorView& view) {
  SearchDevices(view, HidServices, HidLibrary);
}
