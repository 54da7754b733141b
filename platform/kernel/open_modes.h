// Whether CreateFileA opened a handle overlapped, kept with the handle's
// serial so that each ReadFile and WriteFile knows without asking the
// descriptor (an fcntl per transfer, where a monitor makes thousands a
// second). FILE_FLAG_OVERLAPPED is fixed for a handle's life, as on Windows.
#pragma once

#include <optional>

void NoteOpenMode(int fd, bool overlapped);
// What CreateFileA noted for this opening of the descriptor; nullopt for a
// descriptor it did not open, or one beyond the kept range.
std::optional<bool> OpenedOverlapped(int fd);
