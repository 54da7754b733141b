/*
 * Exposes the stored message; the pointer lives as long as the exception.
 */
#include "platform/widgets/exception.h"

const char* Exception::what() const noexcept {
  return message_.c_str();
}
