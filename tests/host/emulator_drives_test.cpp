#include "host/emulator_drives.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "host/dos_errors.h"
#include "host/dos_paths.h"
#include "host/file_failure.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using mox_test::ScopedCurrentFolder;
using mox_test::ScopedEnv;
using mox_test::TempFolder;

// The mounted drives as letter -> folder, for readable failures.
std::map<char, std::string> Mounted(const host::EmulatorDrives& drives) {
  std::map<char, std::string> mounted;
  for (std::size_t i = 0; i < drives.Folders.size(); ++i) {
    if (!drives.Folders[i].empty()) mounted[static_cast<char>('A' + i)] = drives.Folders[i];
  }
  return mounted;
}

// No drives from an emulator before or after a test.
class EmulatorDrivesTest : public ::testing::Test {
 protected:
  EmulatorDrivesTest() { host::SetEmulatorDrives({}); }
  ~EmulatorDrivesTest() override { host::SetEmulatorDrives({}); }
  ScopedEnv home_{"HOME", "/home/sysop"};
};

TEST_F(EmulatorDrivesTest, MountLinesOfTheAutoexecSection) {
  const char* root = getpwuid(0) != nullptr ? getpwuid(0)->pw_dir : "/root";
  struct Case {
    const char* What;
    std::string Text;
    std::map<char, std::string> Mounted;
  };
  const Case cases[] = {
      {"plain", "[autoexec]\nmount c /srv/bbs/c\n", {{'C', "/srv/bbs/c"}}},
      {"case of command and letter, a colon, CR LF",
       "[AutoExec]\r\nMOUNT C /srv/c\r\nMount d: /srv/d\r\n",
       {{'C', "/srv/c"}, {'D', "/srv/d"}}},
      {"quoted path", "[autoexec]\nmount C \"/path with spaces\"\n", {{'C', "/path with spaces"}}},
      {"options with values before and after",
       "[autoexec]\nmount -freesize 1024 c /srv/c -label BBS\nmount d ~/dos -t dir\n"
       "mount -t DIR e /srv/e -ro\n",
       {{'C', "/srv/c"}, {'D', "/home/sysop/dos"}, {'E', "/srv/e"}}},
      {"home folders",
       "[autoexec]\nmount c ~\nmount d ~root/dos\n",
       {{'C', "/home/sysop"}, {'D', std::string(root) + "/dos"}}},
      {"media drives are left out",
       "[autoexec]\nmount e /media/cd -t cdrom\nmount a x -t floppy\nmount f /img -t iso\n"
       "imgmount g /srv/disk.img -t hdd\n",
       {}},
      {"comments, echo-off prefix, blanks",
       "[autoexec]\n# mount c /not/this\nrem mount d /nor/this\n  @mount e /srv/e\n"
       "@ @MOUNT\tf\t/srv/f\n",
       {{'E', "/srv/e"}, {'F', "/srv/f"}}},
      {"only the autoexec section",
       "mount c /before\n[sdl]\nmount d /sdl\n[autoexec]\nmount e /srv/e\n[dos]\nmount f /dos\n"
       "[ autoexec ]\nmount g /srv/g\n",
       {{'E', "/srv/e"}, {'G', "/srv/g"}}},
      {"a mounted drive stays until released",
       "[autoexec]\nmount c /first\nmount c /second\nmount d /d1\nmount -u d\nmount d /d2\n",
       {{'C', "/first"}, {'D', "/d2"}}},
      {"relative paths from the configuration's folder",
       "[autoexec]\nmount c bbs/c\nmount d .\n",
       {{'C', "/etc/emu/bbs/c"}, {'D', "/etc/emu/."}}},
      {"what names no drive and folder",
       "[autoexec]\nmount\nmount c\nmount cc /x\nmount 1 /x\nmount c \"\"\nmounted c /x\n"
       "moun c /x\n\"\" mount c /x\n",
       {}},
      {"quotes in the command word are dropped as in any word",
       "[autoexec]\n\"mount\" c /srv/c\nmo\"UN\"t d /srv/d\n",
       {{'C', "/srv/c"}, {'D', "/srv/d"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mounted(host::ParseEmulatorDrives(c.Text, "/etc/emu")), c.Mounted) << c.What;
  }
}

TEST_F(EmulatorDrivesTest, TheFileIsReadAndItsFolderIsTheBaseOfRelativePaths) {
  TempFolder root;
  root.WriteFile("emu/dosbox.conf", "[autoexec]\nmount c bbs\n");
  {
    // The configuration is named relative to the current folder, yet its drive must come out
    // absolute and based on the file's own folder: root/emu/bbs, not root/bbs.
    ScopedCurrentFolder here(root.path());
    EXPECT_EQ(host::LoadEmulatorDrives("emu/dosbox.conf"), 0);
  }
  EXPECT_EQ(host::EmulatorDriveFolder('c'), root / "emu/bbs");
  EXPECT_EQ(host::EmulatorDriveFolder('C'), root / "emu/bbs");
  EXPECT_EQ(host::EmulatorDriveFolder('D'), "");

  // A file that cannot be read changes nothing.
  EXPECT_EQ(host::LoadEmulatorDrives(root / "none.conf"), ENOENT);
  // On Linux a folder can be opened for reading and only the read fails with EISDIR, so checking
  // the open alone would miss this case.
  EXPECT_EQ(host::LoadEmulatorDrives(root / "emu"), EISDIR);
  EXPECT_EQ(host::EmulatorDriveFolder('C'), root / "emu/bbs");
}

// The file is named from outside: a FIFO must not hang the program in open() or read(), a
// device must not be read without end, and a file that large is no configuration.
TEST_F(EmulatorDrivesTest, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
  TempFolder root;
  ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0644), 0);
  const int fifo = mox_test::RunInChild([&] {
    alarm(5);  // a hang ends the child with SIGALRM
    return host::LoadEmulatorDrives(root / "fifo") == host::kNotARegularFile ? 0 : 1;
  });
  EXPECT_EQ(fifo, 0);
  const int zero = mox_test::RunInChild([&] {
    alarm(5);
    return host::LoadEmulatorDrives("/dev/zero") == host::kNotARegularFile ? 0 : 1;
  });
  EXPECT_EQ(zero, 0);

  const std::string mount = "[autoexec]\nmount c /srv/bbs\n";
  root.WriteFile("fits.conf", mount + std::string((1 << 20) - mount.size(), '#'));
  EXPECT_EQ(host::LoadEmulatorDrives(root / "fits.conf"), 0);
  EXPECT_EQ(host::EmulatorDriveFolder('C'), "/srv/bbs");
  root.WriteFile("large.conf", "[autoexec]\nmount d /srv/d\n" + std::string(1 << 20, '#'));
  EXPECT_EQ(host::LoadEmulatorDrives(root / "large.conf"), host::kFileTooLarge);
  EXPECT_EQ(host::EmulatorDriveFolder('D'), "");

  EXPECT_EQ(host::HostReason(host::kNotARegularFile), "not a regular file");
  EXPECT_EQ(host::HostReason(host::kFileTooLarge), "larger than 1 MiB");
  EXPECT_EQ(host::HostReason(ENOENT), "No such file or directory");
}

