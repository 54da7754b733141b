/*
 * Puts a failure's message into the CLI's English by looking it up in one fixed table of the
 * window's wordings.
 */
#include "cli/failure_text.h"

#include <string_view>

#include "inventory/search_messages.h"

namespace {

struct Wording {
  const char* window;
  const char* english;
};

// Each step of the search the window names in its own words.
constexpr Wording Wordings[] = {
    {PathMessage, "cannot get the device path"},
    {OpenMessage, "cannot open the device"},
    {AttributesMessage, "cannot get the device's attributes"},
    {ManufacturerMessage, "cannot get the manufacturer string"},
    {ProductMessage, "cannot get the product string"},
    {CapabilitiesMessage, "cannot get the capabilities"},
    {InputBuffersMessage, "cannot get the number of input buffers"},
};

}  // namespace

std::string FailureMessage(const Failure& failure) {
  // The whole message must match, and the string_view makes this a comparison of characters, not
  // addresses. Text found in no row passes through unchanged.
  for (const Wording& wording : Wordings)
    if (failure.message == std::string_view(wording.window)) return wording.english;
  return failure.message;
}
