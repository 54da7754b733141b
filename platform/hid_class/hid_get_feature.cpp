// Reading a feature report back from the device.
#include "platform/hid_class/hid_exports.h"
#include "platform/hid_class/report_ioctl.h"

extern "C" {

// The caller puts the report ID in byte 0; the kernel asks the device for
// that report and copies what it sent over the front of the buffer, the ID
// byte included. Bytes past what the device sent keep what the caller put
// there.
BOOLEAN WINAPI HidD_GetFeature(HANDLE HidDeviceObject, PVOID ReportBuffer,
                               ULONG ReportBufferLength) {
  return TransferReportByIoctl(HidDeviceObject, ReportBuffer, ReportBufferLength,
                               ReportRequest::GetFeature);
}

}  // extern "C"
