// Asking the device for an input report, and sending it an output report,
// over its control channel: what hidraw's HIDIOCGINPUT and HIDIOCSOUTPUT do.
#include "platform/hid_class/hid_exports.h"
#include "platform/hid_class/report_ioctl.h"

extern "C" {

// The caller puts the report ID in byte 0; the kernel asks the device for
// that report (a GET_REPORT request, not the next report on the interrupt
// channel, which ReadFile takes) and copies what it sent over the front of
// the buffer, ID byte first, 0 for a device without report IDs.
BOOLEAN WINAPI HidD_GetInputReport(HANDLE HidDeviceObject, PVOID ReportBuffer,
                                   ULONG ReportBufferLength) {
  return TransferReportByIoctl(HidDeviceObject, ReportBuffer, ReportBufferLength,
                               ReportRequest::GetInput);
}

// The kernel passes the buffer on to the device as it is, ID byte first.
BOOLEAN WINAPI HidD_SetOutputReport(HANDLE HidDeviceObject, PVOID ReportBuffer,
                                    ULONG ReportBufferLength) {
  return TransferReportByIoctl(HidDeviceObject, ReportBuffer, ReportBufferLength,
                               ReportRequest::SetOutput);
}

}  // extern "C"
