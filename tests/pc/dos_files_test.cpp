/*
 * Runs the DOS-style file calls against a temporary host folder that stands in for drive C, and
 * checks both the DOS code returned and what is left on disk. The fixture points the drive at the
 * folder through the environment, so paths such as C:\MOXEL.CFG go through the real path lookup. A
 * save goes create, write, close; the target changes only at a close that succeeds, and the tests
 * stop that sequence at different points to show it. Cases that lower process limits or depend on
 * the user's rights run in a child process. The last test checks the errno table alone, without
 * files.
 */
#include "pc/dos_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "pc/dos_errors.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using mox_test::RunAsOrdinaryUser;
using mox_test::RunInChild;
using mox_test::ScopedEnv;
using mox_test::TempFolder;

class DosFilesTest : public ::testing::Test {
 protected:
  // Must stay ahead of driveC: members are built in declaration order and driveC's initialiser
  // reads root.path(). They are destroyed in reverse, so the variable goes before the folder does.
  TempFolder root;
  ScopedEnv driveC{"MOXSETUP_DRIVE_C", root.path().c_str()};
  // Q: is the drive without a folder; the tests expect kDosPathNotFound for paths on it.
  ScopedEnv driveQ{"MOXSETUP_DRIVE_Q", nullptr};

  // Every byte value, CR LF and the Ctrl-Z end mark among them.
  static std::string AllBytes() {
    // The result has 256 + 3 + 5000 = 5259 bytes, so Load needs five full reads of 1000 and a
    // sixth of 259.
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s + "\r\n\x1a" + std::string(5000, 'z');
  }

  // Gives the first code that isn't 0. When a write fails it returns without closing, and the
  // DosFile's destructor then drops the unfinished save.
  static int Save(const std::string& dosPath, const std::string& content) {
    pc::DosFile file;
    if (int code = pc::CreateForWriting(file, dosPath)) return code;
    if (int code = pc::WriteBytes(file, content.data(), content.size())) return code;
    return pc::CloseFile(file);
  }

  // Returns what was read before any failure, with the reason in code. A read shorter than the
  // buffer marks the end, so a file of exactly 1000 bytes takes a second read that gets 0.
  static std::string Load(const std::string& dosPath, int& code) {
    pc::DosFile file;
    std::string content;
    code = pc::OpenForReading(file, dosPath);
    if (code != 0) return content;
    char buffer[1000];
    std::size_t got = 0;
    do {
      code = pc::ReadBytes(file, buffer, sizeof buffer, got);
      // Runs even when the read has failed, so it relies on ReadBytes setting got in that case
      // too.
      content.append(buffer, got);
    } while (code == 0 && got == sizeof buffer);
    // Closing only after good reads keeps a read error from being overwritten by the close's own
    // code.
    if (code == 0) code = pc::CloseFile(file);
    return content;
  }
};

TEST_F(DosFilesTest, SavesAndReadsBackEveryByte) {
  const std::string content = AllBytes();
  ASSERT_EQ(Save("C:\\MOXEL.CFG", content), 0);
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), content);
  int code = -1;
  // Saved in upper case and asked for in lower case: the lookup ignores case.
  EXPECT_EQ(Load("c:\\moxel.cfg", code), content);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"});
}

TEST_F(DosFilesTest, ReplacesInOneStepAndKeepsThePermissionBits) {
  // Mode 0640 differs from the 0644 that a new file gets under the usual umask of 022, so keeping
  // it can't be mistaken for a fresh file's mode.
  root.WriteFile("moxel.cfg", "OLD CONTENT\r\n", 0640);
  pc::DosFile file;
  ASSERT_EQ(pc::CreateForWriting(file, "C:\\MOXEL.CFG"), 0);
  ASSERT_EQ(pc::WriteBytes(file, "NEW\r\n", 5), 0);
  // Until the close the old file is there as it was, beside the temporary file.
  EXPECT_EQ(root.ReadFile("moxel.cfg"), "OLD CONTENT\r\n");
  EXPECT_EQ(root.List().size(), 2u);
  ASSERT_EQ(pc::CloseFile(file), 0);
  EXPECT_EQ(root.ReadFile("moxel.cfg"), "NEW\r\n");
  EXPECT_EQ(root.Mode("moxel.cfg"), 0640u);
  // The file keeps its lower-case host name although the DOS path was in upper case, and the
  // temporary file is gone.
  EXPECT_EQ(root.List(), std::vector<std::string>{"moxel.cfg"});
  // The first close ended the file, so a second one finds no open handle.
  EXPECT_EQ(pc::CloseFile(file), pc::kDosInvalidHandle);
}

