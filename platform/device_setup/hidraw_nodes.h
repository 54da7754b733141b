// The hidraw device nodes that the kernel's device tree lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The number N of a node named "hidrawN", or nullopt for any other name.
std::optional<unsigned> HidrawNodeNumber(std::string_view name);

// <sysfsRoot>/class/hidraw, opened for listing and for looking up its entries
// by name; -1, with errno set, when it cannot be opened, as on a kernel
// without hidraw.
int OpenHidrawClass(const std::string& sysfsRoot);

// The numbers of the nodes in a class directory that OpenHidrawClass has just
// opened, in ascending order (hidraw2 before hidraw10). nullopt, with errno
// set, when it cannot be read.
std::optional<std::vector<unsigned>> ListHidrawNodes(int classDirectory);

// The same for <sysfsRoot>/class/hidraw, opened and closed again.
std::optional<std::vector<unsigned>> ListHidrawNodes(const std::string& sysfsRoot);

// "hidrawN".
std::string HidrawNodeName(unsigned number);

// <sysfsRoot>/class/hidraw/hidrawN: present for as long as the device is.
std::string HidrawClassEntry(const std::string& sysfsRoot, unsigned number);
