// The hidraw device nodes that the kernel's device tree lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The number N of a node named "hidrawN", or nullopt for any other name.
std::optional<unsigned> HidrawNodeNumber(std::string_view name);

// The numbers of the nodes under <sysfsRoot>/class/hidraw, in ascending order
// (hidraw2 before hidraw10). nullopt, with errno set, when the class
// directory cannot be read, as on a kernel without hidraw.
std::optional<std::vector<unsigned>> ListHidrawNodes(const std::string& sysfsRoot);

// "hidrawN".
std::string HidrawNodeName(unsigned number);

// <sysfsRoot>/class/hidraw/hidrawN: present for as long as the device is.
std::string HidrawClassEntry(const std::string& sysfsRoot, unsigned number);
