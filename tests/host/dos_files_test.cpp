#include "host/dos_files.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/dos_errors.h"
#include "host/file_failure.h"
#include "host/folder_lock.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using mox_test::RunAsOrdinaryUser;
using mox_test::RunInChild;
using mox_test::ScopedCurrentFolder;
using mox_test::ScopedEnv;
using mox_test::TempFolder;

class DosFilesTest : public ::testing::Test {
 protected:
  TempFolder root_;
  ScopedEnv driveC_{"MOXSETUP_DRIVE_C", root_.path().c_str()};
  ScopedEnv driveQ_{"MOXSETUP_DRIVE_Q", nullptr};

  // Every byte value, CR LF and the Ctrl-Z end mark among them.
  static std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s + "\r\n\x1a" + std::string(5000, 'z');
  }

  static int Save(const std::string& dosPath, const std::string& content) {
    host::DosFile file;
    if (int code = host::CreateForWriting(file, dosPath)) return code;
    if (int code = host::WriteBytes(file, content.data(), content.size())) return code;
    return host::CloseFile(file);
  }

  // A save of C:\MOXEL.CFG, which holds "OLD" with the given mode, refused with 5 when it is
  // created: nothing is open and the old file is as it was, alone.
  void ExpectRefusedAndKept(mode_t mode) const {
    host::DosFile file;
    EXPECT_EQ(host::CreateForWriting(file, "C:\\MOXEL.CFG"), host::kDosAccessDenied);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(host::WriteBytes(file, "NEW", 3), host::kDosInvalidHandle);
    EXPECT_EQ(root_.ReadFile("MOXEL.CFG"), "OLD");
    EXPECT_EQ(root_.Mode("MOXEL.CFG"), mode);
    EXPECT_EQ(root_.List(), std::vector<std::string>{"MOXEL.CFG"});
  }

  static std::string Load(const std::string& dosPath, int& code) {
    host::DosFile file;
    std::string content;
    code = host::OpenForReading(file, dosPath);
    if (code != 0) return content;
    char buffer[1000];
    std::size_t got = 0;
    do {
      code = host::ReadBytes(file, buffer, sizeof buffer, got);
      content.append(buffer, got);
    } while (code == 0 && got == sizeof buffer);
    if (code == 0) code = host::CloseFile(file);
    return content;
  }
};

TEST_F(DosFilesTest, SavesAndReadsBackEveryByte) {
  const std::string content = AllBytes();
  ASSERT_EQ(Save("C:\\MOXEL.CFG", content), 0);
  EXPECT_EQ(root_.ReadFile("MOXEL.CFG"), content);
  int code = -1;
  EXPECT_EQ(Load("c:\\moxel.cfg", code), content);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(root_.List(), std::vector<std::string>{"MOXEL.CFG"});
}

TEST_F(DosFilesTest, ReplacesInOneStepAndKeepsThePermissionBits) {
  root_.WriteFile("moxel.cfg", "OLD CONTENT\r\n", 0640);
  host::DosFile file;
  ASSERT_EQ(host::CreateForWriting(file, "C:\\MOXEL.CFG"), 0);
  ASSERT_EQ(host::WriteBytes(file, "NEW\r\n", 5), 0);
  // Until the close the old file is there as it was, beside the temporary file.
  EXPECT_EQ(root_.ReadFile("moxel.cfg"), "OLD CONTENT\r\n");
  EXPECT_EQ(root_.List().size(), 2u);
  ASSERT_EQ(host::CloseFile(file), 0);
  EXPECT_EQ(root_.ReadFile("moxel.cfg"), "NEW\r\n");
  EXPECT_EQ(root_.Mode("moxel.cfg"), 0640u);
  EXPECT_EQ(root_.List(), std::vector<std::string>{"moxel.cfg"});
  EXPECT_EQ(host::CloseFile(file), host::kDosInvalidHandle);
}

// What each flush of a save found: the flushed descriptor's kind and content, and what the
// target's name gave at that moment.
struct Flush {
  bool Folder;
  std::string Content;  // a file's
  std::string Target;
};
std::vector<Flush> flushes;
std::string flushTarget;

int WatchedFlush(int descriptor) {
  struct stat st {};
  fstat(descriptor, &st);
  Flush seen{S_ISDIR(st.st_mode), {}, {}};
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // The file is open for writing only: its content is read through a descriptor of its own.
  if (!seen.Folder) seen.Content = read("/proc/self/fd/" + std::to_string(descriptor));
  seen.Target = read(flushTarget);
  flushes.push_back(seen);
  return fsync(descriptor);
}

