/*
 * Lays out a small imitation of sysfs and a device directory in memory, and finds entries in it by
 * inode, by name or by path. The constructor makes the shared directories first, because the step
 * that adds a device looks them up by path and hangs its own entries below them. The naming
 * helpers are shared with the uevent text, so a device's directory and the physical path it
 * reports agree. Nothing is added once the constructor returns; after that the table is only read.
 */
#include "tools/virtual_bench/bench_tree.h"

#include <cstdio>
#include <stdexcept>

namespace vbench {
namespace {

// hidraw's character-device major is allocated at boot; this one is typical.
constexpr int HidrawMajor = 241;

// Text past 63 characters is cut, so only fixed formats with numbers go through here; device
// strings, which may have any length, are joined on by the callers.
std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// A device without a USB parent sits where uhid puts it, under a directory
// of its own that is no USB device.
std::string BusDirName(const DeviceDescription& device) {
  // The node number keeps these apart: node 3 gives "uhid3".
  if (device.bus == Bus::Usb && !device.usbParent) return "uhid" + std::to_string(device.node);
  const std::string name = BusName(device.bus);
  // A bus without a name arrives as "0x001C" and becomes "bus001C-3" for node 3; the dash keeps
  // the node from reading as more hex digits. A named bus gives "usb3".
  return (name.starts_with("0x") ? "bus" + name.substr(2) + "-" : name) +
         std::to_string(device.node);
}

// The node serves as the instance suffix, in hex: node 10 ends in ".000A", though its bus
// directory ends in a decimal 10.
std::string HidDirName(const DeviceDescription& device) {
  return Format("%04X:%04X:%04X", BusNumber(device.bus), device.vendorId, device.productId) +
         Format(".%04X", static_cast<unsigned>(device.node));
}

}  // namespace

std::string HidName(const DeviceDescription& device) {
  // Without a USB device, the name is what its creator gave: here, the product.
  if (device.bus != Bus::Usb || !device.usbParent) return device.product.value_or("");
  // usbhid joins the two strings, and falls back to the IDs when both are missing.
  std::string name = device.manufacturer.value_or("");
  // The space goes in only between two strings, so a product alone has no leading blank.
  if (device.product) name += (name.empty() ? "" : " ") + *device.product;
  // Tests the joined text, so strings that are present but empty fall back to the IDs too.
  if (name.empty()) name = Format("HID %04x:%04x", device.vendorId, device.productId);
  return name;
}

std::string HidPhys(const DeviceDescription& device) {
  return "bench/" + BusDirName(device) + "/input0";
}

// The 16-bit IDs are padded to eight digits here: 0x1234 reads 00001234. A missing serial still
// leaves its HID_UNIQ line, with nothing after the equals sign.
std::string HidUevent(const DeviceDescription& device) {
  const unsigned bus = BusNumber(device.bus);
  return "DRIVER=hid-generic\n" +
         Format("HID_ID=%04X:%08X:%08X\n", bus, device.vendorId, device.productId) +
         "HID_NAME=" + HidName(device) + "\n" + "HID_PHYS=" + HidPhys(device) + "\n" +
         "HID_UNIQ=" + device.serial.value_or("") + "\n" +
         Format("MODALIAS=hid:b%04Xg0001v%08X", bus, device.vendorId) +
         Format("p%08X\n", device.productId);
}

BenchTree::BenchTree(const std::vector<DeviceDescription>& devices) {
  // Add numbers entries by the table's size, so the first one it makes is inode 2. The root needs
  // no kind set: a new node is a directory.
  nodes_.resize(2);  // inode 0 is never valid; 1 is the root
  nodes_[RootInode].parent = RootInode;
  const auto sys = Directory(RootInode, "sys", -1);
  Directory(Directory(sys, "class", -1), "hidraw", -1);
  Directory(Directory(sys, "devices", -1), "bench", -1);
  Directory(RootInode, "dev", -1);
  Add(RootInode, "feature-reports.log", NodeKind::ReportLog, "", -1);
  for (std::size_t i = 0; i < devices.size(); ++i) AddDevice(devices[i], static_cast<int>(i));
}

void BenchTree::AddDevice(const DeviceDescription& description, int device) {
  const std::string busDir = BusDirName(description);
  const std::string nodeName = "hidraw" + std::to_string(description.node);
  // Called once per device in index order, so the position in this list is the device index.
  deviceEntries_.push_back({{Resolve("sys/devices/bench"), busDir},
                            {Resolve("sys/class/hidraw"), nodeName},
                            {Resolve("dev"), nodeName}});
  std::uint64_t parent = Directory(Resolve("sys/devices/bench"), busDir, device);
  // Grows in step with `parent`, relative to sys, and ends up in the class link's target below.
  std::string hidDirPath = "devices/bench/" + busDir;
  if (description.bus == Bus::Usb && description.usbParent) {
    Add(parent, "idVendor", NodeKind::Attribute, Format("%04x\n", description.vendorId), device);
    Add(parent, "idProduct", NodeKind::Attribute, Format("%04x\n", description.productId), device);
    Add(parent, "bcdDevice", NodeKind::Attribute, Format("%04x\n", description.version), device);
    if (description.manufacturer) {
      Add(parent, "manufacturer", NodeKind::Attribute, *description.manufacturer + "\n", device);
    }
    if (description.product) {
      Add(parent, "product", NodeKind::Attribute, *description.product + "\n", device);
    }
    if (description.serial) {
      Add(parent, "serial", NodeKind::Attribute, *description.serial + "\n", device);
    }
    // From here `parent` is the interface, so the HID directory lands one level deeper than for a
    // device without a USB parent.
    const std::string interfaceDir = busDir + ":1.0";
    parent = Directory(parent, interfaceDir, device);
    Add(parent, "bInterfaceNumber", NodeKind::Attribute, "00\n", device);
    Add(parent, "bInterfaceClass", NodeKind::Attribute, "03\n", device);
    hidDirPath += "/" + interfaceDir;
  }
  const std::string hidDir = HidDirName(description);
  hidDirPath += "/" + hidDir;
  parent = Directory(parent, hidDir, device);
  Add(parent, "uevent", NodeKind::Attribute, HidUevent(description), device);
  Add(parent, "report_descriptor", NodeKind::Attribute,
      std::string(description.reportDescriptor.begin(), description.reportDescriptor.end()),
      device);

  const auto classDir = Directory(Directory(parent, "hidraw", device), nodeName, device);
  Add(classDir, "uevent", NodeKind::Attribute,
      Format("MAJOR=%u\nMINOR=%u\n", HidrawMajor, description.node) + "DEVNAME=" + nodeName + "\n",
      device);
  Add(classDir, "dev", NodeKind::Attribute, Format("%u:%u\n", HidrawMajor, description.node),
      device);
  // Two levels up from hidraw/hidrawN is the HID device directory.
  Add(classDir, "device", NodeKind::Symlink, "../../", device);

  // "../../" climbs from sys/class/hidraw to sys, where hidDirPath starts.
  Add(Resolve("sys/class/hidraw"), nodeName, NodeKind::Symlink,
      "../../" + hidDirPath + "/hidraw/" + nodeName, device);
  Add(Resolve("dev"), nodeName, NodeKind::DeviceNode, "", device);
}

// `parent` must be an inode already in the table, as it is not checked. Two devices with the same
// node collide here at the latest on their hidrawN link, even if their buses differ.
std::uint64_t BenchTree::Add(std::uint64_t parent, const std::string& name, NodeKind kind,
                             std::string content, int device) {
  const std::uint64_t inode = nodes_.size();
  if (!nodes_[parent].children.emplace(name, inode).second) {
    throw std::logic_error("bench tree: duplicate entry " + name);
  }
  TreeNode node;
  node.kind = kind;
  node.parent = parent;
  node.content = std::move(content);
  node.device = device;
  nodes_.push_back(std::move(node));
  return inode;
}

std::uint64_t BenchTree::Directory(std::uint64_t parent, const std::string& name, int device) {
  return Add(parent, name, NodeKind::Directory, "", device);
}

// The pointer stays good for the tree's lifetime, since the table no longer grows after
// construction.
const TreeNode* BenchTree::Find(std::uint64_t inode) const {
  if (inode == 0 || inode >= nodes_.size()) return nullptr;
  return &nodes_[inode];
}

std::uint64_t BenchTree::Lookup(std::uint64_t parent, const std::string& name) const {
  const TreeNode* node = Find(parent);
  if (node == nullptr || node->kind != NodeKind::Directory) return 0;
  const auto child = node->children.find(name);
  return child == node->children.end() ? 0 : child->second;
}

// "sys/class" looks up "sys", then "class" from offset 4. An empty path gives the root, a leading
// slash gives 0, and symlinks are not followed.
std::uint64_t BenchTree::Resolve(const std::string& relativePath) const {
  std::uint64_t inode = RootInode;
  std::size_t start = 0;
  while (inode != 0 && start < relativePath.size()) {
    std::size_t end = relativePath.find('/', start);
    if (end == std::string::npos) end = relativePath.size();
    inode = Lookup(inode, relativePath.substr(start, end - start));
    start = end + 1;
  }
  return inode;
}

}  // namespace vbench
