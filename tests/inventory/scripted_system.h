// A scripted system for the search and the commands: a services table and HID
// entry points, all plain functions, answering from a list of devices.
//
// Every call is checked against what the published interface expects (flags,
// record sizes, lengths, handles the script gave out); a deviation is written
// to `faults`, which a test expects to stay empty. Opening, closing and
// destroying are written to the shared journal, so their order against the
// window's changes shows.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hid/hid_services.h"

struct ScriptedDevice {
  std::string path;
  bool sizeStored = true;
  bool pathFails = false;
  DWORD pathError = 0;
  bool opens = true;
  bool attributesAnswer = true;
  USHORT vendorId = 0x046D;
  USHORT productId = 0xC52B;
  std::optional<std::u16string> manufacturer = u"Logitech";  // nullopt: the query fails
  std::optional<std::u16string> product = u"USB Receiver";
  bool preparsedAnswer = true;
  NTSTATUS capsStatus = HIDP_STATUS_SUCCESS;
  USHORT inputLength = 8;
  USHORT outputLength = 0;
  USHORT featureLength = 20;
  std::optional<ULONG> inputBuffers = 64;
  bool acceptsFeature = true;
};

struct SentFeatureReport {
  HANDLE handle;
  ULONG length;
  std::vector<BYTE> bytes;
};

class ScriptedSystem {
 public:
  // Becomes the one active script and puts its HID entry points into
  // HidLibrary; the destructor empties HidLibrary again.
  explicit ScriptedSystem(std::vector<std::string>& journal);
  ~ScriptedSystem();
  ScriptedSystem(const ScriptedSystem&) = delete;
  ScriptedSystem& operator=(const ScriptedSystem&) = delete;

  // Devices named /dev/hidraw0 ... in enumeration order.
  void AddDevices(int count);

  // An open handle of device `index`, as an earlier search would have left it.
  HANDLE OpenEarlier(int index);

  HidServiceTable services;
  std::vector<ScriptedDevice> devices;
  bool noDeviceInformationSet = false;
  std::map<DWORD, std::string> errorTexts;  // what FormatMessageA knows
  DWORD lastError = 0;

  std::vector<std::string> faults;
  std::vector<DWORD> enumeratedIndexes;
  std::map<HANDLE, int> openHandles;  // handle -> device index
  std::set<PHIDP_PREPARSED_DATA> preparsedOut;
  int attributesQueries = 0;
  int formatBuffersOut = 0;
  int destroyed = 0;
  std::vector<SentFeatureReport> sent;

  // Used by the scripted functions.
  static ScriptedSystem& Active();
  void Journal(std::string entry) { journal_.push_back(std::move(entry)); }
  void Fault(const std::string& what) { faults.push_back(what); }
  const ScriptedDevice* DeviceOf(HANDLE handle, const char* call);
  HANDLE NewHandle(int index);
  int serial = 0;

 private:
  std::vector<std::string>& journal_;
};

inline constexpr GUID ScriptedHidGuid = {0x4D1E55B2, 0xF16F, 0x11CF, {1, 2, 3, 4, 5, 6, 7, 8}};
