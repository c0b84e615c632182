#include "host/dos_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/dos_errors.h"
#include "host/emulator_drives.h"
#include "tests/support/temp_folder.h"

namespace {

using mox_test::ScopedCurrentFolder;
using mox_test::ScopedEnv;
using mox_test::TempFolder;

// Drive C holds bbs/scan.exe, a folder Data next to DATA (two spellings of one DOS name),
// and a sub-folder whose name has bytes above 127.
class DosPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.WriteFile("c/bbs/scan.exe", "x");
    root_.MakeFolder("c/Data");
    root_.MakeFolder("c/DATA");
    root_.WriteFile("c/bbs/\xc3\xa9t\xc3\xa9/file.txt", "x");
    root_.MakeFolder("cwd/Work");
  }
  TempFolder root_;
  ScopedEnv driveC_{"MOXSETUP_DRIVE_C", (root_ / "c").c_str()};
  ScopedEnv driveD_{"MOXSETUP_DRIVE_D", nullptr};
  ScopedEnv driveE_{"MOXSETUP_DRIVE_E", ""};
  ScopedEnv lowerF_{"MOXSETUP_DRIVE_f", "/tmp"};  // the name takes the upper-case letter only
};

TEST_F(DosPathsTest, MapsDrivesAndMatchesExistingComponentsIgnoringCase) {
  const std::string c = root_ / "c";
  struct Case {
    std::string Dos;
    std::string Host;  // expected; empty when the path names nothing
  };
  const Case cases[] = {
      {"C:\\BBS\\SCAN.EXE", c + "/bbs/scan.exe"},
      {"c:\\bbs\\Scan.Exe", c + "/bbs/scan.exe"},
      {"C:/BBS/SCAN.EXE", c + "/bbs/scan.exe"},
      {"C:\\\\BBS\\\\SCAN.EXE", c + "/bbs/scan.exe"},
      {"C:BBS\\SCAN.EXE", c + "/bbs/scan.exe"},
      // The first missing component and everything after it stay as written.
      {"C:\\BBS\\MOXEL.CFG", c + "/bbs/MOXEL.CFG"},
      {"C:\\NOPE\\BBS\\SCAN.EXE", c + "/NOPE/BBS/SCAN.EXE"},
      {"C:\\BBS\\SCAN.EXE\\MORE", c + "/bbs/scan.exe/MORE"},
      // The drive alone is its folder; a trailing separator stays.
      {"C:", c},
      {"C:\\", c + "/"},
      {"C:\\BBS\\", c + "/bbs/"},
      // An exact spelling wins; otherwise the first in byte order.
      {"C:\\Data", c + "/Data"},
      {"C:\\DATA", c + "/DATA"},
      {"C:\\data", c + "/DATA"},
      // Only ASCII letters fold; other bytes compare as they are.
      {"C:\\BBS\\\xc3\xa9T\xc3\xa9\\FILE.TXT", c + "/bbs/\xc3\xa9t\xc3\xa9/file.txt"},
      {"C:\\BBS\\\xc3\x89T\xc3\x89\\FILE.TXT", c + "/bbs/\xc3\x89T\xc3\x89/FILE.TXT"},
      // Drives without a mapping name nothing.
      {"D:\\BBS", ""},
      {"E:\\BBS", ""},
      {"F:\\BBS", ""},
      {"", ""},
      {"C:\\" + std::string(5000, 'A'), ""},
  };
  for (const Case& k : cases) {
    host::HostPath host;
    int code = host::MapDosPath(k.Dos, host);
    if (k.Host.empty()) {
      EXPECT_EQ(code, host::kDosPathNotFound) << k.Dos;
    } else {
      EXPECT_EQ(code, host::kDosOk) << k.Dos;
      EXPECT_EQ(host.View(), k.Host) << k.Dos;
    }
  }
}

