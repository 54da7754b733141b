// The report descriptor of a boot keyboard (HID 1.11 Appendix B.1), as the hex
// text of a devices file: the one copy that the bench of identical keyboards,
// the tests and the checked sample devices file and fuzzer seed go by.
#pragma once

namespace vbench {

inline constexpr const char* BootKeyboardDescriptor =
    "05 01 09 06 A1 01 75 01 95 08 05 07 19 E0 29 E7 15 00 25 01 81 02 95 01 75 08 81 01 95 05 "
    "75 01 05 08 19 01 29 05 91 02 95 01 75 03 91 01 95 06 75 08 15 00 26 FF 00 05 07 19 00 2A "
    "FF 00 81 00 C0";

}  // namespace vbench
