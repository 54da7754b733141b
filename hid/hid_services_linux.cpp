// The services table as the real platform fills it. Kept apart from the search
// so that tests of the search's logic link no platform at all.
#include "hid/hid_services.h"

HidServiceTable HidServices = {
    .SetupDiGetClassDevsA = &SetupDiGetClassDevsA,
    .SetupDiEnumDeviceInterfaces = &SetupDiEnumDeviceInterfaces,
    .SetupDiGetDeviceInterfaceDetailA = &SetupDiGetDeviceInterfaceDetailA,
    .SetupDiDestroyDeviceInfoList = &SetupDiDestroyDeviceInfoList,
    .CreateFileA = &CreateFileA,
    .CloseHandle = &CloseHandle,
    .ReadFile = &ReadFile,
    .WriteFile = &WriteFile,
    .GetOverlappedResultEx = &GetOverlappedResultEx,
    .CancelIo = &CancelIo,
    .CreateEventA = &CreateEventA,
    .GetLastError = &GetLastError,
    .FormatMessageA = &FormatMessageA,
    .LocalFree = &LocalFree,
};
