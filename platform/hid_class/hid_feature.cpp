// Sending a feature report.
#include "platform/hid_class/hid_exports.h"
#include "platform/hid_class/report_ioctl.h"

extern "C" {

// The kernel passes the buffer on to the device as it is.
BOOLEAN WINAPI HidD_SetFeature(HANDLE HidDeviceObject, PVOID ReportBuffer,
                               ULONG ReportBufferLength) {
  return TransferReportByIoctl(HidDeviceObject, ReportBuffer, ReportBufferLength,
                               ReportRequest::SetFeature);
}

}  // extern "C"
