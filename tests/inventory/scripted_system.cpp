/*
 * Answers device-enumeration, file and HID calls from a test's list of devices, and records each
 * deviation from the expected arguments as a fault. The constructor makes its object the active
 * script and installs the functions; as plain function pointers carry no context, they reach their
 * state through Active(). A search runs from the device set through interface records, which carry
 * a device index, to a path, and opening that path gives a handle mapped to the same index. The
 * HID calls then find their device by handle. Most faults are only noted and the call still
 * answers, so a test has to check the fault list at the end.
 */
#include "tests/inventory/scripted_system.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "hid/hid_library.h"

namespace {

// Set by the constructor and cleared by the destructor, so scripts must not overlap: the later one
// would take over the calls, and destroying either would leave none active.
ScriptedSystem* active = nullptr;

// A mere token that is compared and never dereferenced. It differs from INVALID_HANDLE_VALUE, the
// answer for a failed request.
const HDEVINFO ScriptedSet = reinterpret_cast<HDEVINFO>(0x5E7);
// The path starts here, so this plus the path and its terminator is the buffer size to ask for.
// The record's sizeof would also count its one-character array and any padding.
constexpr std::size_t PathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);

bool SameGuid(const GUID* guid) {
  return guid != nullptr && std::memcmp(guid, &ScriptedHidGuid, sizeof(GUID)) == 0;
}

void CheckSet(HDEVINFO set, const char* call) {
  if (set != ScriptedSet) ScriptedSystem::Active().Fault(std::string(call) + ": not the set");
}

// The member an interface record describes: the enumeration wrote its index
// into the record's reserved field.
const ScriptedDevice* MemberOf(PSP_DEVICE_INTERFACE_DATA data) {
  ScriptedSystem& s = ScriptedSystem::Active();
  // The null test must come first and the range test last, since Reserved is used as an index
  // right after.
  if (data == nullptr || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) ||
      data->Reserved >= s.devices.size()) {
    s.Fault("detail: bad interface record");
    return nullptr;
  }
  return &s.devices[data->Reserved];
}

void WINAPI GetHidGuid(LPGUID guid) {
  *guid = ScriptedHidGuid;
}

HDEVINFO WINAPI GetClassDevs(const GUID* guid, PCSTR enumerator, HWND parent, DWORD flags) {
  ScriptedSystem& s = ScriptedSystem::Active();
  if (!SameGuid(guid) || enumerator != nullptr || parent != nullptr || flags != 0x12)
    s.Fault("class devs: arguments");
  // Failure is INVALID_HANDLE_VALUE and not null, and lastError keeps whatever the test put there.
  return s.noDeviceInformationSet ? INVALID_HANDLE_VALUE : ScriptedSet;
}

BOOL WINAPI EnumInterfaces(HDEVINFO set, PSP_DEVINFO_DATA device, const GUID* guid, DWORD index,
                           PSP_DEVICE_INTERFACE_DATA data) {
  ScriptedSystem& s = ScriptedSystem::Active();
  CheckSet(set, "enum");
  if (device != nullptr || !SameGuid(guid) || data == nullptr ||
      data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
    s.Fault("enum: arguments");
  // Noted before the range check, so the index that ends the enumeration is listed too: with two
  // devices, a search that stops at the first failure leaves 0, 1, 2.
  s.enumeratedIndexes.push_back(index);
  if (index >= s.devices.size()) {
    s.lastError = ERROR_NO_MORE_ITEMS;
    return FALSE;
  }
  data->InterfaceClassGuid = ScriptedHidGuid;
  data->Reserved = index;
  return TRUE;
}

// Serves a two-step exchange: a call without a buffer reports the size needed, and a second call
// with a buffer of exactly that size gets the path.
BOOL WINAPI GetDetail(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data,
                      PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD size, PDWORD required,
                      PSP_DEVINFO_DATA device) {
  ScriptedSystem& s = ScriptedSystem::Active();
  CheckSet(set, "detail");
  if (required == nullptr || device == nullptr || device->cbSize != sizeof(SP_DEVINFO_DATA))
    s.Fault("detail: arguments");
  const ScriptedDevice* member = MemberOf(data);
  if (member == nullptr) return FALSE;
  // For "/dev/hidraw0" this is 4 bytes before the path, 12 characters and a terminator, 17 in all.
  const DWORD needed = static_cast<DWORD>(PathOffset + member->path.size() + 1);
  if (detail == nullptr) {
    if (size != 0) s.Fault("detail: size query with a size");
    // With sizeStored off, the caller's variable keeps its old value although the error is the
    // usual one, so a caller cannot rely on the error alone.
    if (member->sizeStored) *required = needed;
    s.lastError = ERROR_INSUFFICIENT_BUFFER;
    return FALSE;
  }
  // Two different sizes: cbSize is that of the fixed structure, while size is the length of the
  // whole buffer with the path.
  if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) || size != needed)
    s.Fault("detail: buffer");
  // Only reached with a buffer, so this failure strikes after the size query has gone through.
  if (member->pathFails) {
    s.lastError = member->pathError;
    return FALSE;
  }
  std::memcpy(detail->DevicePath, member->path.c_str(), member->path.size() + 1);
  return TRUE;
}

