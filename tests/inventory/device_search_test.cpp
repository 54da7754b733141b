// The search against a scripted system: what it writes, in which order, what
// it shows, and which handles it leaves open.
#include "inventory/device_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "hid/hid_library.h"
#include "inventory/device_slots.h"
#include "tests/inventory/scripted_system_test.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Box and line texts are compared byte for byte, leading and trailing spaces included, so a change
// to the wording the search shows has to be made here too.
constexpr const char* NoHidBox = " нету здесь никакого HID !!! давай, до свидания !!! ";
constexpr const char* PathBox = "Не удалось получить путь к устройству...";
constexpr const char* OpenBox = "не удалось открыть устройство";
constexpr const char* AttributesBox = "Не удалось получить атрибуты устройства";
constexpr const char* ManufacturerBox = "не удалось получить информацию о производителе устройства";
constexpr const char* ProductBox = "не удалось получить информацию о продукте устройства";
constexpr const char* CapabilitiesBox = "не удалось получить Capabilities";
constexpr const char* InputBuffersBox = "не удалось получить количество буферов устройства";
// Two spaces stand before the number, which is the same 0 that a completed search leaves in
// CurrentDevice.
constexpr const char* DeviceZeroLine = "Работаем с устройством №  0";

// Fixture for the search tests: a test scripts sys, calls Search() and compares the journal, the
// table, the boxes and the handle slots. The leak checks sit in TearDown, so they also cover tests
// that look at something else entirely.
class DeviceSearchTest : public ScriptedSystemTest {
 protected:
  // The base teardown runs first, then the two leak checks read sys, which lives as long as the
  // fixture. A test that leaves preparsed data out on purpose must empty sys.preparsedOut itself,
  // or it fails here.
  void TearDown() override {
    ScriptedSystemTest::TearDown();
    EXPECT_EQ(sys.formatBuffersOut, 0) << "system texts not given back";
    EXPECT_THAT(sys.preparsedOut, IsEmpty()) << "preparsed data not freed";
  }

  // Earlier texts in every cell a search may write, and in both lines.
  void FillWithEarlierTexts() {
    // Slot n is shown in column n + 1, so slots 0 to 7 use columns 1 to 8. Column 9 is filled as
    // well, one past the last slot.
    for (int col = 1; col <= 9; ++col)
      for (int row = 0; row <= 8; ++row) view.table.SetCell(col, row, "old");
    view.SetStatusText("old status");
    view.SetCurrentDeviceText("old line");
  }

  // Runs one search with a fresh journal, so entries from FillWithEarlierTexts or from a previous
  // search don't mix with the ones under test. view.boxes is not emptied and keeps growing over
  // several searches.
  void Search() {
    journal.clear();
    SearchDevices(view, sys.services, HidLibrary);
  }

  // Rows 0 to 8 of one column, so an index into the result is the row number: 0 the device number,
  // 1 the path, 2 and 3 the IDs, 4 to 6 the report lengths, 7 and 8 the strings.
  std::vector<std::string> Column(int col) const {
    std::vector<std::string> cells;
    for (int row = 0; row <= 8; ++row) cells.push_back(view.table.Cell(col, row));
    return cells;
  }
};

// Pins the whole sequence, which is not the row order: the strings in rows 7 and 8 are written
// before the lengths in rows 4 to 6. The input buffer count goes to the status line, and the set
// is destroyed last, after the current-device line.
TEST_F(DeviceSearchTest, OneDeviceIsDescribedInTheFixedOrder) {
  sys.AddDevices(1);
  sys.devices[0].vendorId = 1133;
  // The largest 16-bit value: read as signed it would show as -1. Further down, 0 must still be
  // written as a digit, and 256 does not fit in one byte.
  sys.devices[0].productId = 65535;
  sys.devices[0].inputLength = 8;
  sys.devices[0].outputLength = 0;
  sys.devices[0].featureLength = 256;
  sys.devices[0].inputBuffers = 32;
  // Starts away from 0, so that the 0 expected afterwards can only come from the search.
  CurrentDevice = 3;

  Search();

  EXPECT_THAT(journal, ElementsAre("cell 1 0 = 1", "cell 1 1 = /dev/hidraw0", "open /dev/hidraw0",
                                   "cell 1 2 = 1133", "cell 1 3 = 65535", "cell 1 7 = Logitech",
                                   "cell 1 8 = USB Receiver", "cell 1 4 = 8", "cell 1 5 = 0",
                                   "cell 1 6 = 256", "status = 32",
                                   "current = " + std::string(DeviceZeroLine), "destroy"));
  EXPECT_EQ(CurrentDevice, 0);
  EXPECT_EQ(sys.openHandles.count(DeviceHandles[0]), 1u);
  // Index 1 is asked for although there is one device: the refusal of that index is what ends the
  // enumeration.
  EXPECT_THAT(sys.enumeratedIndexes, ElementsAre(0, 1));
}

