// The services table as Windows fills it: the system's own calls, but for the
// texts of error codes, which come in UTF-8 like every other text of the
// program (FormatMessageUtf8 in FormatMessageA's place), and for
// GetOverlappedResultEx, which Windows 7 lacks (GetOverlappedResultWithin).
#include "hid/hid_services.h"
#include "platform/windows/overlapped_result.h"
#include "platform/windows/system_messages.h"

HidServiceTable HidServices = {
    .SetupDiGetClassDevsA = &SetupDiGetClassDevsA,
    .SetupDiEnumDeviceInterfaces = &SetupDiEnumDeviceInterfaces,
    .SetupDiGetDeviceInterfaceDetailA = &SetupDiGetDeviceInterfaceDetailA,
    .SetupDiDestroyDeviceInfoList = &SetupDiDestroyDeviceInfoList,
    .CreateFileA = &CreateFileA,
    .CloseHandle = &CloseHandle,
    .ReadFile = &ReadFile,
    .WriteFile = &WriteFile,
    .GetOverlappedResultEx = &GetOverlappedResultWithin,
    .CancelIo = &CancelIo,
    .CreateEventA = &CreateEventA,
    .GetLastError = &GetLastError,
    .FormatMessageA = &FormatMessageUtf8,
    .LocalFree = &LocalFree,
};