// The new content is on the disk before its name takes the old file's place, and the name
// after: a crash in between leaves the old file or the whole new one, never an empty one.
TEST_F(DosFilesTest, ASaveIsOnTheDiskBeforeItsRenameAndTheFolderAfter) {
  root_.WriteFile("MOXEL.CFG", "OLD\r\n");
  flushTarget = root_ / "MOXEL.CFG";
  flushes.clear();
  const host::SyncCall saved = host::SetSyncCall(WatchedFlush);
  const int code = Save("C:\\MOXEL.CFG", "NEW\r\n");
  host::SetSyncCall(saved);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(flushes.size(), 2u);
  EXPECT_FALSE(flushes[0].Folder);
  EXPECT_EQ(flushes[0].Content, "NEW\r\n");
  EXPECT_EQ(flushes[0].Target, "OLD\r\n");
  EXPECT_TRUE(flushes[1].Folder);
  EXPECT_EQ(flushes[1].Target, "NEW\r\n");
}

TEST_F(DosFilesTest, NewFilesTakeTheUmask) {
  for (mode_t mask : {mode_t{022}, mode_t{027}}) {
    mode_t old = umask(mask);
    std::string name = "NEW" + std::to_string(mask);
    EXPECT_EQ(Save("C:\\" + name, "x"), 0);
    umask(old);
    EXPECT_EQ(root_.Mode(name), 0666u & ~mask) << name;
  }
}

// --- Who may read a saved file ---

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr gid_t kUsers = 100;

// The mode that the replacing file had when it was given the old file's mode.
int modeBeforeTheChange = -1;

int RecordingChangeMode(int descriptor, unsigned mode) {
  struct stat st {};
  fstat(descriptor, &st);
  modeBeforeTheChange = static_cast<int>(st.st_mode & 07777);
  return fchmod(descriptor, static_cast<mode_t>(mode));
}

int RefusingChangeMode(int, unsigned) {
  errno = EPERM;
  return -1;
}

class ScopedChangeMode {
 public:
  explicit ScopedChangeMode(host::ChangeModeCall call) : saved_(host::SetChangeModeCall(call)) {}
  ~ScopedChangeMode() { host::SetChangeModeCall(saved_); }
  ScopedChangeMode(const ScopedChangeMode&) = delete;
  ScopedChangeMode& operator=(const ScopedChangeMode&) = delete;

 private:
  host::ChangeModeCall saved_;
};

// Runs body in a child, as nobody in the given groups when asNobody, else as the test's user.
int RunAs(bool asNobody, const std::vector<gid_t>& groups, const std::function<int()>& body) {
  return RunInChild([&] {
    if (asNobody) {
      if (setgroups(groups.size(), groups.data()) != 0 || setgid(kNogroup) != 0 ||
          setuid(kNobody) != 0) {
        return 99;
      }
    }
    return body();
  });
}