// With no interface the search still runs to its end: it selects device 0 and destroys the set. No
// box appears, and the status line stays as it was because no buffer count was read.
TEST_F(DeviceSearchTest, ZeroInterfacesChangeOnlyTheLineAndTheCurrentDevice) {
  FillWithEarlierTexts();
  CurrentDevice = 5;

  Search();

  EXPECT_THAT(journal, ElementsAre("current = " + std::string(DeviceZeroLine), "destroy"));
  EXPECT_EQ(CurrentDevice, 0);
  EXPECT_EQ(view.status, "old status");
}

TEST_F(DeviceSearchTest, NineInterfacesVisitOnlyTheFirstEight) {
  sys.AddDevices(9);

  Search();

  // Index 8 is never requested, so here the loop stops at the slot limit and not at a refused
  // index. The ninth device is dropped without a message.
  EXPECT_THAT(sys.enumeratedIndexes, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7));
  EXPECT_THAT(view.boxes, IsEmpty());
  for (int slot = 0; slot < MaxDeviceSlots; ++slot) {
    EXPECT_EQ(view.table.Cell(slot + 1, 1), "/dev/hidraw" + std::to_string(slot));
    // openHandles maps an open handle to the index of its device, so this proves that slot n holds
    // device n and not merely some open handle.
    EXPECT_EQ(sys.openHandles.at(DeviceHandles[slot]), slot);
  }
  EXPECT_EQ(view.table.Cell(9, 1), "");
}

// Ways a search ends at once, before it has a device-information set: no
// cell, slot or line changes and there is no set to destroy.
struct EarlyEnd {
  const char* name;
  std::function<void(ScriptedSystem&)> arrange;
};
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside the
// struct. Without it a failure would print the parameter as raw bytes.
void PrintTo(const EarlyEnd& c, std::ostream* os) {
  *os << c.name;
}

class SearchEndsEarlyTest : public DeviceSearchTest,
                            public testing::WithParamInterface<EarlyEnd> {};

// Two devices are present, so a search that went on by mistake would write cells and open handles.
// The single journal entry also rules out a "destroy".
TEST_P(SearchEndsEarlyTest, ShowsItsBoxAndChangesNothing) {
  sys.AddDevices(2);
  FillWithEarlierTexts();
  CurrentDevice = 3;
  GetParam().arrange(sys);

  Search();

  EXPECT_THAT(journal, ElementsAre("box = " + std::string(NoHidBox)));
  EXPECT_EQ(CurrentDevice, 3);
  EXPECT_EQ(sys.destroyed, 0);
  EXPECT_THAT(DeviceHandles, testing::Each(nullptr));
}