BOOL WINAPI DestroySet(HDEVINFO set) {
  ScriptedSystem& s = ScriptedSystem::Active();
  CheckSet(set, "destroy");
  ++s.destroyed;
  s.Journal("destroy");
  return TRUE;
}

HANDLE WINAPI OpenFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                       DWORD disposition, DWORD flags, HANDLE templateFile) {
  ScriptedSystem& s = ScriptedSystem::Active();
  if (access != (GENERIC_READ | GENERIC_WRITE) || share != (FILE_SHARE_READ | FILE_SHARE_WRITE) ||
      security != nullptr || disposition != OPEN_EXISTING || flags != 0 || templateFile != nullptr)
    s.Fault("open: arguments");
  for (std::size_t i = 0; i < s.devices.size(); ++i) {
    // The first device with an equal path wins, so paths should be unique in the list.
    if (s.devices[i].path != name) continue;
    if (!s.devices[i].opens) {
      s.Journal(std::string("open ") + name + " denied");
      s.lastError = ERROR_ACCESS_DENIED;
      return INVALID_HANDLE_VALUE;
    }
    s.Journal(std::string("open ") + name);
    return s.NewHandle(static_cast<int>(i));
  }
  // A name outside the list is a fault, unlike a denied open, which the test scripted. lastError
  // is left alone here.
  s.Fault(std::string("open: no device ") + name);
  return INVALID_HANDLE_VALUE;
}

BOOL WINAPI CloseFile(HANDLE handle) {
  ScriptedSystem& s = ScriptedSystem::Active();
  const auto found = s.openHandles.find(handle);
  if (found == s.openHandles.end()) {
    s.Fault("close: not an open handle");
    return FALSE;
  }
  // Written before the erase, which invalidates the iterator. Once erased, closing the same handle
  // again is a fault.
  s.Journal("close " + s.devices[found->second].path);
  s.openHandles.erase(found);
  return TRUE;
}

DWORD WINAPI LastError() {
  // Successful calls do not reset the value, so it has meaning only right after a failure.
  return ScriptedSystem::Active().lastError;
}

DWORD WINAPI FormatText(DWORD flags, LPCVOID source, DWORD code, DWORD language, LPSTR buffer,
                        DWORD size, va_list* arguments) {
  ScriptedSystem& s = ScriptedSystem::Active();
  if (flags != 0x1100 || source != nullptr || language != 0x0400 || buffer == nullptr ||
      size != 0 || arguments != nullptr)
    s.Fault("format: arguments");
  const auto text = s.errorTexts.find(code);
  // An unknown code allocates nothing, so the caller has no buffer to free.
  if (text == s.errorTexts.end()) return 0;
  // The buffer argument is really the address of a pointer, which receives this copy. The caller
  // owns it and must return it through FreeText; the length returned leaves out the terminator.
  char* copy = static_cast<char*>(std::malloc(text->second.size() + 1));
  std::memcpy(copy, text->second.c_str(), text->second.size() + 1);
  *reinterpret_cast<LPSTR*>(buffer) = copy;
  ++s.formatBuffersOut;
  return static_cast<DWORD>(text->second.size());
}