TEST_F(DosFilesTest, NewFilesTakeTheUmask) {
  for (mode_t mask : {mode_t{022}, mode_t{027}}) {
    mode_t old = umask(mask);
    // std::to_string writes the mask in decimal: 022 gives NEW18 and 027 gives NEW23, so each mask
    // makes a new file.
    std::string name = "NEW" + std::to_string(mask);
    EXPECT_EQ(Save("C:\\" + name, "x"), 0);
    // The umask belongs to the whole process. The check above is an EXPECT, not an ASSERT, so that
    // a failed save still gets here and restores it.
    umask(old);
    // 0666 without 022 is 0644, and without 027 it is 0640.
    EXPECT_EQ(root.Mode(name), 0666u & ~mask) << name;
  }
}

TEST_F(DosFilesTest, ThroughALinkTheLinkedFileIsReplaced) {
  root.WriteFile("real/moxel.cfg", "OLD", 0600);
  ASSERT_EQ(symlink((root / "real/moxel.cfg").c_str(), (root / "MOXEL.CFG").c_str()), 0);
  ASSERT_EQ(Save("C:\\MOXEL.CFG", "NEW"), 0);
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and report a regular file even if the
  // link had survived.
  ASSERT_EQ(lstat((root / "MOXEL.CFG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(root.ReadFile("real/moxel.cfg"), "NEW");
  EXPECT_EQ(root.Mode("real/moxel.cfg"), 0600u);
  // The linked file's own folder must hold no leftover temporary file either.
  EXPECT_EQ(root.List("real"), std::vector<std::string>{"moxel.cfg"});
}

TEST_F(DosFilesTest, AbandonedOrDroppedSavesLeaveTheOldFile) {
  root.WriteFile("MOXEL.CFG", "OLD");
  {
    pc::DosFile file;
    ASSERT_EQ(pc::CreateForWriting(file, "C:\\MOXEL.CFG"), 0);
    ASSERT_EQ(pc::WriteBytes(file, "NEW", 3), 0);
    pc::AbandonFile(file);
    EXPECT_EQ(pc::CloseFile(file), pc::kDosInvalidHandle);
  }
  {
    // A fatal error unwinds past the writer before it can close.
    pc::DosFile file;
    ASSERT_EQ(pc::CreateForWriting(file, "C:\\MOXEL.CFG"), 0);
    ASSERT_EQ(pc::WriteBytes(file, "NEW", 3), 0);
  }
  // Checked after both blocks have ended, so the second file's destructor has already run.
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), "OLD");
  EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"});
}

TEST_F(DosFilesTest, AFullDiskInTheMiddleLeavesTheOldFile) {
  const std::string old = "OLD CONTENT THAT MUST SURVIVE\r\n";
  root.WriteFile("MOXEL.CFG", old);
  // Above the file-size limit a write fails with EFBIG, the way a full disk fails with
  // ENOSPC; the limit also raises SIGXFSZ, which must not end the program.
  int status = RunInChild([] {
    // Lowered in a child because the hard limit drops too, which an ordinary process can't raise
    // again. The first 12 bytes fit under 64; the next 1000 don't. A failed EXPECT in a child
    // wouldn't reach the parent's test result, so each step has its own return value.
    rlimit limit{64, 64};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    pc::DosFile file;
    if (pc::CreateForWriting(file, "C:\\MOXEL.CFG") != 0) return 91;
    if (pc::WriteBytes(file, "first line\r\n", 12) != 0) return 92;
    std::string big(1000, 'x');
    if (pc::WriteBytes(file, big.data(), big.size()) != pc::kDosWriteFault) return 93;
    // The failure stays with the file: later calls give it again and put nothing in place.
    if (pc::WriteBytes(file, "y", 1) != pc::kDosWriteFault) return 94;
    if (pc::CloseFile(file) != pc::kDosWriteFault) return 95;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), old);
  EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"});
}

TEST_F(DosFilesTest, AWriteProtectedTargetIsRefusedBeforeAnythingIsWritten) {
  // The folder would let anybody rename over the file; the file itself says no.
  chmod(root.path().c_str(), 0777);
  root.WriteFile("MOXEL.CFG", "OLD", 0444);
  root.MakeFolder("CFGDIR");
  root.MakeFolder("locked");
  chmod((root / "locked").c_str(), 0555);
  // The superuser isn't held back by a folder's mode bits, so the refusal in the 0555 folder shows
  // only for an ordinary user.
  int status = RunAsOrdinaryUser([] {
    pc::DosFile file;
    if (pc::CreateForWriting(file, "C:\\MOXEL.CFG") != pc::kDosAccessDenied) return 10;
    // A refused create must leave the object closed, ready for the next attempt.
    if (file.open()) return 11;
    if (pc::CreateForWriting(file, "C:\\CFGDIR") != pc::kDosAccessDenied) return 12;
    if (pc::CreateForWriting(file, "C:\\LOCKED\\NEW.CFG") != pc::kDosAccessDenied) return 13;
    if (pc::MakeDirectory("C:\\LOCKED\\SUB") != pc::kDosAccessDenied) return 14;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), "OLD");
  EXPECT_EQ(root.Mode("MOXEL.CFG"), 0444u);
  // Upper case sorts before lower case in byte order. The extra parentheses keep the preprocessor
  // from splitting the macro's argument at the commas in the braces.
  EXPECT_EQ(root.List(), (std::vector<std::string>{"CFGDIR", "MOXEL.CFG", "locked"}));
  EXPECT_TRUE(root.List("locked").empty());
}

// A file that nobody may write is what the DOS read-only attribute was: refused to every
// user, the superuser too, who would otherwise replace it unasked.
TEST_F(DosFilesTest, AFileWithoutWriteBitsIsReadOnlyToEveryUser) {
  root.WriteFile("MOXEL.CFG", "OLD", 0444);
  pc::DosFile file;
  EXPECT_EQ(pc::CreateForWriting(file, "C:\\MOXEL.CFG"), pc::kDosAccessDenied);
  EXPECT_FALSE(file.open());
  // After the refused create there is no open file, so the write reports a bad handle and not the
  // denied access.
  EXPECT_EQ(pc::WriteBytes(file, "NEW", 3), pc::kDosInvalidHandle);
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), "OLD");
  EXPECT_EQ(root.Mode("MOXEL.CFG"), 0444u);
  EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"});
  // One write bit, even another's, makes it an ordinary file that its writers may replace.
  chmod((root / "MOXEL.CFG").c_str(), 0644);
  EXPECT_EQ(Save("C:\\MOXEL.CFG", "NEW"), 0);
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), "NEW");
}