TEST_F(DosFilesTest, ASaveKeepsModeOwnerAndGroupAndShowsNoMoreOnTheWay) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root: the files belong to root and to nobody, and the saves run as "
                    "either";
  }
  chmod(root_.path().c_str(), 0777);
  struct Case {
    const char* Name;
    mode_t Mode;
    uid_t Uid;
    gid_t Gid;
    bool AsNobody;
    std::vector<gid_t> Groups;
    mode_t WantMode;
    uid_t WantUid;
    gid_t WantGid;
  };
  // clang-format off
  const Case cases[] = {
      {"0600, root's, by root",              0600, 0,       0,        false, {},       0600, 0,       0},
      {"0640, root's, by root",              0640, 0,       0,        false, {},       0640, 0,       0},
      {"0644, root's, by root",              0644, 0,       0,        false, {},       0644, 0,       0},
      {"0600, nobody's, by root",            0600, kNobody, kNogroup, false, {},       0600, kNobody, kNogroup},
      {"0640, nobody's in users, by root",   0640, kNobody, kUsers,   false, {},       0640, kNobody, kUsers},
      {"0600 by its owner",                  0600, kNobody, kNogroup, true,  {},       0600, kNobody, kNogroup},
      {"0640 by its owner",                  0640, kNobody, kNogroup, true,  {},       0640, kNobody, kNogroup},
      {"0644 by its owner",                  0644, kNobody, kNogroup, true,  {},       0644, kNobody, kNogroup},
      // An ordinary user cannot give the file away: it becomes his, in its old group when
      // he is in that group...
      {"0660, root's in users, by a member", 0660, 0,       kUsers,   true,  {kUsers}, 0660, kNobody, kUsers},
      // ... and otherwise the group he can give it has no more than others had.
      {"0660, his own in root's group",      0660, kNobody, 0,        true,  {},       0600, kNobody, kNogroup},
      {"0664, his own in root's group",      0664, kNobody, 0,        true,  {},       0644, kNobody, kNogroup},
      {"0666, root's, by anybody",           0666, 0,       0,        true,  {},       0666, kNobody, kNogroup},
  };
  // clang-format on
  ScopedChangeMode recording(RecordingChangeMode);
  for (const Case& c : cases) {
    root_.WriteFile("MOXEL.CFG", "OLD", c.Mode);
    ASSERT_EQ(chown((root_ / "MOXEL.CFG").c_str(), c.Uid, c.Gid), 0) << c.Name;
    modeBeforeTheChange = -1;
    int status = RunAs(c.AsNobody, c.Groups, [] {
      if (Save("C:\\MOXEL.CFG", "NEW") != 0) return 1;
      // Until it has the old file's mode, nobody but its maker may read the new file.
      return modeBeforeTheChange == 0600 ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << c.Name;
    struct stat st {};
    ASSERT_EQ(stat((root_ / "MOXEL.CFG").c_str(), &st), 0) << c.Name;
    EXPECT_EQ(st.st_mode & 07777, c.WantMode) << c.Name;
    EXPECT_EQ(st.st_uid, c.WantUid) << c.Name;
    EXPECT_EQ(st.st_gid, c.WantGid) << c.Name;
    EXPECT_EQ(root_.ReadFile("MOXEL.CFG"), "NEW") << c.Name;
    EXPECT_EQ(root_.List(), std::vector<std::string>{"MOXEL.CFG"}) << c.Name;
    unlink((root_ / "MOXEL.CFG").c_str());
  }
}

TEST_F(DosFilesTest, AModeThatCannotBeGivenFailsTheSaveAndKeepsTheOldFile) {
  root_.WriteFile("MOXEL.CFG", "OLD", 0600);
  ScopedChangeMode refusing(RefusingChangeMode);
  ExpectRefusedAndKept(0600);
  // A new file takes the mode it is made with: nothing to refuse.
  EXPECT_EQ(Save("C:\\NEW.CFG", "NEW"), 0);
  EXPECT_EQ(root_.ReadFile("NEW.CFG"), "NEW");
}

TEST_F(DosFilesTest, ThroughALinkTheLinkedFileIsReplaced) {
  root_.WriteFile("real/moxel.cfg", "OLD", 0600);
  ASSERT_EQ(symlink((root_ / "real/moxel.cfg").c_str(), (root_ / "MOXEL.CFG").c_str()), 0);
  ASSERT_EQ(Save("C:\\MOXEL.CFG", "NEW"), 0);
  struct stat st {};
  ASSERT_EQ(lstat((root_ / "MOXEL.CFG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(root_.ReadFile("real/moxel.cfg"), "NEW");
  EXPECT_EQ(root_.Mode("real/moxel.cfg"), 0600u);
  EXPECT_EQ(root_.List("real"), std::vector<std::string>{"moxel.cfg"});
}

TEST_F(DosFilesTest, AbandonedOrDroppedSavesLeaveTheOldFile) {
  root_.WriteFile("MOXEL.CFG", "OLD");
  {
    host::DosFile file;
    ASSERT_EQ(host::CreateForWriting(file, "C:\\MOXEL.CFG"), 0);
    ASSERT_EQ(host::WriteBytes(file, "NEW", 3), 0);
    host::AbandonFile(file);
    EXPECT_EQ(host::CloseFile(file), host::kDosInvalidHandle);
  }
  {
    // A fatal error unwinds past the writer before it can close.
    host::DosFile file;
    ASSERT_EQ(host::CreateForWriting(file, "C:\\MOXEL.CFG"), 0);
    ASSERT_EQ(host::WriteBytes(file, "NEW", 3), 0);
  }
  EXPECT_EQ(root_.ReadFile("MOXEL.CFG"), "OLD");
  EXPECT_EQ(root_.List(), std::vector<std::string>{"MOXEL.CFG"});
}

TEST_F(DosFilesTest, AFullDiskInTheMiddleLeavesTheOldFile) {
  const std::string old = "OLD CONTENT THAT MUST SURVIVE\r\n";
  root_.WriteFile("MOXEL.CFG", old);
  // Above the file-size limit a write fails with EFBIG, the way a full disk fails with
  // ENOSPC; the limit also raises SIGXFSZ, which must not end the program.
  int status = RunInChild([] {
    rlimit limit{64, 64};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    host::DosFile file;
    if (host::CreateForWriting(file, "C:\\MOXEL.CFG") != 0) return 91;
    if (host::WriteBytes(file, "first line\r\n", 12) != 0) return 92;
    std::string big(1000, 'x');
    if (host::WriteBytes(file, big.data(), big.size()) != host::kDosWriteFault) return 93;
    // The failure stays with the file: later calls give it again and put nothing in place.
    if (host::WriteBytes(file, "y", 1) != host::kDosWriteFault) return 94;
    if (host::CloseFile(file) != host::kDosWriteFault) return 95;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root_.ReadFile("MOXEL.CFG"), old);
  EXPECT_EQ(root_.List(), std::vector<std::string>{"MOXEL.CFG"});
}

TEST_F(DosFilesTest, AWriteProtectedTargetIsRefusedBeforeAnythingIsWritten) {
  // The folder would let anybody rename over the file; the file itself says no.
  chmod(root_.path().c_str(), 0777);
  root_.WriteFile("MOXEL.CFG", "OLD", 0444);
  root_.MakeFolder("CFGDIR");
  root_.MakeFolder("locked");
  chmod((root_ / "locked").c_str(), 0555);
  int status = RunAsOrdinaryUser([] {
    host::DosFile file;
    if (host::CreateForWriting(file, "C:\\MOXEL.CFG") != host::kDosAccessDenied) return 10;
    if (file.IsOpen()) return 11;
    if (host::CreateForWriting(file, "C:\\CFGDIR") != host::kDosAccessDenied) return 12;
    if (host::CreateForWriting(file, "C:\\LOCKED\\NEW.CFG") != host::kDosAccessDenied) return 13;
    if (host::MakeDirectory("C:\\LOCKED\\SUB") != host::kDosAccessDenied) return 14;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root_.ReadFile("MOXEL.CFG"), "OLD");
  EXPECT_EQ(root_.Mode("MOXEL.CFG"), 0444u);
  EXPECT_EQ(root_.List(), (std::vector<std::string>{"CFGDIR", "MOXEL.CFG", "locked"}));
  EXPECT_TRUE(root_.List("locked").empty());
}

// Where no file can be made beside it, a file that may be written is rewritten in place, as
// the DOS "create or truncate" would, but with its old bytes kept until the new ones are on
// the disk; a file that may not be written is still refused before anything is written.
TEST_F(DosFilesTest, AWritableFileInAFolderThatIsNotIsRewrittenInPlace) {
  const std::string shortOld = "OLD\r\n";
  const std::string longOld = std::string(200, 'o') + "\r\n";
  const std::string longNew = std::string(1000, 'n') + "\r\n";
  struct Case {
    const char* Name;
    std::string Old;
    mode_t Mode;
    std::string Content;  // to save
    rlim_t SizeLimit;     // bytes a file may have; 0 for no limit
    int Code;
    std::string After;
  } const cases[] = {
      {"a longer content", shortOld, 0666, longNew, 0, 0, longNew},
      {"a shorter content", longOld, 0666, "NEW\r\n", 0, 0, "NEW\r\n"},
      {"an empty content", shortOld, 0666, "", 0, 0, ""},
      // The disk fills up half-way through the new bytes: the old ones go back.
      {"a full disk", shortOld, 0666, longNew, 64, host::kDosWriteFault, shortOld},
      {"a read-only file", shortOld, 0444, longNew, 0, host::kDosAccessDenied, shortOld},
  };
  for (const Case& c : cases) {
    chmod(root_.path().c_str(), 0755);
    root_.WriteFile("MOXEL.CFG", c.Old, c.Mode);
    chmod(root_.path().c_str(), 0555);
    struct stat before {};
    stat((root_ / "MOXEL.CFG").c_str(), &before);
    int status = RunAsOrdinaryUser([&c] {
      if (c.SizeLimit != 0) {
        rlimit limit{c.SizeLimit, c.SizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
      }
      return Save("C:\\MOXEL.CFG", c.Content);
    });
    EXPECT_EQ(status, c.Code) << c.Name;
    EXPECT_EQ(root_.ReadFile("MOXEL.CFG"), c.After) << c.Name;
    struct stat after {};
    stat((root_ / "MOXEL.CFG").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << c.Name;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.Name;
    EXPECT_EQ(after.st_uid, before.st_uid) << c.Name;
    EXPECT_EQ(root_.List(), std::vector<std::string>{"MOXEL.CFG"}) << c.Name;
  }

  // Given up before the close, nothing of the new content reaches the file.
  chmod(root_.path().c_str(), 0755);
  root_.WriteFile("MOXEL.CFG", shortOld, 0666);
  chmod(root_.path().c_str(), 0555);
  int status = RunAsOrdinaryUser([] {
    host::DosFile file;
    if (host::CreateForWriting(file, "C:\\MOXEL.CFG") != 0) return 1;
    if (host::WriteBytes(file, "NEW", 3) != 0) return 2;
    host::AbandonFile(file);
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root_.ReadFile("MOXEL.CFG"), shortOld);

  // A new file still needs a folder that takes it.
  status = RunAsOrdinaryUser([] { return Save("C:\\NEW.CFG", "NEW"); });
  EXPECT_EQ(status, host::kDosAccessDenied);
  EXPECT_EQ(root_.List(), std::vector<std::string>{"MOXEL.CFG"});
}

// A file with more than one name (hard links, here in two folders) is rewritten in place:
// replaced by a new file, only the name saved under would see the new content.
TEST_F(DosFilesTest, AFileWithMoreThanOneNameIsRewrittenInPlaceForEveryName) {
  root_.WriteFile("A/MOXEL.CFG", "OLD\r\n", 0640);
  root_.MakeFolder("B");
  ASSERT_EQ(link((root_ / "A/MOXEL.CFG").c_str(), (root_ / "B/MOXEL.CFG").c_str()), 0);
  struct stat before {};
  stat((root_ / "A/MOXEL.CFG").c_str(), &before);
  ASSERT_EQ(Save("C:\\B\\MOXEL.CFG", "NEW\r\n"), 0);
  for (const char* name : {"A/MOXEL.CFG", "B/MOXEL.CFG"}) {
    EXPECT_EQ(root_.ReadFile(name), "NEW\r\n") << name;
    struct stat after {};
    stat((root_ / name).c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << name;
    EXPECT_EQ(after.st_nlink, 2u) << name;
    EXPECT_EQ(after.st_mode, before.st_mode) << name;
  }
  EXPECT_EQ(root_.List("A"), std::vector<std::string>{"MOXEL.CFG"});
  EXPECT_EQ(root_.List("B"), std::vector<std::string>{"MOXEL.CFG"});
}

namespace {

// The peak resident memory of this process so far, in KiB (VmHWM of /proc/self/status).
long PeakMemoryKib() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return -1;
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  std::fclose(status);
  return kib;
}

int failingSyncAt = 0;  // the call of the sync seam that fails, from 1; 0 for none
int syncCalls = 0;

int CountedSync(int descriptor) {
  if (++syncCalls == failingSyncAt) {
    errno = EIO;
    return -1;
  }
  return fsync(descriptor);
}

}  // namespace

// The in-place rewrite keeps what it needs to undo a failure without holding the old file:
// the bytes it overwrites, and a copy of what it cuts away. A file of 36 short lines and a
// 48 MiB tail after them is saved with little more memory than the new content.
TEST_F(DosFilesTest, TheInPlaceRewriteOfAFileWithALongTailNeedsLittleMemory) {
  const std::string head = "1\r\nC:\\WORK\r\n";
  root_.WriteFile("A/MOXEL.CFG", head);
  ASSERT_EQ(truncate((root_ / "A/MOXEL.CFG").c_str(), 48 << 20), 0);  // a tail of zeros
  root_.MakeFolder("B");
  ASSERT_EQ(link((root_ / "A/MOXEL.CFG").c_str(), (root_ / "B/MOXEL.CFG").c_str()), 0);
  const int status = RunInChild([] {
    const long before = PeakMemoryKib();
    if (before < 0) return 90;
    if (Save("C:\\A\\MOXEL.CFG", "2\r\nC:\\MOXWORK\r\n") != 0) return 91;
    const long grown = PeakMemoryKib() - before;
    return grown < 8 * 1024 ? 0 : 92;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root_.ReadFile("B/MOXEL.CFG"), "2\r\nC:\\MOXWORK\r\n");
}

// Whichever step of the in-place rewrite fails, the old content is back, the bytes the new
// ones overwrote and the tail that was cut away alike.
TEST_F(DosFilesTest, AFailedInPlaceRewriteLeavesTheWholeOldContent) {
  const std::string tail = "\x1a" + std::string(300000, 't') + "end";
  const std::string old = "OLD LINE ONE\r\nOLD LINE TWO\r\n" + tail;
  // clang-format off
  struct Case {
    const char* Name;
    std::string Content;
    int FailAt;  // the sync that fails: 1 after the new bytes, 2 after the cut
  } const cases[] = {
      {"shorter, the first sync",  "NEW\r\n", 1},
      {"shorter, after the cut",   "NEW\r\n", 2},
      {"longer, the first sync",   std::string(400000, 'n'), 1},
      {"longer, the second sync",  std::string(400000, 'n'), 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    root_.WriteFile("A/MOXEL.CFG", old);
    root_.MakeFolder("B");
    std::filesystem::remove(root_ / "B/MOXEL.CFG");
    ASSERT_EQ(link((root_ / "A/MOXEL.CFG").c_str(), (root_ / "B/MOXEL.CFG").c_str()), 0);
    failingSyncAt = c.FailAt;
    syncCalls = 0;
    const host::SyncCall saved = host::SetSyncCall(CountedSync);
    EXPECT_EQ(Save("C:\\A\\MOXEL.CFG", c.Content), host::kDosWriteFault) << c.Name;
    host::SetSyncCall(saved);
    EXPECT_GE(syncCalls, c.FailAt) << c.Name;
    EXPECT_TRUE(root_.ReadFile("B/MOXEL.CFG") == old) << c.Name;
    EXPECT_EQ(root_.List("A"), std::vector<std::string>{"MOXEL.CFG"}) << c.Name;
  }
  failingSyncAt = 0;

  // No room for the copy of the tail: refused before anything is written.
  ScopedEnv noTemporaryFolder("TMPDIR", (root_ / "none").c_str());
  EXPECT_EQ(Save("C:\\A\\MOXEL.CFG", "NEW\r\n"), host::kDosWriteFault);
  EXPECT_TRUE(root_.ReadFile("B/MOXEL.CFG") == old);
}

// A save killed between making its temporary file and the rename leaves that file behind;
// the next program to hold the folder's lock removes it, and nothing else.
// A 32-bit build has large files and a 64-bit time as a 64-bit one does: without them
// readdir gives up (EOVERFLOW) at a directory cookie beyond 32 bits, which a 64-bit kernel's
// file systems hand out, and the scan below stops before it finds the file.
TEST(HostTypes, FileOffsetsAndTimesHave64Bits) {
  EXPECT_EQ(sizeof(off_t), 8u);
  EXPECT_EQ(sizeof(ino_t), 8u);
  EXPECT_EQ(sizeof(time_t), 8u);
}

TEST_F(DosFilesTest, TheTemporaryFileOfAKilledSaveIsRemovedByTheNextHolderOfTheFolder) {
  root_.WriteFile("MOXEL.CFG", "OLD");
  int status = RunInChild([] {
    host::DosFile file;
    if (host::CreateForWriting(file, "C:\\MOXEL.CFG") != 0) return 1;
    if (host::WriteBytes(file, "NEW", 3) != 0) return 2;
    kill(getpid(), SIGKILL);
    return 3;
  });
  ASSERT_EQ(status, 1000 + SIGKILL);
  std::vector<std::string> left = root_.List();
  ASSERT_EQ(left.size(), 2u);
  const std::string killedSave = left[0];
  EXPECT_EQ(killedSave.substr(0, 12), ".~MOXEL.CFG.");

  // Names the program never makes, and entries that are not plain files.
  const std::vector<std::string> kept = {
      ".~MOXEL.CFG.0123456",   ".~MOXEL.CFG.012345678", ".~MOXEL.CFG.0123456g",
      ".~MOXEL.CFG.ABCDEF01",  ".~MOXEL.CFG01234567",   "~MOXEL.CFG.01234567",
      ".~OTHER.CFG.01234567",  ".~MOXEL.CF.01234567",   ".~MOXEL.CFG.01234567.bak",
      ".~MOXEL.CFG.89abcdef/", ".~MOXEL.CFG.76543210@",
  };
  for (const std::string& name : kept) {
    if (name.back() == '/') {
      root_.MakeFolder(name.substr(0, name.size() - 1));
    } else if (name.back() == '@') {
      ASSERT_EQ(symlink("MOXEL.CFG", (root_ / name.substr(0, name.size() - 1)).c_str()), 0);
    } else {
      root_.WriteFile(name, "kept");
    }
  }
  // The file spelt in another case has temporary files of that spelling.
  root_.WriteFile(".~moxel.cfg.deadbeef", "stale");

  // Without the lock, or while another holds it, nothing goes.
  host::FolderLock lock;
  EXPECT_EQ(host::RemoveStaleTemporaryFiles(lock, "MOXEL.CFG"), 0);
  {
    mox_test::StandingChild holder([this] {
      static host::FolderLock held;
      return static_cast<int>(host::LockFolder(held, root_.path().c_str()));
    });
    ASSERT_EQ(holder.Result(), static_cast<int>(host::FolderLockResult::kLocked));
    EXPECT_EQ(host::LockFolder(lock, root_.path().c_str()), host::FolderLockResult::kBusy);
    EXPECT_EQ(host::RemoveStaleTemporaryFiles(lock, "MOXEL.CFG"), 0);
    EXPECT_TRUE(root_.Exists(killedSave));
  }

  ASSERT_EQ(host::LockFolder(lock, root_.path().c_str()), host::FolderLockResult::kLocked);
  EXPECT_EQ(host::RemoveStaleTemporaryFiles(lock, "MOXEL.CFG"), 2);
  std::vector<std::string> expected = {"MOXEL.CFG"};
  for (const std::string& name : kept) {
    expected.push_back(name.back() == '/' || name.back() == '@' ? name.substr(0, name.size() - 1)
                                                                : name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(root_.List(), expected);
  EXPECT_EQ(root_.ReadFile("MOXEL.CFG"), "OLD");
}

// A file that nobody may write is what the DOS read-only attribute was: refused to every
// user, the superuser too, who would otherwise replace it unasked.
TEST_F(DosFilesTest, AFileWithoutWriteBitsIsReadOnlyToEveryUser) {
  root_.WriteFile("MOXEL.CFG", "OLD", 0444);
  ExpectRefusedAndKept(0444);
  // One write bit, even another's, makes it an ordinary file that its writers may replace.
  chmod((root_ / "MOXEL.CFG").c_str(), 0644);
  EXPECT_EQ(Save("C:\\MOXEL.CFG", "NEW"), 0);
  EXPECT_EQ(root_.ReadFile("MOXEL.CFG"), "NEW");
}

TEST_F(DosFilesTest, OpenAndCreateFailuresGiveTheirDosCodes) {
  root_.MakeFolder("bbs");
  root_.WriteFile("file", "x");
  host::DosFile file;
  struct Case {
    const char* Path;
    int Open;    // OpenForReading
    int Create;  // CreateForWriting
  } const cases[] = {
      {"C:\\NOPE.CFG", host::kDosFileNotFound, 0},
      {"C:\\NOPE\\X.CFG", host::kDosPathNotFound, host::kDosPathNotFound},
      {"C:\\FILE\\X.CFG", host::kDosPathNotFound, host::kDosPathNotFound},
      {"C:\\BBS", host::kDosAccessDenied, host::kDosAccessDenied},
      {"C:\\BBS\\", host::kDosAccessDenied, host::kDosAccessDenied},
      {"Q:\\MOXEL.CFG", host::kDosPathNotFound, host::kDosPathNotFound},
      {"", host::kDosPathNotFound, host::kDosPathNotFound},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(host::OpenForReading(file, k.Path), k.Open) << k.Path;
    EXPECT_FALSE(file.IsOpen()) << k.Path;
    EXPECT_EQ(host::CreateForWriting(file, k.Path), k.Create) << k.Path;
    host::AbandonFile(file);
  }
  EXPECT_EQ(root_.List(), (std::vector<std::string>{"bbs", "file"}));
}

TEST_F(DosFilesTest, AFifoIsRefusedWithoutWaitingForAWriter) {
  ASSERT_EQ(mkfifo((root_ / "PIPE").c_str(), 0644), 0);
  host::DosFile file;
  EXPECT_EQ(host::OpenForReading(file, "C:\\PIPE"), host::kDosAccessDenied);
  EXPECT_EQ(host::CreateForWriting(file, "C:\\PIPE"), host::kDosAccessDenied);
}

TEST_F(DosFilesTest, CallsOnTheWrongKindOfFile) {
  root_.WriteFile("IN.TXT", "abc");
  host::DosFile file;
  std::size_t got = 99;
  char buffer[8];
  EXPECT_EQ(host::ReadBytes(file, buffer, sizeof buffer, got), host::kDosInvalidHandle);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(host::WriteBytes(file, "x", 1), host::kDosInvalidHandle);
  ASSERT_EQ(host::OpenForReading(file, "C:\\IN.TXT"), 0);
  EXPECT_EQ(host::WriteBytes(file, "x", 1), host::kDosAccessDenied);
  EXPECT_EQ(host::ReadBytes(file, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(buffer, got), "abc");
  EXPECT_EQ(host::ReadBytes(file, buffer, sizeof buffer, got), 0);  // the end: no error
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(host::CloseFile(file), 0);
  EXPECT_EQ(root_.ReadFile("IN.TXT"), "abc");
}

TEST_F(DosFilesTest, EntryExistsAndMakeDirectory) {
  root_.WriteFile("bbs/scan.exe", "x");
  EXPECT_TRUE(host::EntryExists("C:\\BBS\\SCAN.EXE"));
  EXPECT_TRUE(host::EntryExists("C:\\BBS"));
  EXPECT_FALSE(host::EntryExists("C:"));  // a root is no directory entry
  EXPECT_FALSE(host::EntryExists("c:\\"));
  EXPECT_FALSE(host::EntryExists("C:\\BBS\\BAD"));
  EXPECT_FALSE(host::EntryExists("Q:\\BBS"));
  EXPECT_FALSE(host::EntryExists(""));

  EXPECT_EQ(host::MakeDirectory("C:\\BBS\\BAD"), 0);
  EXPECT_TRUE(host::EntryExists("c:\\bbs\\bad"));
  EXPECT_EQ(root_.List("bbs"), (std::vector<std::string>{"BAD", "scan.exe"}));
  EXPECT_EQ(host::MakeDirectory("c:\\Bbs\\Bad"), host::kDosAccessDenied);  // exists already
  EXPECT_EQ(host::MakeDirectory("C:\\BBS\\SCAN.EXE"), host::kDosAccessDenied);
  EXPECT_EQ(host::MakeDirectory("C:\\NOPE\\BAD"), host::kDosPathNotFound);
  EXPECT_EQ(host::MakeDirectory("Q:\\BAD"), host::kDosPathNotFound);
  EXPECT_EQ(host::MakeDirectory(""), host::kDosPathNotFound);
}

// The path check makes the bad-files folder, often as root: a ".." too many must not put it
// beside the drive's folder.
TEST_F(DosFilesTest, AFolderNamedAboveTheDriveRootIsMadeAtTheRoot) {
  const std::string name = std::filesystem::path(root_.path()).filename().string() + "-above";
  const std::string above = std::filesystem::path(root_.path()).parent_path() / name;
  EXPECT_EQ(host::MakeDirectory("C:\\..\\" + name), 0);
  EXPECT_TRUE(root_.IsFolder(name));
  EXPECT_FALSE(std::filesystem::exists(above));
  std::filesystem::remove(above);
  EXPECT_TRUE(host::EntryExists("C:\\BBS\\..\\..\\" + name));
}

// A MOXEL.CFG that another user may write names the folders that the path check makes,
// often as root: outside every drive no value, an absolute host path or one ".." too many,
// makes, finds or reports anything beside the configuration's folder.
TEST_F(DosFilesTest, NoPathLeadsOutOfTheConfigurationFolder) {
  TempFolder other;  // held by no drive
  other.MakeFolder("cfg");
  other.MakeFolder("taken");
  ScopedCurrentFolder here(other / "cfg");

  EXPECT_EQ(host::MakeDirectory(other / "elsewhere"), host::kDosPathNotFound);
  EXPECT_EQ(host::CheckMakeDirectory(other / "elsewhere"), host::kDosPathNotFound);
  EXPECT_EQ(host::MakeDirectory("..\\..\\..\\X"), 0);
  EXPECT_EQ(host::MakeDirectory("/SRV"), 0);
  EXPECT_FALSE(host::EntryExists("..\\TAKEN"));
  EXPECT_FALSE(host::EntryExists(other / "taken"));
  EXPECT_TRUE(host::EntryExists("..\\X"));
  EXPECT_EQ(other.List(), (std::vector<std::string>{"cfg", "taken"}));
  EXPECT_EQ(other.List("cfg"), (std::vector<std::string>{"SRV", "X"}));
}

// Told without making anything, as MakeDirectory would answer.
TEST_F(DosFilesTest, CheckMakeDirectoryAnswersAsMakeDirectoryWould) {
  root_.WriteFile("bbs/scan.exe", "x");
  root_.MakeFolder("bbs/old");
  root_.MakeFolder("locked");
  chmod((root_ / "locked").c_str(), 0555);
  chmod(root_.path().c_str(), 0777);
  chmod((root_ / "bbs").c_str(), 0777);
  const char* const paths[] = {"C:\\BBS\\BAD",      "C:\\BBS\\BAD\\", "C:\\BBS\\OLD",
                               "C:\\BBS\\SCAN.EXE", "C:\\NOPE\\BAD",  "C:\\BBS\\SCAN.EXE\\X",
                               "C:\\LOCKED\\BAD",   "Q:\\BAD",        ""};
  int status = RunAsOrdinaryUser([&] {
    int failures = 0;
    for (const char* path : paths) {
      const int told = host::CheckMakeDirectory(path);
      const int made = host::MakeDirectory(path);
      if (told != made) {
        std::fprintf(stderr, "%s: told %d, made %d\n", path, told, made);
        ++failures;
      }
      if (made == 0) rmdir((root_ / "bbs/BAD").c_str());
    }
    return failures;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(host::CheckMakeDirectory("C:\\BBS\\BAD"), 0);
  EXPECT_EQ(root_.List("bbs"), (std::vector<std::string>{"old", "scan.exe"}));
}

// Told without making or changing anything, as the save would find it: a read-only file, a
// folder that takes no new file, a folder in the file's place. A writable file in a folder
// that takes no new file is rewritten in place, and so is no refusal.
TEST_F(DosFilesTest, CheckCreateForWritingAnswersAsTheSaveWould) {
  chmod(root_.path().c_str(), 0777);
  root_.WriteFile("open/RW.CFG", "OLD", 0666);
  root_.WriteFile("open/RO.CFG", "OLD", 0444);
  root_.WriteFile("open/ROOTS.CFG", "OLD", 0644);  // the superuser's: not the user's to write
  root_.MakeFolder("open/DIR.CFG");
  root_.WriteFile("locked/RW.CFG", "OLD", 0666);
  root_.WriteFile("locked/RO.CFG", "OLD", 0444);
  chmod((root_ / "open").c_str(), 0777);
  chmod((root_ / "locked").c_str(), 0555);
  const char* const paths[] = {"C:\\OPEN\\NEW.CFG",   "C:\\OPEN\\RW.CFG",   "C:\\OPEN\\RO.CFG",
                               "C:\\OPEN\\ROOTS.CFG", "C:\\OPEN\\DIR.CFG",  "C:\\OPEN\\",
                               "C:\\LOCKED\\NEW.CFG", "C:\\LOCKED\\RW.CFG", "C:\\LOCKED\\RO.CFG",
                               "C:\\NOPE\\NEW.CFG",   "Q:\\NEW.CFG"};
  // The check alone makes nothing and changes nothing.
  const std::vector<std::string> open = root_.List("open"), locked = root_.List("locked");
  for (const char* path : paths) host::CheckCreateForWriting(path);
  EXPECT_EQ(root_.List("open"), open);
  EXPECT_EQ(root_.List("locked"), locked);
  EXPECT_EQ(root_.ReadFile("locked/RW.CFG"), "OLD");
  // As an ordinary user (the superuser may write anywhere), told and done agree: the code,
  // and for a refusal the file and the reason noted.
  int status = RunAsOrdinaryUser([&] {
    int failures = 0;
    for (const char* path : paths) {
      host::ForgetFileFailure();
      const int told = host::CheckCreateForWriting(path);
      const host::FileFailure toldFailure = host::LastFileFailure();
      host::ForgetFileFailure();
      const int saved = Save(path, "NEW");
      const host::FileFailure& saveFailure = host::LastFileFailure();
      if (told != saved || (saved != 0 && (toldFailure.HostError != saveFailure.HostError ||
                                           toldFailure.Path.View() != saveFailure.Path.View()))) {
        std::fprintf(stderr, "%s: told %d (%d), saved %d (%d)\n", path, told, toldFailure.HostError,
                     saved, saveFailure.HostError);
        ++failures;
      }
    }
    return failures;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root_.ReadFile("locked/RW.CFG"), "NEW");  // rewritten in place
}

TEST(DosErrors, HostErrorsMapToDosCodesByCall) {
  using host::DosCall;
  struct Case {
    int Error;
    DosCall Call;
    int Dos;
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
    EXPECT_EQ(host::DosErrorFromErrno(k.Error, k.Call), k.Dos)
        << "errno " << k.Error << " call " << static_cast<int>(k.Call);
  }
}

}  // namespace