HLOCAL WINAPI FreeText(HLOCAL memory) {
  // Counts down for a null pointer as well, so a balance below zero shows a release with no buffer
  // behind it.
  --ScriptedSystem::Active().formatBuffersOut;
  std::free(memory);
  return nullptr;
}

BOOLEAN WINAPI GetAttributes(HANDLE handle, PHIDD_ATTRIBUTES attributes) {
  ScriptedSystem& s = ScriptedSystem::Active();
  // Counted before any check, so failed queries are included.
  ++s.attributesQueries;
  const ScriptedDevice* device = s.DeviceOf(handle, "attributes");
  if (attributes->Size != 10) s.Fault("attributes: Size");
  if (device == nullptr || !device->attributesAnswer) return FALSE;
  // Only the two IDs are filled in; the rest of the record stays as the caller left it.
  attributes->VendorID = device->vendorId;
  attributes->ProductID = device->productId;
  return TRUE;
}

BOOLEAN AnswerString(const std::optional<std::u16string>& text, PVOID buffer, ULONG length,
                     const char* call) {
  ScriptedSystem& s = ScriptedSystem::Active();
  const auto* units = static_cast<const WCHAR*>(buffer);
  // Reads 1000 units whatever the length says, so the caller's buffer must be at least that large.
  // It stops at the first non-zero unit to give one fault per call.
  for (int i = 0; i < 1000; ++i)
    if (units[i] != 0) {
      s.Fault(std::string(call) + ": buffer not zeroed");
      break;
    }
  if (length != 500) s.Fault(std::string(call) + ": length");
  if (!text) return FALSE;
  // Like the class driver: as many units as the length allows, terminated
  // only if there is room.
  const std::size_t room = length / sizeof(WCHAR);
  // The 500 bytes hold 250 units. "USB Receiver" copies 13 units with its terminator, while a text
  // of 250 units or more fills the room and ends without one.
  const std::size_t count = std::min(room, text->size() + 1);
  std::memcpy(buffer, text->c_str(), count * sizeof(WCHAR));
  return TRUE;
}

BOOLEAN WINAPI GetManufacturer(HANDLE handle, PVOID buffer, ULONG length) {
  const ScriptedDevice* device = ScriptedSystem::Active().DeviceOf(handle, "manufacturer");
  // A bad handle has already been noted by DeviceOf, and the short circuit then leaves the buffer
  // untouched.
  return device != nullptr && AnswerString(device->manufacturer, buffer, length, "manufacturer");
}

BOOLEAN WINAPI GetProduct(HANDLE handle, PVOID buffer, ULONG length) {
  const ScriptedDevice* device = ScriptedSystem::Active().DeviceOf(handle, "product");
  return device != nullptr && AnswerString(device->product, buffer, length, "product");
}

BOOLEAN WINAPI GetPreparsed(HANDLE handle, PHIDP_PREPARSED_DATA* preparsed) {
  ScriptedSystem& s = ScriptedSystem::Active();
  const ScriptedDevice* device = s.DeviceOf(handle, "preparsed");
  if (device == nullptr || !device->preparsedAnswer) return FALSE;
  *preparsed = reinterpret_cast<PHIDP_PREPARSED_DATA>(reinterpret_cast<std::uintptr_t>(handle));
  // The data is the handle's own value, so asking twice for one handle still leaves one entry, and
  // a second free would be a fault.
  s.preparsedOut.insert(*preparsed);
  return TRUE;
}

NTSTATUS WINAPI GetCaps(PHIDP_PREPARSED_DATA preparsed, PHIDP_CAPS caps) {
  ScriptedSystem& s = ScriptedSystem::Active();
  if (!s.preparsedOut.contains(preparsed)) {
    s.Fault("caps: preparsed data not given out");
    return HIDP_STATUS_INVALID_PREPARSED_DATA;
  }
  // Turns the value back into the handle, which must still be open: closing the device before
  // asking for its capabilities is a fault.
  const ScriptedDevice* device = s.DeviceOf(reinterpret_cast<HANDLE>(preparsed), "caps");
  if (device == nullptr) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  if (device->capsStatus != HIDP_STATUS_SUCCESS) {
    *caps = HIDP_CAPS{};  // what a failing library may leave behind
    return device->capsStatus;
  }
  caps->InputReportByteLength = device->inputLength;
  caps->OutputReportByteLength = device->outputLength;
  caps->FeatureReportByteLength = device->featureLength;
  return HIDP_STATUS_SUCCESS;
}

