/*
 * Checks the note that a failing file call leaves behind: the DOS code, the host path and the
 * host's reason, joined into one sentence for the user. Small helpers run a whole save or an open
 * and close on a DOS path, and the tests then read the last note and compare its text. The note
 * outlives the call and the file object, so it has to be cleared before a case that must not see
 * an older one.
 */
#include "pc/file_failure.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "pc/dos_errors.h"
#include "pc/dos_files.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using mox_test::RunInChild;
using mox_test::ScopedCurrentFolder;
using mox_test::ScopedEnv;
using mox_test::TempFolder;

class FileFailureTest : public ::testing::Test {
 protected:
  // The note is shared by the whole process, so one left by an earlier test is dropped here.
  FileFailureTest() { pc::ForgetFileFailure(); }
  TempFolder root;
  ScopedEnv driveC{"MOXSETUP_DRIVE_C", root.path().c_str()};
  ScopedEnv driveQ{"MOXSETUP_DRIVE_Q", nullptr};
};

// Stops at the first failing step and returns its code, so the note read afterwards belongs to
// that step.
int Save(const char* dosPath) {
  pc::DosFile file;
  if (int code = pc::CreateForWriting(file, dosPath)) return code;
  if (int code = pc::WriteBytes(file, "NEW\r\n", 5)) return code;
  return pc::CloseFile(file);
}

// Reads no bytes: the failures tested here already come from the open.
int Read(const char* dosPath) {
  pc::DosFile file;
  if (int code = pc::OpenForReading(file, dosPath)) return code;
  return pc::CloseFile(file);
}

// The DOS code says little ("access denied" for a folder, a read-only file and a
// permission alike); the note says which file and the host's reason.
TEST_F(FileFailureTest, EachFailureNamesTheHostFileAndTheReason) {
  root.WriteFile("readonly.cfg", "OLD", 0444);
  root.MakeFolder("Folder");
  struct Case {
    int (*call)(const char*);
    const char* dosPath;
    int code;
    // A std::string because the text holds the temporary folder's path, known only at run time. In
    // the rows below, / binds tighter than +, so the path is joined before the words around it.
    std::string said;
  } const cases[] = {
      {Save, "C:\\READONLY.CFG", pc::kDosAccessDenied,
       "could not save " + root / "readonly.cfg" + ": Permission denied"},
      {Save, "C:\\FOLDER", pc::kDosAccessDenied,
       "could not save " + root / "Folder" + ": Is a directory"},
      {Save, "C:\\FOLDER\\", pc::kDosAccessDenied,
       "could not save " + root / "Folder/" + ": Is a directory"},
      {Save, "C:\\NOPE\\MOXEL.CFG", pc::kDosPathNotFound,
       "could not save " + root / "NOPE/MOXEL.CFG" + ": No such file or directory"},
      {Read, "C:\\NONE.CFG", pc::kDosFileNotFound,
       "could not read " + root / "NONE.CFG" + ": No such file or directory"},
      {Read, "C:\\FOLDER", pc::kDosAccessDenied,
       "could not read " + root / "Folder" + ": Is a directory"},
  };
  for (const Case& c : cases) {
    // Without this, a call that recorded nothing could pass on the note of the case before.
    pc::ForgetFileFailure();
    EXPECT_EQ(c.call(c.dosPath), c.code) << c.dosPath;
    EXPECT_EQ(pc::LastFileFailure().dosCode, c.code) << c.dosPath;
    EXPECT_EQ(pc::DescribeFileFailure(pc::LastFileFailure()), c.said);
  }
  EXPECT_EQ(root.ReadFile("readonly.cfg"), "OLD");
}

TEST_F(FileFailureTest, ARelativePathIsNamedFromTheCurrentFolder) {
  root.MakeFolder("bbs");
  ScopedCurrentFolder here(root / "bbs");
  root.WriteFile("bbs/MOXEL.CFG", "OLD", 0444);
  // The path has neither drive nor folder, yet the note must give the full host path so that the
  // user can find the file.
  EXPECT_EQ(Save("MOXEL.CFG"), pc::kDosAccessDenied);
  EXPECT_EQ(pc::DescribeFileFailure(pc::LastFileFailure()),
            "could not save " + root / "bbs/MOXEL.CFG" + ": Permission denied");
}

TEST_F(FileFailureTest, AWriteThatFailsLaterNamesTheTargetNotTheTemporaryFile) {
  const std::string expected = "could not save " + root / "MOXEL.CFG" + ": File too large";
  int status = RunInChild([&] {
    // 1000 bytes run past a limit of 16, so the write fails with EFBIG, after the create has
    // succeeded and while the data is going to the temporary file.
    rlimit limit{16, 16};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    pc::DosFile file;
    if (pc::CreateForWriting(file, "C:\\MOXEL.CFG") != 0) return 91;
    std::string big(1000, 'x');
    if (pc::WriteBytes(file, big.data(), big.size()) != pc::kDosWriteFault) return 92;
    if (pc::LastFileFailure().dosCode != pc::kDosWriteFault) return 93;
    return pc::DescribeFileFailure(pc::LastFileFailure()) == expected ? 0 : 94;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(FileFailureTest, ControlCharactersInTheNameAreShown) {
  // Printed raw, ESC [2J would clear the user's terminal. The note shows ESC (1Bh) as ^[, since
  // 1Bh + 40h = 5Bh is the code of the bracket.
  root.MakeFolder("a\x1b[2Jb");
  EXPECT_EQ(Read("C:\\A\x1b[2JB\\X.CFG"), pc::kDosFileNotFound);
  EXPECT_EQ(pc::DescribeFileFailure(pc::LastFileFailure()),
            "could not read " + root / "a^[[2Jb/X.CFG" + ": No such file or directory");
}

}  // namespace