TEST_F(DosFilesTest, OpenAndCreateFailuresGiveTheirDosCodes) {
  root.MakeFolder("bbs");
  root.WriteFile("file", "x");
  pc::DosFile file;
  // One path with the code expected from each of the two calls; 0 means success, as when a missing
  // file is created.
  struct Case {
    const char* path;
    int open;    // OpenForReading
    int create;  // CreateForWriting
  } const cases[] = {
      {"C:\\NOPE.CFG", pc::kDosFileNotFound, 0},
      {"C:\\NOPE\\X.CFG", pc::kDosPathNotFound, pc::kDosPathNotFound},
      {"C:\\FILE\\X.CFG", pc::kDosPathNotFound, pc::kDosPathNotFound},
      {"C:\\BBS", pc::kDosAccessDenied, pc::kDosAccessDenied},
      {"C:\\BBS\\", pc::kDosAccessDenied, pc::kDosAccessDenied},
      {"Q:\\MOXEL.CFG", pc::kDosPathNotFound, pc::kDosPathNotFound},
      {"", pc::kDosPathNotFound, pc::kDosPathNotFound},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(pc::OpenForReading(file, k.path), k.open) << k.path;
    EXPECT_FALSE(file.open()) << k.path;
    EXPECT_EQ(pc::CreateForWriting(file, k.path), k.create) << k.path;
    // C:\NOPE.CFG is created successfully; abandoning it keeps it off the disk, which the listing
    // after the loop relies on.
    pc::AbandonFile(file);
  }
  EXPECT_EQ(root.List(), (std::vector<std::string>{"bbs", "file"}));
}

