#include "host/file_failure.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "host/dos_errors.h"
#include "host/dos_files.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using mox_test::RunInChild;
using mox_test::ScopedCurrentFolder;
using mox_test::ScopedEnv;
using mox_test::TempFolder;

class FileFailureTest : public ::testing::Test {
 protected:
  FileFailureTest() { host::ForgetFileFailure(); }
  TempFolder root;
  ScopedEnv driveC{"MOXSETUP_DRIVE_C", root.path().c_str()};
  ScopedEnv driveQ{"MOXSETUP_DRIVE_Q", nullptr};
};

int Save(const char* dosPath) {
  host::DosFile file;
  if (int code = host::CreateForWriting(file, dosPath)) return code;
  if (int code = host::WriteBytes(file, "NEW\r\n", 5)) return code;
  return host::CloseFile(file);
}

int Read(const char* dosPath) {
  host::DosFile file;
  if (int code = host::OpenForReading(file, dosPath)) return code;
  return host::CloseFile(file);
}

// The DOS code says little ("access denied" for a folder, a read-only file and a
// permission alike); the note says which file and the host's reason.
TEST_F(FileFailureTest, EachFailureNamesTheHostFileAndTheReason) {
  root.WriteFile("readonly.cfg", "OLD", 0444);
  root.MakeFolder("Folder");
  ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", (root / "null").c_str()), 0);
  struct Case {
    int (*call)(const char*);
    const char* dosPath;
    int code;
    std::string said;
  };
  // clang-format off
  const Case cases[] = {
      {Save, "C:\\READONLY.CFG",    host::kDosAccessDenied, "could not save " + root / "readonly.cfg" + ": Permission denied"},
      {Save, "C:\\FOLDER",          host::kDosAccessDenied, "could not save " + root / "Folder" + ": Is a directory"},
      {Save, "C:\\FOLDER\\",        host::kDosAccessDenied, "could not save " + root / "Folder/" + ": Is a directory"},
      {Save, "C:\\NOPE\\MOXEL.CFG", host::kDosPathNotFound, "could not save " + root / "NOPE/MOXEL.CFG" + ": No such file or directory"},
      {Read, "C:\\NONE.CFG",        host::kDosFileNotFound, "could not read " + root / "NONE.CFG" + ": No such file or directory"},
      {Read, "C:\\FOLDER",          host::kDosAccessDenied, "could not read " + root / "Folder" + ": Is a directory"},
      {Read, "C:\\PIPE",            host::kDosAccessDenied, "could not read " + root / "pipe" + ": not a regular file"},
      {Read, "C:\\NULL",            host::kDosAccessDenied, "could not read " + root / "null" + ": not a regular file"},
      {Save, "C:\\PIPE",            host::kDosAccessDenied, "could not save " + root / "pipe" + ": not a regular file"},
  };
  // clang-format on
  for (const Case& c : cases) {
    host::ForgetFileFailure();
    EXPECT_EQ(c.call(c.dosPath), c.code) << c.dosPath;
    EXPECT_EQ(host::LastFileFailure().DosCode, c.code) << c.dosPath;
    EXPECT_EQ(host::DescribeFileFailure(host::LastFileFailure()), c.said);
  }
  EXPECT_EQ(root.ReadFile("readonly.cfg"), "OLD");
}

TEST_F(FileFailureTest, ARelativePathIsNamedFromTheCurrentFolder) {
  root.MakeFolder("bbs");
  ScopedCurrentFolder here(root / "bbs");
  root.WriteFile("bbs/MOXEL.CFG", "OLD", 0444);
  EXPECT_EQ(Save("MOXEL.CFG"), host::kDosAccessDenied);
  EXPECT_EQ(host::DescribeFileFailure(host::LastFileFailure()),
            "could not save " + root / "bbs/MOXEL.CFG" + ": Permission denied");
}

TEST_F(FileFailureTest, AWriteThatFailsLaterNamesTheTargetNotTheTemporaryFile) {
  const std::string expected = "could not save " + root / "MOXEL.CFG" + ": File too large";
  int status = RunInChild([&] {
    rlimit limit{16, 16};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    host::DosFile file;
    if (host::CreateForWriting(file, "C:\\MOXEL.CFG") != 0) return 91;
    std::string big(1000, 'x');
    if (host::WriteBytes(file, big.data(), big.size()) != host::kDosWriteFault) return 92;
    if (host::LastFileFailure().DosCode != host::kDosWriteFault) return 93;
    return host::DescribeFileFailure(host::LastFileFailure()) == expected ? 0 : 94;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(FileFailureTest, ControlCharactersInTheNameAreShown) {
  root.MakeFolder("a\x1b[2Jb");
  EXPECT_EQ(Read("C:\\A\x1b[2JB\\X.CFG"), host::kDosFileNotFound);
  EXPECT_EQ(host::DescribeFileFailure(host::LastFileFailure()),
            "could not read " + root / "a^[[2Jb/X.CFG" + ": No such file or directory");
}

}  // namespace