BOOLEAN WINAPI FreePreparsed(PHIDP_PREPARSED_DATA preparsed) {
  ScriptedSystem& s = ScriptedSystem::Active();
  if (s.preparsedOut.erase(preparsed) == 0) s.Fault("free preparsed: not given out");
  return TRUE;
}

BOOLEAN WINAPI GetNumInputBuffers(HANDLE handle, PULONG count) {
  const ScriptedDevice* device = ScriptedSystem::Active().DeviceOf(handle, "input buffers");
  if (device == nullptr || !device->inputBuffers) return FALSE;
  *count = *device->inputBuffers;
  return TRUE;
}

// Like the platform: a handle that is no open device fails without a fault.
BOOLEAN WINAPI SetFeature(HANDLE handle, PVOID buffer, ULONG length) {
  ScriptedSystem& s = ScriptedSystem::Active();
  const auto* bytes = static_cast<const BYTE*>(buffer);
  // Recorded before the handle is looked up, so refused sends appear too. The bytes are copied, as
  // the caller may reuse its buffer.
  s.sent.push_back({handle, length, std::vector<BYTE>(bytes, bytes + length)});
  const auto found = s.openHandles.find(handle);
  return found != s.openHandles.end() && s.devices[found->second].acceptsFeature;
}

}  // namespace

// Keeps a reference to the journal, which must therefore outlive the script. The services table is
// a member and goes with it, but HidLibrary is shared by the whole program and has to be emptied
// by the destructor.
ScriptedSystem::ScriptedSystem(std::vector<std::string>& journal) : journal_(journal) {
  active = this;
  services.SetupDiGetClassDevsA = &GetClassDevs;
  services.SetupDiEnumDeviceInterfaces = &EnumInterfaces;
  services.SetupDiGetDeviceInterfaceDetailA = &GetDetail;
  services.SetupDiDestroyDeviceInfoList = &DestroySet;
  services.CreateFileA = &OpenFile;
  services.CloseHandle = &CloseFile;
  services.GetLastError = &LastError;
  services.FormatMessageA = &FormatText;
  services.LocalFree = &FreeText;

  HidLibrary.HidD_GetHidGuid = &GetHidGuid;
  HidLibrary.HidD_GetAttributes = &GetAttributes;
  HidLibrary.HidD_GetNumInputBuffers = &GetNumInputBuffers;
  HidLibrary.HidD_GetPreparsedData = &GetPreparsed;
  HidLibrary.HidP_GetCaps = &GetCaps;
  HidLibrary.HidD_SetFeature = &SetFeature;
  HidLibrary.HidD_GetManufacturerString = &GetManufacturer;
  HidLibrary.HidD_GetProductString = &GetProduct;
  HidLibrary.HidD_FreePreparsedData = &FreePreparsed;
}

ScriptedSystem::~ScriptedSystem() {
  HidLibrary = HidLibraryBinding{};
  active = nullptr;
}

ScriptedSystem& ScriptedSystem::Active() {
  // Needs a living script, as there is no check for null.
  return *active;
}

void ScriptedSystem::AddDevices(int count) {
  for (int i = 0; i < count; ++i) {
    ScriptedDevice device;
    // Numbered by the current list size, so a second call carries on where the first stopped.
    device.path = "/dev/hidraw" + std::to_string(devices.size());
    devices.push_back(device);
  }
}

HANDLE ScriptedSystem::NewHandle(int index) {
  // The serial only grows, from a first handle of 0x10001, so a closed handle's value never
  // returns and late use of it is caught.
  const HANDLE handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x10000 + ++serial));
  openHandles[handle] = index;
  return handle;
}

HANDLE ScriptedSystem::OpenEarlier(int index) {
  // Unlike an open through the services, this leaves no journal entry.
  return NewHandle(index);
}

const ScriptedDevice* ScriptedSystem::DeviceOf(HANDLE handle, const char* call) {
  const auto found = openHandles.find(handle);
  if (found == openHandles.end()) {
    Fault(std::string(call) + ": not an open handle");
    return nullptr;
  }
  // Points into the vector, so adding devices may invalidate it.
  return &devices[found->second];
}
