#include "inventory/device_search.h"

#include <optional>
#include <string>

#include "inventory/device_interfaces.h"
#include "inventory/device_queries.h"
#include "inventory/device_slots.h"
#include "inventory/search_messages.h"

namespace {

bool IsOpenHandle(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// The search asks the device queries and reacts to each answer: a value goes
// into its cells or line, a failure into its box.
class Search {
 public:
  Search(OperatorView& view, const HidServiceTable& services, const HidLibraryBinding& library)
      : view_(view), table_(view.Table()), queries_(services, library) {}

  void Run() {
    DeviceInterfaceSet set(queries_);
    // No set to walk is the same end as an empty system.
    if (!set.IsOpen()) {
      view_.ShowMessage(NoHidMessage);
      return;
    }
    for (int index = 0; index < MaxDeviceSlots; ++index) {
      const std::optional<InterfaceEntry> entry = set.Next();
      if (!entry) break;
      VisitMember(*entry);
    }
    view_.SetCurrentDeviceText(DeviceZeroText);
    CurrentDevice = 0;
  }

 private:
  // Slot, column and member index always agree: a member that fails leaves a
  // gap that no later member fills.
  void VisitMember(const InterfaceEntry& entry) {
    const int index = static_cast<int>(entry.index);
    const int column = index + 1;
    if (!entry.path) {
      // The status line takes the system's text as it comes, or "error N".
      view_.SetStatusText(queries_.SystemText(entry.failure.code));
      view_.ShowMessage(entry.failure.message);
      return;
    }
    table_.SetCell(column, RowNumber, std::to_string(column));
    table_.SetCell(column, RowPath, *entry.path);

    const Answer<HANDLE> open = queries_.Open(*entry.path);
    const HANDLE handle = open.value.value_or(INVALID_HANDLE_VALUE);
    StoreInSlot(index, handle);
    if (!open.value) {
      view_.ShowMessage(open.failure.message);
      return;
    }

    // Each query runs whatever the others returned; a failure skips only its
    // own writes.
    if (const Answer<HIDD_ATTRIBUTES> attributes = queries_.Attributes(handle);
        Answered(attributes)) {
      table_.SetCell(column, RowVendorId, std::to_string(attributes.value->VendorID));
      table_.SetCell(column, RowProductId, std::to_string(attributes.value->ProductID));
    }
    if (const Answer<std::string> manufacturer = queries_.Manufacturer(handle);
        Answered(manufacturer))
      table_.SetCell(column, RowManufacturer, *manufacturer.value);
    if (const Answer<std::string> product = queries_.Product(handle); Answered(product))
      table_.SetCell(column, RowProduct, *product.value);
    if (const Answer<HIDP_CAPS> caps = queries_.Capabilities(handle); Answered(caps)) {
      table_.SetCell(column, RowInputReportLength,
                     std::to_string(caps.value->InputReportByteLength));
      table_.SetCell(column, RowOutputReportLength,
                     std::to_string(caps.value->OutputReportByteLength));
      table_.SetCell(column, RowFeatureReportLength,
                     std::to_string(caps.value->FeatureReportByteLength));
    }
    if (const Answer<ULONG> buffers = queries_.InputBuffers(handle); Answered(buffers))
      view_.SetStatusText(std::to_string(*buffers.value));
  }

  // True for a value; a failure goes into its box (where the window shows
  // one) and is false.
  template <typename T>
  bool Answered(const Answer<T>& answer) {
    if (answer.value) return true;
    if (answer.failure.windowShowsBox) view_.ShowMessage(answer.failure.message);
    return false;
  }

  // The new open result replaces the slot's handle; an open handle it replaces
  // would otherwise stay open with nothing referring to it.
  void StoreInSlot(int index, HANDLE handle) {
    const HANDLE replaced = DeviceHandles[index];
    DeviceHandles[index] = handle;
    if (IsOpenHandle(replaced) && replaced != handle) queries_.Close(replaced);
  }

  OperatorView& view_;
  DeviceTable& table_;
  const DeviceQueries queries_;
};

}  // namespace

void SearchDevices(OperatorView& view, const HidServiceTable& services,
                   const HidLibraryBinding& library) {
  Search(view, services, library).Run();
}
