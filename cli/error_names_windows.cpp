#include "cli/error_names.h"

namespace {

struct NamedCode {
  DWORD code;
  const char* name;
};

// The codes opening, asking and reading a HID device give, with the
// enumeration's and the loader's.
constexpr NamedCode Names[] = {
    {ERROR_SUCCESS, "ERROR_SUCCESS"},
    {1, "ERROR_INVALID_FUNCTION"},
    {2, "ERROR_FILE_NOT_FOUND"},
    {3, "ERROR_PATH_NOT_FOUND"},
    {5, "ERROR_ACCESS_DENIED"},
    {6, "ERROR_INVALID_HANDLE"},
    {8, "ERROR_NOT_ENOUGH_MEMORY"},
    {22, "ERROR_BAD_COMMAND"},
    {23, "ERROR_CRC"},
    {31, "ERROR_GEN_FAILURE"},
    {32, "ERROR_SHARING_VIOLATION"},
    {50, "ERROR_NOT_SUPPORTED"},
    {87, "ERROR_INVALID_PARAMETER"},
    {121, "ERROR_SEM_TIMEOUT"},
    {122, "ERROR_INSUFFICIENT_BUFFER"},
    {126, "ERROR_MOD_NOT_FOUND"},
    {127, "ERROR_PROC_NOT_FOUND"},
    {258, "WAIT_TIMEOUT"},
    {259, "ERROR_NO_MORE_ITEMS"},
    {995, "ERROR_OPERATION_ABORTED"},
    {996, "ERROR_IO_INCOMPLETE"},
    {997, "ERROR_IO_PENDING"},
    {998, "ERROR_NOACCESS"},
    {1167, "ERROR_DEVICE_NOT_CONNECTED"},
    {1168, "ERROR_NOT_FOUND"},
    {1460, "ERROR_TIMEOUT"},
    {1617, "ERROR_DEVICE_REMOVED"},
    {1784, "ERROR_INVALID_USER_BUFFER"},
    {4319, "ERROR_DEVICE_NOT_AVAILABLE"},
};

}  // namespace

std::string ErrorCodeName(DWORD code) {
  for (const NamedCode& named : Names)
    if (named.code == code) return named.name;
  return "ERROR_" + std::to_string(code);
}

DWORD TimeoutErrorCode() {
  return 258;  // WAIT_TIMEOUT
}

bool MeansNoSuchString(DWORD code) {
  // A device without that string index: the driver refuses the request as
  // invalid, or (Bluetooth LE) as a failure of the device.
  return code == 87 || code == 31;
}

DWORD NoSuchStringCode() {
  return 87;  // ERROR_INVALID_PARAMETER
}
