// The file tree the bench serves: a fake sysfs, a device directory and the
// feature-report log, built once from the device descriptions. Inode numbers
// are indexes into the node table, so they never change while mounted.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/virtual_bench/device_description.h"

namespace vbench {

enum class NodeKind { Directory, Attribute, Symlink, DeviceNode, ReportLog };

struct TreeNode {
  NodeKind kind = NodeKind::Directory;
  std::uint64_t parent = 0;
  std::map<std::string, std::uint64_t> children;  // sorted, as readdir lists them
  std::string content;                            // attribute bytes or symlink target
  int device = -1;  // index of the device the node belongs to, or -1 if shared
};

class BenchTree {
 public:
  static constexpr std::uint64_t RootInode = 1;  // FUSE_ROOT_ID

  explicit BenchTree(const std::vector<DeviceDescription>& devices);

  // Null for an unknown inode.
  const TreeNode* Find(std::uint64_t inode) const;
  std::uint64_t Lookup(std::uint64_t parent, const std::string& name) const;  // 0 if none
  // The names through which a device's nodes are reached from shared
  // directories (its bus directory, its class link, its dev node): parent
  // inode and name, by device index.
  const std::vector<std::pair<std::uint64_t, std::string>>& DeviceEntries(int device) const {
    return deviceEntries_.at(device);
  }
  // Walks a path relative to the root ("sys/class/hidraw"); 0 if absent.
  std::uint64_t Resolve(const std::string& relativePath) const;

 private:
  std::uint64_t Add(std::uint64_t parent, const std::string& name, NodeKind kind,
                    std::string content, int device);
  std::uint64_t Directory(std::uint64_t parent, const std::string& name, int device);
  void AddDevice(const DeviceDescription& description, int device);

  std::vector<TreeNode> nodes_;  // index = inode; 0 unused
  std::vector<std::vector<std::pair<std::uint64_t, std::string>>> deviceEntries_;
};

// What the kernel would call the device: HID_NAME and HIDIOCGRAWNAME.
std::string HidName(const DeviceDescription& device);
// HID_PHYS and HIDIOCGRAWPHYS.
std::string HidPhys(const DeviceDescription& device);
// The HID device directory's uevent text.
std::string HidUevent(const DeviceDescription& device);

}  // namespace vbench
