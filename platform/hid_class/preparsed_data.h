// What HidD_GetPreparsedData hands out behind its opaque handle: the
// descriptor's summary for HidP_GetCaps and its controls for the report
// decoding calls.
#pragma once

#include <memory>

#include "platform/hid_class/report_controls.h"
#include "platform/report_descriptor/report_descriptor.h"
#include "platform/win32/win32.h"

struct _HIDP_PREPARSED_DATA {
  ReportDescriptorSummary summary{};
  ReportControlsByType controls{};
};

// The preparsed data behind a handle handed out and not yet freed, else null:
// anything else is refused without being read.
std::shared_ptr<const _HIDP_PREPARSED_DATA> FindPreparsedData(PHIDP_PREPARSED_DATA handle);