// On DOS "C:\.." is "C:\": a ".." at a drive's root stays there. Taken as the host takes it,
// it would climb out of the drive's folder, and the path check, often run as root, would
// make folders up there.
TEST_F(DosPathsTest, DotDotNeverClimbsAboveTheDriveRoot) {
  const std::string c = root_ / "c";
  struct Case {
    std::string Dos, Host;
  } const cases[] = {
      {"C:\\..", c},
      {"C:..", c},
      {"C:\\..\\..\\X", c + "/X"},
      {"C:\\..\\BBS\\SCAN.EXE", c + "/bbs/scan.exe"},
      {"C:\\BBS\\..\\..\\..\\BBS\\SCAN.EXE", c + "/bbs/scan.exe"},
      {"C:\\BBS\\..\\DATA", c + "/DATA"},
      {"C:\\BBS\\..\\", c + "/"},
      {"C:\\BBS\\.\\SCAN.EXE", c + "/bbs/scan.exe"},
      // Below a missing folder the names are matched again once ".." is back on the disk.
      {"C:\\NOPE\\..\\BBS\\SCAN.EXE", c + "/bbs/scan.exe"},
      {"C:\\NOPE\\NEW\\..\\X", c + "/NOPE/X"},
  };
  for (const auto& k : cases) {
    host::HostPath host;
    EXPECT_EQ(host::MapDosPath(k.Dos, host), host::kDosOk) << k.Dos;
    EXPECT_EQ(host.View(), k.Host) << k.Dos;
  }
  // A drive whose folder is given with a trailing separator, or is the host's root.
  {
    ScopedEnv slash{"MOXSETUP_DRIVE_C", (c + "/").c_str()};
    host::HostPath host;
    EXPECT_EQ(host::MapDosPath("C:\\BBS\\..\\..\\X", host), host::kDosOk);
    EXPECT_EQ(host.View(), c + "/X");
  }
  {
    ScopedEnv hostRoot{"MOXSETUP_DRIVE_C", "/"};
    host::HostPath host;
    EXPECT_EQ(host::MapDosPath("C:\\..\\TMP", host), host::kDosOk);
    EXPECT_EQ(host.View(), "/tmp");
  }
}

// Outside every drive the current folder (the configuration's) is the drive: "\\" and "/"
// are its root and ".." stops there, so that a path in the file, which another user may
// have written, names nothing beside it; a host path is a path below it like any other.
TEST_F(DosPathsTest, PathsWithoutDriveStayInTheCurrentFolder) {
  ScopedCurrentFolder here(root_ / "cwd");
  struct Case {
    std::string Dos, Host;
  };
  // clang-format off
  const Case cases[] = {
      {"WORK",                    "Work"},
      {"work\\NEW",               "Work/NEW"},
      {"MOXEL.CFG",               "MOXEL.CFG"},
      {"\\WORK",                  "Work"},
      {"\\",                      "."},
      {"..",                      "."},
      {"..\\C\\BBS",              "C/BBS"},
      {"..\\..\\..\\X",           "X"},
      {"WORK\\..\\..\\X",         "X"},
      {"/srv/elsewhere",          "srv/elsewhere"},
      {"/etc/Hosts\\X",           "etc/Hosts/X"},
  };
  // clang-format on
  for (const auto& k : cases) {
    host::HostPath host;
    EXPECT_EQ(host::MapDosPath(k.Dos, host), host::kDosOk) << k.Dos;
    EXPECT_EQ(host.View(), k.Host) << k.Dos;
  }
}

// Inside a drive a path without a drive letter is on that drive: relative to the current
// folder, "\\" its root, and ".." stops at the root, not at the current folder.
TEST_F(DosPathsTest, PathsWithoutDriveInsideADriveStayOnThatDrive) {
  ScopedCurrentFolder here(root_ / "c/bbs");
  const std::string c = root_ / "c";
  struct Case {
    std::string Dos, Host;
  };
  // clang-format off
  const Case cases[] = {
      {"SCAN.EXE",                c + "/bbs/scan.exe"},
      {"MOXEL.CFG",               c + "/bbs/MOXEL.CFG"},
      {"..\\DATA",                c + "/DATA"},
      {"\\DATA",                  c + "/DATA"},
      {"/bbs/SCAN.EXE",           c + "/bbs/scan.exe"},
      {"..\\..\\..\\X",           c + "/X"},
      {"/srv/elsewhere",          c + "/srv/elsewhere"},
      {"\\",                      c + "/"},
  };
  // clang-format on
  for (const auto& k : cases) {
    host::HostPath host;
    EXPECT_EQ(host::MapDosPath(k.Dos, host), host::kDosOk) << k.Dos;
    EXPECT_EQ(host.View(), k.Host) << k.Dos;
  }
  // The innermost drive that holds the folder is the one.
  ScopedEnv inner{"MOXSETUP_DRIVE_D", (root_ / "c/bbs").c_str()};
  host::HostPath host;
  EXPECT_EQ(host::MapDosPath("..\\X", host), host::kDosOk);
  EXPECT_EQ(host.View(), root_ / "c/bbs/X");
}

