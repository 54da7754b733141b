// Sending a feature report.
#include "platform/hid_class/feature_report_ioctl.h"
#include "platform/hid_class/hid_exports.h"

extern "C" {

// The kernel passes the buffer on to the device as it is.
BOOLEAN WINAPI HidD_SetFeature(HANDLE HidDeviceObject, PVOID ReportBuffer,
                               ULONG ReportBufferLength) {
  return TransferFeatureReport(HidDeviceObject, ReportBuffer, ReportBufferLength,
                               FeatureTransfer::Send);
}

}  // extern "C"
