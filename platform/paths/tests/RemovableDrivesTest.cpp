#include <gtest/gtest.h>

#include <fstream>

#include "ScratchFolder.h"
#include "platform/paths/RemovableDrives.h"

namespace paths = platform::paths;

namespace {

class RemovableDrivesTest : public ::testing::Test {
  protected:
    // A disk in the fake sysfs, with its removable flag and partitions.
    void Disk(const std::string& name, int removable, std::initializer_list<std::string> partitions = {}) {
        const std::filesystem::path disk = folder_ / "sys" / "block" / name;
        std::filesystem::create_directories(disk);
        std::ofstream(disk / "removable") << removable << "\n";
        for (const std::string& partition : partitions) {
            std::filesystem::create_directories(disk / partition);
            std::ofstream(disk / partition / "partition") << "1\n";
        }
    }
    std::optional<std::string> First(const std::string& table) {
        std::ofstream(folder_ / "mounts") << table;
        return paths::FirstRemovableMountPoint((folder_ / "mounts").string(), (folder_ / "sys").string());
    }

    ScratchFolder folder_{"removable"};
};

TEST_F(RemovableDrivesTest, TheFirstRemovableDriveInMountOrderWins) {
    Disk("sda", 0, {"sda1", "sda2"});
    Disk("sdb", 1, {"sdb1"});
    Disk("sdc", 1);
    EXPECT_EQ(First("/dev/sda1 / ext4 rw 0 0\n"
                    "proc /proc proc rw 0 0\n"
                    "tmpfs /run tmpfs rw 0 0\n"
                    "/dev/sda2 /home ext4 rw 0 0\n"
                    "/dev/sdc /media/teacher/DISK\\040TWO vfat rw 0 0\n"
                    "/dev/sdb1 /media/teacher/STICK vfat rw 0 0\n"),
              "/media/teacher/DISK TWO");
}

TEST_F(RemovableDrivesTest, WithoutARemovableDriveThereIsNone) {
    Disk("sda", 0, {"sda1"});
    EXPECT_EQ(First("/dev/sda1 / ext4 rw 0 0\n/dev/loop0 /snap squashfs ro 0 0\n\n"), std::nullopt);
    EXPECT_EQ(paths::FirstRemovableMountPoint((folder_ / "no-table").string(), (folder_ / "sys").string()),
              std::nullopt);
}

}  // namespace