TEST_F(EmulatorDrivesTest, DosPathsFindTheMountedFoldersAndAVariableWins) {
  TempFolder root;
  root.WriteFile("emu/c/bbs/scan.exe", "MZ");
  root.WriteFile("env/d/bbs/scan.exe", "MZ");
  root.WriteFile("dosbox.conf", "[autoexec]\nmount c emu/c\nmount d emu/d\nmount e emu/e\n");
  ASSERT_EQ(host::LoadEmulatorDrives(root / "dosbox.conf"), 0);
  ScopedEnv noC{"MOXSETUP_DRIVE_C", nullptr};
  ScopedEnv d{"MOXSETUP_DRIVE_D", (root / "env/d").c_str()};
  ScopedEnv emptyE{"MOXSETUP_DRIVE_E", ""};  // empty: as if unset
  ScopedEnv noF{"MOXSETUP_DRIVE_F", nullptr};
  struct Case {
    const char* Dos;
    std::string Host;  // empty: names nothing
  } const cases[] = {
      {"C:\\BBS\\SCAN.EXE", root / "emu/c/bbs/scan.exe"},
      {"D:\\BBS\\SCAN.EXE", root / "env/d/bbs/scan.exe"},
      {"E:\\X", root / "emu/e/X"},
      {"F:\\X", ""},
  };
  for (const Case& c : cases) {
    host::HostPath host;
    const int code = host::MapDosPath(c.Dos, host);
    if (c.Host.empty()) {
      EXPECT_EQ(code, host::kDosPathNotFound) << c.Dos;
    } else {
      EXPECT_EQ(code, host::kDosOk) << c.Dos;
      EXPECT_EQ(host.View(), c.Host) << c.Dos;
    }
  }
}

}  // namespace

namespace {

// DOSBox reads ~/.dosbox/dosbox-VERSION.conf of its own version; a machine that had an older
// DOSBox keeps that one's file beside it, and the newest version is the one installed.
TEST(FindDosboxConfig, TheNewestVersionsFileInTheHomesDosboxFolder) {
  mox_test::TempFolder home;
  mox_test::ScopedEnv homeIs{"HOME", home.path().c_str()};
  std::string path;
  EXPECT_EQ(host::FindDosboxConfig(path), ENOENT);
  EXPECT_EQ(path, home / ".dosbox");
  // clang-format off
  struct Case {
    const char* Add;  // a file put in ~/.dosbox (a trailing / for a folder)
    const char* Found;
  } const cases[] = {
      {"dosbox.conf",          nullptr},
      {"dosbox-SVN.conf",      nullptr},
      {"dosbox-0.75.conf/",    nullptr},
      {"dosbox-0.74.conf~",    nullptr},
      {"dosbox-0.74-2.conf",   "dosbox-0.74-2.conf"},
      {"dosbox-0.74-3.conf",   "dosbox-0.74-3.conf"},
      {"dosbox-0.73.conf",     "dosbox-0.74-3.conf"},
      {"dosbox-0.74-10.conf",  "dosbox-0.74-10.conf"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string add = std::string(".dosbox/") + c.Add;
    if (add.back() == '/') {
      home.MakeFolder(add.substr(0, add.size() - 1));
    } else {
      home.WriteFile(add, "[autoexec]\n");
    }
    const int error = host::FindDosboxConfig(path);
    if (c.Found == nullptr) {
      EXPECT_EQ(error, ENOENT) << c.Add;
      EXPECT_EQ(path, home / ".dosbox") << c.Add;
    } else {
      EXPECT_EQ(error, 0) << c.Add;
      EXPECT_EQ(path, home / ".dosbox/" + c.Found) << c.Add;
    }
  }
  // Without HOME, the home of the user's entry.
  mox_test::ScopedEnv noHome{"HOME", nullptr};
  ASSERT_NE(getpwuid(geteuid()), nullptr);
  host::FindDosboxConfig(path);
  EXPECT_EQ(path.substr(0, std::strlen(getpwuid(geteuid())->pw_dir)), getpwuid(geteuid())->pw_dir);
}

}  // namespace