TEST_F(DosPathsTest, AppendEntryNameTellsWhetherItFoundTheEntry) {
  host::HostPath folder(root_ / "c/bbs");
  EXPECT_TRUE(host::AppendEntryName(folder, "SCAN.EXE"));
  EXPECT_EQ(folder.View(), root_ / "c/bbs/scan.exe");

  host::HostPath other(root_ / "c/bbs/");
  EXPECT_FALSE(host::AppendEntryName(other, "MOXEL.EXE"));
  EXPECT_EQ(other.View(), root_ / "c/bbs/MOXEL.EXE");

  host::HostPath missingFolder(root_ / "nowhere");
  EXPECT_FALSE(host::AppendEntryName(missingFolder, "X"));
  EXPECT_EQ(missingFolder.View(), root_ / "nowhere/X");
}

}  // namespace

namespace {

// A relative drive folder is the shell's: taken from where the program was started, not from
// the configuration's folder that it moves to afterwards.
TEST(DriveFolders, RelativeFoldersAreAnchoredWhereTheProgramStarts) {
  TempFolder root;
  root.WriteFile("start/c/bbs/scan.exe", "x");
  root.MakeFolder("start/cfg/c");  // the same name below the configuration's folder
  ScopedEnv c{"MOXSETUP_DRIVE_C", "c"};
  ScopedEnv d{"MOXSETUP_DRIVE_D", "../start/./c"};
  ScopedEnv e{"MOXSETUP_DRIVE_E", "/abs/e"};
  ScopedEnv f{"MOXSETUP_DRIVE_F", ""};
  ScopedEnv g{"MOXSETUP_DRIVE_G", nullptr};
  {
    ScopedCurrentFolder start(root / "start");
    const std::string here = std::filesystem::current_path().string();
    host::AnchorDriveFolders();
    EXPECT_EQ(host::DriveFolder('C'), here + "/c");
    EXPECT_EQ(host::DriveFolder('D'), here + "/../start/./c");
    EXPECT_EQ(host::DriveFolder('E'), "/abs/e");
    EXPECT_EQ(host::DriveFolder('F'), "");
    EXPECT_EQ(host::DriveFolder('G'), "");
    // Anchored once, a second call changes nothing.
    host::AnchorDriveFolders();
    EXPECT_EQ(host::DriveFolder('C'), here + "/c");
  }
  ScopedCurrentFolder cfg(root / "start/cfg");
  host::HostPath path;
  ASSERT_EQ(host::MapDosPath("C:\\BBS\\SCAN.EXE", path), host::kDosOk);
  EXPECT_TRUE(std::filesystem::exists(path.CString())) << path.View();
}

TEST(DriveFolders, AFolderThatIsNoFolderIsNamedOnceWithWhereItCameFrom) {
  TempFolder root;
  root.MakeFolder("c");
  root.WriteFile("file", "x");
  root.WriteFile("emu.conf", "[autoexec]\nmount e " + root / "gone" + "\nmount f " + root / "c" +
                                 "\nmount g " + root / "file" + "\n");
  ASSERT_EQ(host::LoadEmulatorDrives(root / "emu.conf"), 0);
  ScopedEnv c{"MOXSETUP_DRIVE_C", (root / "c").c_str()};
  ScopedEnv d{"MOXSETUP_DRIVE_D", (root / "file").c_str()};
  ScopedEnv e{"MOXSETUP_DRIVE_E", nullptr};
  ScopedEnv g{"MOXSETUP_DRIVE_G", ""};
  ScopedEnv h{"MOXSETUP_DRIVE_H", (root / "file/below").c_str()};
  ScopedEnv x{"MOXSETUP_DRIVE_X", (root / "missing").c_str()};
  EXPECT_EQ(
      host::UnusableDriveFolders(),
      (std::vector<std::string>{
          "drive D: MOXSETUP_DRIVE_D=" + root / "file" + ", which is not a folder",
          "drive E: the emulator configuration mounts " + root / "gone" + ", which does not exist",
          "drive G: the emulator configuration mounts " + root / "file" + ", which is not a folder",
          "drive H: MOXSETUP_DRIVE_H=" + root / "file/below" + ", which cannot be reached",
          "drive X: MOXSETUP_DRIVE_X=" + root / "missing" + ", which does not exist",
      }));
  host::SetEmulatorDrives({});
}

}  // namespace
