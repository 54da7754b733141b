/*
 * Looks at a buffer's first byte only; an empty buffer stays empty and gives ID 0.
 */
#include "cli/report_bytes.h"

std::span<const std::uint8_t> BytesAsSent(std::span<const std::uint8_t> buffer) {
  if (!buffer.empty() && buffer.front() == 0) return buffer.subspan(1);
  return buffer;
}

std::uint8_t ReportIdOf(std::span<const std::uint8_t> buffer) {
  return buffer.empty() ? 0 : buffer.front();
}