TEST_F(DosFilesTest, AFifoIsRefusedWithoutWaitingForAWriter) {
  // A plain blocking open of a FIFO waits for the other end. Nobody opens it here, so such an open
  // would hang the test.
  ASSERT_EQ(mkfifo((root / "PIPE").c_str(), 0644), 0);
  pc::DosFile file;
  EXPECT_EQ(pc::OpenForReading(file, "C:\\PIPE"), pc::kDosAccessDenied);
  EXPECT_EQ(pc::CreateForWriting(file, "C:\\PIPE"), pc::kDosAccessDenied);
}

TEST_F(DosFilesTest, CallsOnTheWrongKindOfFile) {
  root.WriteFile("IN.TXT", "abc");
  pc::DosFile file;
  // Starts at a value no call here would give, so the 0 below proves that ReadBytes sets it on
  // failure.
  std::size_t got = 99;
  char buffer[8];
  EXPECT_EQ(pc::ReadBytes(file, buffer, sizeof buffer, got), pc::kDosInvalidHandle);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(pc::WriteBytes(file, "x", 1), pc::kDosInvalidHandle);
  ASSERT_EQ(pc::OpenForReading(file, "C:\\IN.TXT"), 0);
  // An open file of the wrong kind gives access denied, a closed one an invalid handle. The
  // refused write doesn't spoil the file: the read that follows still gets all three bytes.
  EXPECT_EQ(pc::WriteBytes(file, "x", 1), pc::kDosAccessDenied);
  EXPECT_EQ(pc::ReadBytes(file, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(buffer, got), "abc");
  EXPECT_EQ(pc::ReadBytes(file, buffer, sizeof buffer, got), 0);  // the end: no error
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(pc::CloseFile(file), 0);
  EXPECT_EQ(root.ReadFile("IN.TXT"), "abc");
}

TEST_F(DosFilesTest, EntryExistsAndMakeDirectory) {
  root.WriteFile("bbs/scan.exe", "x");
  EXPECT_TRUE(pc::EntryExists("C:\\BBS\\SCAN.EXE"));
  EXPECT_TRUE(pc::EntryExists("C:\\BBS"));
  EXPECT_FALSE(pc::EntryExists("C:"));  // a root is no directory entry
  EXPECT_FALSE(pc::EntryExists("c:\\"));
  EXPECT_FALSE(pc::EntryExists("C:\\BBS\\BAD"));
  EXPECT_FALSE(pc::EntryExists("Q:\\BBS"));
  EXPECT_FALSE(pc::EntryExists(""));

  EXPECT_EQ(pc::MakeDirectory("C:\\BBS\\BAD"), 0);
  EXPECT_TRUE(pc::EntryExists("c:\\bbs\\bad"));
  EXPECT_EQ(root.List("bbs"), (std::vector<std::string>{"BAD", "scan.exe"}));
  // An existing entry is access denied, whether it is a folder or a file; only a missing parent or
  // drive is path not found.
  EXPECT_EQ(pc::MakeDirectory("c:\\Bbs\\Bad"), pc::kDosAccessDenied);  // exists already
  EXPECT_EQ(pc::MakeDirectory("C:\\BBS\\SCAN.EXE"), pc::kDosAccessDenied);
  EXPECT_EQ(pc::MakeDirectory("C:\\NOPE\\BAD"), pc::kDosPathNotFound);
  EXPECT_EQ(pc::MakeDirectory("Q:\\BAD"), pc::kDosPathNotFound);
  EXPECT_EQ(pc::MakeDirectory(""), pc::kDosPathNotFound);
}

// Told without making anything, as MakeDirectory would answer.
TEST_F(DosFilesTest, CheckMakeDirectoryAnswersAsMakeDirectoryWould) {
  root.WriteFile("bbs/scan.exe", "x");
  root.MakeFolder("bbs/old");
  root.MakeFolder("locked");
  chmod((root / "locked").c_str(), 0555);
  chmod(root.path().c_str(), 0777);
  chmod((root / "bbs").c_str(), 0777);
  const char* const paths[] = {"C:\\BBS\\BAD",      "C:\\BBS\\BAD\\", "C:\\BBS\\OLD",
                               "C:\\BBS\\SCAN.EXE", "C:\\NOPE\\BAD",  "C:\\BBS\\SCAN.EXE\\X",
                               "C:\\LOCKED\\BAD",   "Q:\\BAD",        ""};
  int status = RunAsOrdinaryUser([&] {
    int failures = 0;
    for (const char* path : paths) {
      // Asked before the directory is made, since making it would change the answer.
      const int told = pc::CheckMakeDirectory(path);
      const int made = pc::MakeDirectory(path);
      if (told != made) {
        // Printed directly because the child can hand back only a number, here the count of paths
        // whose answers differ.
        std::fprintf(stderr, "%s: told %d, made %d\n", path, told, made);
        ++failures;
      }
      // The first two paths make the same folder, bbs/BAD. Left in place, it would turn the second
      // into a case of an existing folder.
      if (made == 0) rmdir((root / "bbs/BAD").c_str());
    }
    return failures;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pc::CheckMakeDirectory("C:\\BBS\\BAD"), 0);
  EXPECT_EQ(root.List("bbs"), (std::vector<std::string>{"old", "scan.exe"}));
}

// The expected codes are written as numbers to pin the values themselves. One errno can map
// differently by call: ENOENT is 2 for an open but 3 for making a directory, and EIO is 100 for a
// read but 101 for a write.
TEST(DosErrors, HostErrorsMapToDosCodesByCall) {
  using pc::DosCall;
  struct Case {
    int error;
    DosCall call;
    int dos;
  } const cases[] = {
      {ENOENT, DosCall::kOpen, 2},
      {ENOENT, DosCall::kMakeDirectory, 3},
      {ENOTDIR, DosCall::kOpen, 3},
      {EMFILE, DosCall::kOpen, 4},
      {ENFILE, DosCall::kOpen, 4},
      {EACCES, DosCall::kOpen, 5},
      {EPERM, DosCall::kWrite, 5},
      {EISDIR, DosCall::kOpen, 5},
      {EBADF, DosCall::kRead, 6},
      {EROFS, DosCall::kOpen, 150},
      {ENOSPC, DosCall::kWrite, 101},
      {EFBIG, DosCall::kWrite, 101},
      {EDQUOT, DosCall::kWrite, 101},
      {EIO, DosCall::kRead, 100},
      {EIO, DosCall::kWrite, 101},
      {ENOENT, DosCall::kStartProgram, 2},
      {ENOTDIR, DosCall::kStartProgram, 3},
      {EACCES, DosCall::kStartProgram, 5},
      {ENOMEM, DosCall::kStartProgram, 8},
      {E2BIG, DosCall::kStartProgram, 8},
      {ENOEXEC, DosCall::kStartProgram, 11},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(pc::DosErrorFromErrno(k.error, k.call), k.dos)
        << "errno " << k.error << " call " << static_cast<int>(k.call);
  }
}

}  // namespace
