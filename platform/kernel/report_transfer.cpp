#include "platform/kernel/report_transfer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// hidraw's read fails with EIO once its device has gone (and only then); a
// node served from a file (the virtual bench) with ENODEV, as hidraw's write.
DWORD ReadErrorOf(int error) {
  return error == EIO ? ERROR_DEVICE_NOT_CONNECTED : static_cast<DWORD>(error);
}

TransferOutcome Read(int fd, BYTE* buffer, DWORD length, const InputFraming& framing) {
  const DWORD wanted = framing.reportLength != 0 ? framing.reportLength : length;
  if (wanted == 0) return {};
  const DWORD skip = framing.addIdByte ? 1 : 0;
  // A report of no data beyond the ID byte that hidraw leaves out is still
  // read with a byte of room, its data cut off as hidraw cuts a long report:
  // a read(2) of nothing is never asked of the node, as a FUSE node answers
  // it at once with no report at all, where hidraw waits for one.
  BYTE spare = 0;
  BYTE* const into = wanted > skip ? buffer + skip : &spare;
  const DWORD room = wanted > skip ? wanted - skip : 1;
  ssize_t count;
  do {
    count = read(fd, into, room);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return {ReadErrorOf(errno), 0};
  // Nothing at all, where hidraw gives a report at least a byte: end of
  // file, as a pipe or socket whose other end has gone reads.
  if (count == 0) return {ERROR_DEVICE_NOT_CONNECTED, 0};
  DWORD bytes = (into == &spare ? 0 : static_cast<DWORD>(count)) + skip;
  if (skip != 0) buffer[0] = 0;
  if (framing.reportLength != 0) {
    std::memset(buffer + bytes, 0, framing.reportLength - bytes);
    bytes = framing.reportLength;
  }
  return {ERROR_SUCCESS, bytes};
}

TransferOutcome Write(int fd, const BYTE* buffer, DWORD length) {
  ssize_t count;
  do {
    // A socket whose other end has gone would raise SIGPIPE on write(2):
    // send(2) says EPIPE instead, and that end is the device.
    count = send(fd, buffer, length, MSG_NOSIGNAL);
    if (count < 0 && errno == EPIPE) errno = ENODEV;
    if (count < 0 && errno == ENOTSOCK) count = write(fd, buffer, length);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return {static_cast<DWORD>(errno), 0};
  return {ERROR_SUCCESS, static_cast<DWORD>(count)};
}

}  // namespace

TransferOutcome TransferReport(int fd, TransferKind kind, void* buffer, DWORD length,
                               const InputFraming& framing) {
  if (kind == TransferKind::Read) return Read(fd, static_cast<BYTE*>(buffer), length, framing);
  return Write(fd, static_cast<const BYTE*>(buffer), length);
}
