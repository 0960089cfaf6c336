#pragma once
// Where removable drives are mounted: the mount table in its order, each block device judged by its disk's
// "removable" flag in sysfs (a partition by the disk that holds it).

#include <optional>
#include <string>

namespace platform::paths {

// The mount point of the first removable drive in mount order; nothing when none is mounted. The two paths
// are the mount table and the sysfs root (tests give their own).
std::optional<std::string> FirstRemovableMountPoint(const std::string& mount_table = "/proc/self/mounts",
                                                    const std::string& sysfs = "/sys");

}  // namespace platform::paths
