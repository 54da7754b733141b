/*
 * Derives a title from an executable path by cutting the folder, then everything from the first
 * full stop, then fixing the ASCII case.
 */
#include "platform/widgets/application_title.h"

#include <cctype>

std::string ApplicationTitleFromPath(const std::string& executablePath) {
#ifdef _WIN32
  const std::size_t folderEnd = executablePath.find_last_of("\\/:");
#else
  const std::size_t folderEnd = executablePath.find_last_of('/');
#endif
  std::string name =
      folderEnd == std::string::npos ? executablePath : executablePath.substr(folderEnd + 1);
  // Without a full stop, find gives npos and substr keeps the whole name.
  name = name.substr(0, name.find('.'));
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters; converting one alone could corrupt
    // the text.
    if (c >= 0x80) continue;
    name[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return name;
}
