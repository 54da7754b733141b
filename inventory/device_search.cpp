#include "inventory/device_search.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "hid/hid_library.h"
#include "inventory/device_slots.h"
#include "inventory/device_string.h"
#include "inventory/search_messages.h"

namespace {

// The attributes record is announced with the size of its first three
// members, as the program always did; the class library accepts it.
constexpr ULONG AttributesSize = 10;

// A string query may fill only the first half of the zeroed buffer, so the
// string always ends inside it.
constexpr std::size_t DeviceStringUnits = 1000;
constexpr ULONG DeviceStringQueryBytes = 500;

constexpr std::size_t DevicePathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using DetailBuffer = std::unique_ptr<SP_DEVICE_INTERFACE_DETAIL_DATA_A, FreeDeleter>;

bool IsOpenHandle(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

class Search {
 public:
  Search(OperatorView& view, const HidServiceTable& services)
      : view_(view), table_(view.Table()), sys_(services), hid_(HidLibrary) {}

  void Run() {
    // Without the class GUID there is nothing to enumerate: the same end as an
    // empty system.
    if (hid_.HidD_GetHidGuid == nullptr) {
      view_.ShowMessage(NoHidMessage);
      return;
    }
    hid_.HidD_GetHidGuid(&guid_);
    interface_.cbSize = sizeof(SP_DEVICE_INTERFACE_DATA);
    device_.cbSize = sizeof(SP_DEVINFO_DATA);

    set_ = sys_.SetupDiGetClassDevsA != nullptr
               ? sys_.SetupDiGetClassDevsA(&guid_, nullptr, nullptr,
                                           DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)
               : INVALID_HANDLE_VALUE;
    if (set_ == INVALID_HANDLE_VALUE) {
      view_.ShowMessage(NoHidMessage);
      return;
    }

    for (int index = 0; index < MaxDeviceSlots; ++index) {
      if (sys_.SetupDiEnumDeviceInterfaces == nullptr ||
          !sys_.SetupDiEnumDeviceInterfaces(set_, nullptr, &guid_, static_cast<DWORD>(index),
                                            &interface_))
        break;
      VisitMember(index);
    }

    view_.SetCurrentDeviceText(DeviceZeroText);
    CurrentDevice = 0;
    if (sys_.SetupDiDestroyDeviceInfoList != nullptr) sys_.SetupDiDestroyDeviceInfoList(set_);
  }

 private:
  // Slot, column and member index always agree: a member that fails leaves a
  // gap that no later member fills.
  void VisitMember(int index) {
    const int column = index + 1;
    const std::optional<std::string> path = QueryPath();
    if (!path) return;
    table_.SetCell(column, RowNumber, std::to_string(column));
    table_.SetCell(column, RowPath, *path);

    const HANDLE handle = sys_.CreateFileA != nullptr
                              ? sys_.CreateFileA(path->c_str(), GENERIC_READ | GENERIC_WRITE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                 OPEN_EXISTING, 0, nullptr)
                              : INVALID_HANDLE_VALUE;
    StoreInSlot(index, handle);
    if (handle == INVALID_HANDLE_VALUE) {
      view_.ShowMessage(OpenMessage);
      return;
    }

    // Each query runs whatever the others returned; a failure skips only its
    // own writes.
    QueryAttributes(handle, column);
    QueryString(hid_.HidD_GetManufacturerString, handle, column, RowManufacturer,
                ManufacturerMessage);
    QueryString(hid_.HidD_GetProductString, handle, column, RowProduct, ProductMessage);
    QueryCapabilities(handle, column);
    QueryInputBuffers(handle);
  }

  std::optional<std::string> QueryPath() {
    if (sys_.SetupDiGetDeviceInterfaceDetailA == nullptr) {
      ReportPathFailure(LastError());
      return std::nullopt;
    }
    // The size query's result says nothing useful: it fails by design when it
    // reports the size.
    DWORD required = 0;
    sys_.SetupDiGetDeviceInterfaceDetailA(set_, &interface_, nullptr, 0, &required, &device_);
    if (required <= DevicePathOffset) {
      ReportPathFailure(LastError());
      return std::nullopt;
    }
    const DWORD allocated = required;
    DetailBuffer detail(static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(std::malloc(allocated)));
    if (!detail) {
      ReportPathFailure(ERROR_NOT_ENOUGH_MEMORY);
      return std::nullopt;
    }
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    if (!sys_.SetupDiGetDeviceInterfaceDetailA(set_, &interface_, detail.get(), allocated,
                                               &required, &device_)) {
      ReportPathFailure(LastError());
      return std::nullopt;
    }
    // Read no further than the buffer, whatever the service left in it.
    return std::string(detail->DevicePath,
                       strnlen(detail->DevicePath, allocated - DevicePathOffset));
  }

  DWORD LastError() const { return sys_.GetLastError != nullptr ? sys_.GetLastError() : 0; }

  void ReportPathFailure(DWORD code) {
    LPSTR text = nullptr;
    const DWORD length =
        sys_.FormatMessageA != nullptr
            ? sys_.FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM,
                                  nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<LPSTR>(&text),
                                  0, nullptr)
            : 0;
    view_.SetStatusText(length != 0 && text != nullptr ? std::string(text)
                                                       : "error " + std::to_string(code));
    if (text != nullptr && sys_.LocalFree != nullptr) sys_.LocalFree(text);
    view_.ShowMessage(PathMessage);
  }

  // The new open result replaces the slot's handle; an open handle it replaces
  // would otherwise stay open with nothing referring to it.
  void StoreInSlot(int index, HANDLE handle) {
    const HANDLE replaced = DeviceHandles[index];
    DeviceHandles[index] = handle;
    if (IsOpenHandle(replaced) && replaced != handle && sys_.CloseHandle != nullptr)
      sys_.CloseHandle(replaced);
  }

  void QueryAttributes(HANDLE handle, int column) {
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = AttributesSize;
    if (hid_.HidD_GetAttributes == nullptr || !hid_.HidD_GetAttributes(handle, &attributes)) {
      view_.ShowMessage(AttributesMessage);
      return;
    }
    table_.SetCell(column, RowVendorId, std::to_string(attributes.VendorID));
    table_.SetCell(column, RowProductId, std::to_string(attributes.ProductID));
  }

  template <typename StringQuery>
  void QueryString(StringQuery query, HANDLE handle, int column, int row, const char* message) {
    units_.fill(0);
    if (query == nullptr || !query(handle, units_.data(), DeviceStringQueryBytes)) {
      view_.ShowMessage(message);
      return;
    }
    table_.SetCell(column, row, DeviceStringToUtf8(units_.data(), units_.size()));
  }

  void QueryCapabilities(HANDLE handle, int column) {
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (hid_.HidD_GetPreparsedData == nullptr || !hid_.HidD_GetPreparsedData(handle, &preparsed)) {
      view_.ShowMessage(CapabilitiesMessage);
      return;
    }
    if (hid_.HidP_GetCaps == nullptr) {
      view_.ShowMessage(CapabilitiesMessage);
    } else {
      HIDP_CAPS caps{};
      // Lengths the library did not vouch for are not shown.
      if (hid_.HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS) {
        table_.SetCell(column, RowInputReportLength, std::to_string(caps.InputReportByteLength));
        table_.SetCell(column, RowOutputReportLength, std::to_string(caps.OutputReportByteLength));
        table_.SetCell(column, RowFeatureReportLength,
                       std::to_string(caps.FeatureReportByteLength));
      }
    }
    if (hid_.HidD_FreePreparsedData != nullptr) hid_.HidD_FreePreparsedData(preparsed);
  }

  void QueryInputBuffers(HANDLE handle) {
    ULONG count = 0;
    if (hid_.HidD_GetNumInputBuffers == nullptr || !hid_.HidD_GetNumInputBuffers(handle, &count)) {
      view_.ShowMessage(InputBuffersMessage);
      return;
    }
    view_.SetStatusText(std::to_string(count));
  }

  OperatorView& view_;
  DeviceTable& table_;
  const HidServiceTable& sys_;
  const HidLibraryBinding& hid_;

  GUID guid_{};
  HDEVINFO set_ = INVALID_HANDLE_VALUE;
  SP_DEVICE_INTERFACE_DATA interface_{};
  SP_DEVINFO_DATA device_{};
  std::array<WCHAR, DeviceStringUnits> units_{};
};

}  // namespace

void SearchDevices(OperatorView& view, const HidServiceTable& services) {
  Search(view, services).Run();
}
