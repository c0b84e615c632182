#include "host/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using mox_test::RunAsOrdinaryUser;
using mox_test::StandingChild;
using mox_test::TempFolder;

constexpr int kLocked = static_cast<int>(host::FolderLockResult::kLocked);

// Another process that takes the lock on the folder and holds it until it is killed.
int HoldLock(const std::string& folder) {
  static host::FolderLock lock;  // never released: the child ends only by a kill
  return static_cast<int>(host::LockFolder(lock, folder.c_str()));
}

TEST(FolderLock, AnotherProcessIsRefusedByNameUntilTheHolderIsKilled) {
  TempFolder root;
  root.MakeFolder("bbs");
  root.MakeFolder("other");
  StandingChild holder([&] { return HoldLock(root / "bbs"); });
  ASSERT_EQ(holder.Result(), kLocked);

  host::FolderLock second;
  EXPECT_EQ(host::LockFolder(second, (root / "bbs").c_str()), host::FolderLockResult::kBusy);
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(second.Holder, holder.Pid());
  EXPECT_EQ(second.Folder.View(), root / "bbs");

  // Another folder is another lock.
  host::FolderLock third;
  EXPECT_EQ(host::LockFolder(third, (root / "other").c_str()), host::FolderLockResult::kLocked);
  EXPECT_TRUE(third.Held());

  // However the holder ends, the lock goes with it.
  holder.Kill();
  EXPECT_EQ(host::LockFolder(second, (root / "bbs").c_str()), host::FolderLockResult::kLocked);
  EXPECT_TRUE(second.Held());
  EXPECT_EQ(root.List(), (std::vector<std::string>{"bbs", "other"}));
  EXPECT_TRUE(root.List("bbs").empty()) << "no lock file";
}

TEST(FolderLock, AReadOnlyFolderIsLockedWithoutAFileInIt) {
  TempFolder root;
  root.WriteFile("ro/MOXEL.CFG", "x");
  chmod(root.path().c_str(), 0755);
  chmod((root / "ro").c_str(), 0555);
  const std::string folder = root / "ro";
  int status = RunAsOrdinaryUser([&folder] {
    host::FolderLock lock;
    if (host::LockFolder(lock, folder.c_str()) != host::FolderLockResult::kLocked) return 1;
    // A second open of the folder, in this process too, is refused while the first holds it.
    host::FolderLock again;
    if (host::LockFolder(again, folder.c_str()) != host::FolderLockResult::kBusy) return 2;
    if (again.Holder != getpid()) return 3;
    host::UnlockFolder(lock);
    if (host::LockFolder(again, folder.c_str()) != host::FolderLockResult::kLocked) return 4;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root.List("ro"), std::vector<std::string>{"MOXEL.CFG"});
}

TEST(FolderLock, AFolderThatCannotBeReadTakesNoLock) {
  TempFolder root;
  root.MakeFolder("unreadable");
  chmod(root.path().c_str(), 0755);
  chmod((root / "unreadable").c_str(), 0311);
  const std::string unreadable = root / "unreadable";
  const std::string missing = root / "missing";
  int status = RunAsOrdinaryUser([&] {
    host::FolderLock lock;
    if (host::LockFolder(lock, unreadable.c_str()) != host::FolderLockResult::kUnavailable)
      return 1;
    if (lock.Held()) return 2;
    if (host::LockFolder(lock, missing.c_str()) != host::FolderLockResult::kUnavailable) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace

namespace {

int HoldFileLock(const std::string& file) {
  static host::FolderLock lock;  // never released: the child ends only by a kill
  return static_cast<int>(host::LockFileItself(lock, file.c_str()));
}

// Two names of one file (a hard link in another folder) are one file's editors: the lock on
// the file itself, by its device and inode, is one lock whichever name takes it.
TEST(FileLock, EveryNameOfOneFileSharesItsLock) {
  TempFolder root;
  root.WriteFile("a/MOXEL.CFG", "1\r\n");
  root.MakeFolder("b");
  root.WriteFile("c/MOXEL.CFG", "1\r\n");
  ASSERT_EQ(link((root / "a/MOXEL.CFG").c_str(), (root / "b/MOXEL.CFG").c_str()), 0);
  StandingChild holder([&] { return HoldFileLock(root / "a/MOXEL.CFG"); });
  ASSERT_EQ(holder.Result(), kLocked);

  host::FolderLock other;
  EXPECT_EQ(host::LockFileItself(other, (root / "b/MOXEL.CFG").c_str()),
            host::FolderLockResult::kBusy);
  EXPECT_EQ(other.Holder, holder.Pid());
  EXPECT_FALSE(other.Held());
  // Another file of the same name is another lock; no file, a folder or a FIFO takes none.
  EXPECT_EQ(host::LockFileItself(other, (root / "c/MOXEL.CFG").c_str()),
            host::FolderLockResult::kLocked);
  ASSERT_EQ(mkfifo((root / "b/FIFO").c_str(), 0644), 0);
  for (const char* name : {"b/NONE.CFG", "b", "b/FIFO"}) {
    host::FolderLock none;
    EXPECT_EQ(host::LockFileItself(none, (root / name).c_str()),
              host::FolderLockResult::kUnavailable)
        << name;
  }
  // The folders' own locks are not the file's.
  host::FolderLock folderA;
  EXPECT_EQ(host::LockFolder(folderA, (root / "a").c_str()), host::FolderLockResult::kLocked);

  holder.Kill();
  host::FolderLock after;
  EXPECT_EQ(host::LockFileItself(after, (root / "b/MOXEL.CFG").c_str()),
            host::FolderLockResult::kLocked);
}

}  // namespace
