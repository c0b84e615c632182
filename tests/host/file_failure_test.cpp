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
  TempFolder root_;
  ScopedEnv driveC_{"MOXSETUP_DRIVE_C", root_.path().c_str()};
  ScopedEnv driveQ_{"MOXSETUP_DRIVE_Q", nullptr};
};

// Returns the first code that is not 0, so a failure may come from creating, writing or closing.
int Save(const char* dosPath) {
  host::DosFile file;
  if (int code = host::CreateForWriting(file, dosPath)) return code;
  if (int code = host::WriteBytes(file, "NEW\r\n", 5)) return code;
  return host::CloseFile(file);
}

// Reads no bytes, so a folder has to be refused without the caller attempting a read.
int Read(const char* dosPath) {
  host::DosFile file;
  if (int code = host::OpenForReading(file, dosPath)) return code;
  return host::CloseFile(file);
}

// The DOS code says little ("access denied" for a folder, a read-only file and a
// permission alike); the note says which file and the host's reason.
TEST_F(FileFailureTest, EachFailureNamesTheHostFileAndTheReason) {
  root_.WriteFile("readonly.cfg", "OLD", 0444);
  root_.MakeFolder("Folder");
  ASSERT_EQ(mkfifo((root_ / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", (root_ / "null").c_str()), 0);
  struct Case {
    int (*Call)(const char*);
    const char* DosPath;
    int Code;
    std::string Said;
  };
  // clang-format off
  const Case cases[] = {
      {Save, "C:\\READONLY.CFG",    host::kDosAccessDenied, "could not save " + root_ / "readonly.cfg" + ": Permission denied"},
      {Save, "C:\\FOLDER",          host::kDosAccessDenied, "could not save " + root_ / "Folder" + ": Is a directory"},
      {Save, "C:\\FOLDER\\",        host::kDosAccessDenied, "could not save " + root_ / "Folder/" + ": Is a directory"},
      {Save, "C:\\NOPE\\MOXEL.CFG", host::kDosPathNotFound, "could not save " + root_ / "NOPE/MOXEL.CFG" + ": No such file or directory"},
      {Read, "C:\\NONE.CFG",        host::kDosFileNotFound, "could not read " + root_ / "NONE.CFG" + ": No such file or directory"},
      {Read, "C:\\FOLDER",          host::kDosAccessDenied, "could not read " + root_ / "Folder" + ": Is a directory"},
      {Read, "C:\\PIPE",            host::kDosAccessDenied, "could not read " + root_ / "pipe" + ": not a regular file"},
      {Read, "C:\\NULL",            host::kDosAccessDenied, "could not read " + root_ / "null" + ": not a regular file"},
      {Save, "C:\\PIPE",            host::kDosAccessDenied, "could not save " + root_ / "pipe" + ": not a regular file"},
  };
  // clang-format on
  for (const Case& c : cases) {
    host::ForgetFileFailure();
    EXPECT_EQ(c.Call(c.DosPath), c.Code) << c.DosPath;
    EXPECT_EQ(host::LastFileFailure().DosCode, c.Code) << c.DosPath;
    EXPECT_EQ(host::DescribeFileFailure(host::LastFileFailure()), c.Said);
  }
  EXPECT_EQ(root_.ReadFile("readonly.cfg"), "OLD");
}

TEST_F(FileFailureTest, ARelativePathIsNamedFromTheCurrentFolder) {
  root_.MakeFolder("bbs");
  ScopedCurrentFolder here(root_ / "bbs");
  root_.WriteFile("bbs/MOXEL.CFG", "OLD", 0444);
  EXPECT_EQ(Save("MOXEL.CFG"), host::kDosAccessDenied);
  EXPECT_EQ(host::DescribeFileFailure(host::LastFileFailure()),
            "could not save " + root_ / "bbs/MOXEL.CFG" + ": Permission denied");
}

TEST_F(FileFailureTest, AWriteThatFailsLaterNamesTheTargetNotTheTemporaryFile) {
  const std::string expected = "could not save " + root_ / "MOXEL.CFG" + ": File too large";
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
  root_.MakeFolder("a\x1b[2Jb");
  EXPECT_EQ(Read("C:\\A\x1b[2JB\\X.CFG"), host::kDosFileNotFound);
  EXPECT_EQ(host::DescribeFileFailure(host::LastFileFailure()),
            "could not read " + root_ / "a^[[2Jb/X.CFG" + ": No such file or directory");
}

}  // namespace