// The last argument turns the case name into the test's suffix. GoogleTest needs these to be
// unique and made of letters, digits and underscores, so a new case can't have spaces in its name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchEndsEarlyTest,
    testing::Values(EarlyEnd{"NoDeviceInformationSet",
                             [](ScriptedSystem& s) { s.noDeviceInformationSet = true; }},
                    EarlyEnd{"NoGetHidGuid",
                             [](ScriptedSystem&) { HidLibrary.HidD_GetHidGuid = nullptr; }},
                    EarlyEnd{"NoGetClassDevs",
                             [](ScriptedSystem& s) { s.services.SetupDiGetClassDevsA = nullptr; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A device whose path can't be read is skipped but keeps its place: index 3 leaves column 4 and
// slot 3 alone, and index 4 still goes to column 5 and slot 4. Later devices do not move up.
TEST_F(DeviceSearchTest, FailedPathLeavesAGapAndShowsTheSystemText) {
  sys.AddDevices(5);
  sys.devices[3].pathFails = true;
  sys.devices[3].pathError = EACCES;
  sys.errorTexts[EACCES] = "Permission denied";
  FillWithEarlierTexts();
  // Gives slot 3 an open handle from before the search. As the search never gets to opening that
  // device, the handle must survive, both in its slot and open.
  const HANDLE earlier = sys.OpenEarlier(3);
  DeviceHandles[3] = earlier;

  Search();

  EXPECT_THAT(Column(4), testing::Each("old"));
  EXPECT_EQ(DeviceHandles[3], earlier);
  EXPECT_TRUE(sys.openHandles.contains(earlier));
  EXPECT_EQ(view.table.Cell(5, 1), "/dev/hidraw4");
  EXPECT_EQ(sys.openHandles.at(DeviceHandles[4]), 4);
  EXPECT_THAT(view.boxes, ElementsAre(PathBox));
  // The text comes first, then the box, and member 4 follows.
  const auto text = std::find(journal.begin(), journal.end(), "status = Permission denied");
  // Has to be an ASSERT: the next two lines dereference positions after text, which would be
  // undefined if the entry was not found.
  ASSERT_NE(text, journal.end());
  EXPECT_EQ(*(text + 1), "box = " + std::string(PathBox));
  EXPECT_EQ(*(text + 2), "cell 5 0 = 5");
}

// A failed path query, a size query that stores no size, or no detail service
// at all: the status line gets the system's text, or "error N" when it has
// none, then the path box; the column keeps what it held.
struct PathFailure {
  const char* name;
  std::function<void(ScriptedSystem&)> arrange;
  // The text alone; the test puts the journal's "status = " in front of it.
  std::string status;
};
void PrintTo(const PathFailure& c, std::ostream* os) {
  *os << c.name;
}

class PathFailureTest : public DeviceSearchTest, public testing::WithParamInterface<PathFailure> {};

// The journal has no cell and no open entry, so even the device number in row 0 is not written
// until the path is known. The search still finishes with the current-device line and the destroy.
TEST_P(PathFailureTest, ReportsTheTextThenTheBox) {
  sys.AddDevices(1);
  // Registered for every case, including those that expect a bare number, so "error 5" shows that
  // the text existed but could not be fetched.
  sys.errorTexts[EIO] = "Input/output error";
  FillWithEarlierTexts();
  // Must come after AddDevices, because the cases index sys.devices[0].
  GetParam().arrange(sys);

  Search();

  EXPECT_THAT(journal, ElementsAre("status = " + std::string(GetParam().status),
                                   "box = " + std::string(PathBox),
                                   "current = " + std::string(DeviceZeroLine), "destroy"));
  EXPECT_EQ(DeviceHandles[0], nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathFailureTest,
    testing::Values(PathFailure{"SystemText",
                                [](ScriptedSystem& s) {
                                  s.devices[0].pathFails = true;
                                  s.devices[0].pathError = EIO;
                                },
                                "Input/output error"},
                    PathFailure{"NoSystemText",
                                [](ScriptedSystem& s) {
                                  s.devices[0].pathFails = true;
                                  // No text is registered for this code, so the number itself is
                                  // shown.
                                  s.devices[0].pathError = 7777;
                                },
                                "error 7777"},
                    PathFailure{"NoFormatService",
                                [](ScriptedSystem& s) {
                                  s.devices[0].pathFails = true;
                                  s.devices[0].pathError = EIO;
                                  // EIO is 5 on Linux and has a text here, but with no service to
                                  // format it the search falls back to "error 5".
                                  s.services.FormatMessageA = nullptr;
                                },
                                "error 5"},
                    PathFailure{"SizeNotStored",
                                [](ScriptedSystem& s) { s.devices[0].sizeStored = false; },
                                // the size query's own error
                                "error " + std::to_string(ERROR_INSUFFICIENT_BUFFER)},
                    PathFailure{"NoDetailService",
                                [](ScriptedSystem& s) {
                                  s.services.SetupDiGetDeviceInterfaceDetailA = nullptr;
                                  // With no detail service there is no call that could set an
                                  // error, so the report uses the last error already present. It
                                  // is set here to make that predictable.
                                  s.lastError = EIO;
                                },
                                "Input/output error"}),
    [](const auto& info) { return std::string(info.param.name); });

// Number and path are written before the open, so they change even when it is denied, while rows 2
// to 8 keep their old text. The failed handle is stored, which tells this slot apart from a null
// one.
TEST_F(DeviceSearchTest, DeniedOpenWritesNumberAndPathAndShowsOneBox) {
  sys.AddDevices(2);
  sys.devices[0].opens = false;
  FillWithEarlierTexts();

  Search();

  EXPECT_THAT(Column(1),
              ElementsAre("1", "/dev/hidraw0", "old", "old", "old", "old", "old", "old", "old"));
  EXPECT_EQ(DeviceHandles[0], INVALID_HANDLE_VALUE);
  EXPECT_THAT(view.boxes, ElementsAre(OpenBox));
  EXPECT_EQ(sys.attributesQueries, 1) << "only the second device is queried";
  // 1133 is the scripted device's default vendor ID: the denial of the first device does not stop
  // the second.
  EXPECT_EQ(view.table.Cell(2, 2), "1133");
}

// A missing open entry point gives the same result as a refusal: INVALID_HANDLE_VALUE in the slot
// and the same box.
TEST_F(DeviceSearchTest, NoOpenServiceCountsAsADeniedOpen) {
  sys.AddDevices(1);
  sys.services.CreateFileA = nullptr;

  Search();

  EXPECT_EQ(DeviceHandles[0], INVALID_HANDLE_VALUE);
  EXPECT_THAT(view.boxes, ElementsAre(OpenBox));
}

// One of the five queries fails (or its entry point is missing): only its own
// writes are skipped, its box is shown, and the other queries still run.
struct QueryFailure {
  const char* name;
  std::function<void(ScriptedSystem&)> arrange;
  const char* box;  // nullptr: none
  // Rows of column 1 that must still read "old" afterwards.
  std::vector<int> keptRows;
  // True for the input buffer query alone, since its answer goes to the status line and not to a
  // cell.
  bool statusKept;
};
void PrintTo(const QueryFailure& c, std::ostream* os) {
  *os << c.name;
}

class QueryFailureTest : public DeviceSearchTest,
                         public testing::WithParamInterface<QueryFailure> {};

// Starts from the column of a device that answers everything, then puts "old" back in the rows the
// failed query owns. For Attributes, {2, 3} turns "1133" and "50475" into "old" and leaves the
// other seven rows as answered.
TEST_P(QueryFailureTest, SkipsOnlyItsOwnWrites) {
  sys.AddDevices(1);
  FillWithEarlierTexts();
  GetParam().arrange(sys);

  Search();

  // Listed by row, not in the order of writing; the values are the scripted device's defaults, as
  // is the 64 expected in the status line.
  const std::vector<std::string> answered = {"1", "/dev/hidraw0", "1133",     "50475",       "8",
                                             "0", "20",           "Logitech", "USB Receiver"};
  std::vector<std::string> expected = answered;
  for (int row : GetParam().keptRows) expected[row] = "old";
  EXPECT_THAT(Column(1), ElementsAreArray(expected));
  if (GetParam().box != nullptr)
    EXPECT_THAT(view.boxes, ElementsAre(GetParam().box));
  else
    EXPECT_THAT(view.boxes, IsEmpty());
  EXPECT_EQ(view.status, GetParam().statusKept ? "old status" : "64");
  EXPECT_EQ(view.current, DeviceZeroLine);
}

// Most queries fail in two ways, a refusal by the device and a null entry point, with the same
// outcome. GetCapsStatus is the exception: when HidP_GetCaps runs but returns an error status,
// rows 4 to 6 stay old and no box appears. TearDown also checks in these cases that the preparsed
// data was given back.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryFailureTest,
    testing::Values(
        QueryFailure{"Attributes",
                     [](ScriptedSystem& s) { s.devices[0].attributesAnswer = false; },
                     AttributesBox,
                     {2, 3},
                     false},
        QueryFailure{"NoAttributesEntry",
                     [](ScriptedSystem&) { HidLibrary.HidD_GetAttributes = nullptr; },
                     AttributesBox,
                     {2, 3},
                     false},
        QueryFailure{"Manufacturer",
                     [](ScriptedSystem& s) { s.devices[0].manufacturer.reset(); },
                     ManufacturerBox,
                     {7},
                     false},
        QueryFailure{"NoManufacturerEntry",
                     [](ScriptedSystem&) { HidLibrary.HidD_GetManufacturerString = nullptr; },
                     ManufacturerBox,
                     {7},
                     false},
        QueryFailure{"Product",
                     [](ScriptedSystem& s) { s.devices[0].product.reset(); },
                     ProductBox,
                     {8},
                     false},
        QueryFailure{"NoProductEntry",
                     [](ScriptedSystem&) { HidLibrary.HidD_GetProductString = nullptr; },
                     ProductBox,
                     {8},
                     false},
        QueryFailure{"PreparsedData",
                     [](ScriptedSystem& s) { s.devices[0].preparsedAnswer = false; },
                     CapabilitiesBox,
                     {4, 5, 6},
                     false},
        QueryFailure{"NoPreparsedDataEntry",
                     [](ScriptedSystem&) { HidLibrary.HidD_GetPreparsedData = nullptr; },
                     CapabilitiesBox,
                     {4, 5, 6},
                     false},
        QueryFailure{"NoGetCapsEntry",
                     [](ScriptedSystem&) { HidLibrary.HidP_GetCaps = nullptr; },
                     CapabilitiesBox,
                     {4, 5, 6},
                     false},
        QueryFailure{
            "GetCapsStatus",
            [](ScriptedSystem& s) { s.devices[0].capsStatus = HIDP_STATUS_INVALID_PREPARSED_DATA; },
            nullptr,
            {4, 5, 6},
            false},
        QueryFailure{"InputBuffers",
                     [](ScriptedSystem& s) { s.devices[0].inputBuffers.reset(); },
                     InputBuffersBox,
                     {},
                     true},
        QueryFailure{"NoInputBuffersEntry",
                     [](ScriptedSystem&) { HidLibrary.HidD_GetNumInputBuffers = nullptr; },
                     InputBuffersBox,
                     {},
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

// The lengths are still read and shown when the data can't be freed afterwards; one block then
// stays out.
TEST_F(DeviceSearchTest, WithoutAFreeEntryPointThePreparsedDataIsKept) {
  sys.AddDevices(1);
  HidLibrary.HidD_FreePreparsedData = nullptr;

  Search();

  EXPECT_EQ(view.table.Cell(1, 6), "20");
  EXPECT_EQ(sys.preparsedOut.size(), 1u);
  // Expected here, so it is removed before TearDown demands an empty list.
  sys.preparsedOut.clear();
}

// Devices share one status line and overwrite it in turn: 10, 20, 30. When the third gives no
// count it writes nothing, so the second device's 20 remains.
TEST_F(DeviceSearchTest, StatusShowsTheLastSuccessfulCount) {
  sys.AddDevices(3);
  sys.devices[0].inputBuffers = 10;
  sys.devices[1].inputBuffers = 20;
  sys.devices[2].inputBuffers = 30;
  Search();
  EXPECT_EQ(view.status, "30");

  sys.devices[2].inputBuffers.reset();
  Search();
  EXPECT_EQ(view.status, "20");
}

// A search does not clear what it doesn't reach. With four devices left, slot 4 and column 5 keep
// the fifth device's handle and texts.
TEST_F(DeviceSearchTest, SecondSearchWithFewerDevicesKeepsTheEarlierColumnAndHandle) {
  sys.AddDevices(5);
  Search();
  const HANDLE fifth = DeviceHandles[4];
  const std::vector<std::string> fifthColumn = Column(5);

  sys.devices.pop_back();
  Search();

  EXPECT_EQ(DeviceHandles[4], fifth);
  EXPECT_TRUE(sys.openHandles.contains(fifth));
  EXPECT_EQ(Column(5), fifthColumn);
  // Each reopened slot gave back the handle it replaced: one per slot stays open.
  EXPECT_EQ(sys.openHandles.size(), 5u);
}

// Covers three kinds of earlier slot: an open handle replaced by a new one, an invalid handle with
// nothing to close, and an open handle whose device now refuses to open.
TEST_F(DeviceSearchTest, ReplacedHandlesAreClosedOnlyWhenTheyWereOpen) {
  sys.AddDevices(3);
  const HANDLE earlier = sys.OpenEarlier(0);
  DeviceHandles[0] = earlier;
  DeviceHandles[1] = INVALID_HANDLE_VALUE;
  sys.devices[2].opens = false;
  DeviceHandles[2] = sys.OpenEarlier(2);

  Search();

  EXPECT_FALSE(sys.openHandles.contains(earlier));
  EXPECT_NE(DeviceHandles[0], earlier);
  EXPECT_EQ(DeviceHandles[2], INVALID_HANDLE_VALUE);
  // The new handles of slots 0 and 1. The earlier handle of slot 2 is closed too, although its
  // replacement is INVALID_HANDLE_VALUE; a failed path, in contrast, leaves the earlier handle
  // open.
  EXPECT_EQ(sys.openHandles.size(), 2u);
  // The earlier handle goes once its replacement is stored.
  EXPECT_THAT(std::vector<std::string>(journal.begin(), journal.begin() + 4),
              ElementsAre("cell 1 0 = 1", "cell 1 1 = /dev/hidraw0", "open /dev/hidraw0",
                          "close /dev/hidraw0"));
}

// Device strings reach the cell as UTF-8 of the units the device gave.
struct DeviceStringCase {
  const char* name;
  // UTF-16 units as the device reports them, which may be more than the search asks for.
  std::u16string units;
  std::string cell;
};
void PrintTo(const DeviceStringCase& c, std::ostream* os) {
  *os << c.name;
}

class DeviceStringSearchTest : public DeviceSearchTest,
                               public testing::WithParamInterface<DeviceStringCase> {};

// Both strings get the same units, so rows 7 and 8 must show the same text and one case checks
// both queries.
TEST_P(DeviceStringSearchTest, ReachesTheCell) {
  sys.AddDevices(1);
  sys.devices[0].manufacturer = GetParam().units;
  sys.devices[0].product = GetParam().units;

  Search();

  EXPECT_EQ(view.table.Cell(1, 7), GetParam().cell);
  EXPECT_EQ(view.table.Cell(1, 8), GetParam().cell);
}

// The last two cases mark the limit of 250 units: exactly 250 arrive whole, and of 300 the first
// 250 are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceStringSearchTest,
    testing::Values(DeviceStringCase{"Latin1", u"Caf\u00e9 \u00a9", "Caf\xc3\xa9 \xc2\xa9"},
                    DeviceStringCase{"Cyrillic", u"Устройство", "Устройство"},
                    DeviceStringCase{"Empty", u"", ""},
                    DeviceStringCase{"FullBuffer", std::u16string(250, u'\u00ff'),
                                     [] {
                                       // U+00FF takes two bytes in UTF-8, so 250 units become 500
                                       // bytes. A limit counted in bytes would cut this text
                                       // short.
                                       std::string s;
                                       for (int i = 0; i < 250; ++i) s += "\xc3\xbf";
                                       return s;
                                     }()},
                    DeviceStringCase{"LongerThanTheQueryAllows", std::u16string(300, u'x'),
                                     std::string(250, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
