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
  TempFolder root;
  ScopedEnv driveC{"MOXSETUP_DRIVE_C", root.path().c_str()};
  ScopedEnv driveQ{"MOXSETUP_DRIVE_Q", nullptr};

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
    EXPECT_EQ(root.ReadFile("MOXEL.CFG"), "OLD");
    EXPECT_EQ(root.Mode("MOXEL.CFG"), mode);
    EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"});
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
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), content);
  int code = -1;
  EXPECT_EQ(Load("c:\\moxel.cfg", code), content);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"});
}

TEST_F(DosFilesTest, ReplacesInOneStepAndKeepsThePermissionBits) {
  root.WriteFile("moxel.cfg", "OLD CONTENT\r\n", 0640);
  host::DosFile file;
  ASSERT_EQ(host::CreateForWriting(file, "C:\\MOXEL.CFG"), 0);
  ASSERT_EQ(host::WriteBytes(file, "NEW\r\n", 5), 0);
  // Until the close the old file is there as it was, beside the temporary file.
  EXPECT_EQ(root.ReadFile("moxel.cfg"), "OLD CONTENT\r\n");
  EXPECT_EQ(root.List().size(), 2u);
  ASSERT_EQ(host::CloseFile(file), 0);
  EXPECT_EQ(root.ReadFile("moxel.cfg"), "NEW\r\n");
  EXPECT_EQ(root.Mode("moxel.cfg"), 0640u);
  EXPECT_EQ(root.List(), std::vector<std::string>{"moxel.cfg"});
  EXPECT_EQ(host::CloseFile(file), host::kDosInvalidHandle);
}

// What each flush of a save found: the flushed descriptor's kind and content, and what the
// target's name gave at that moment.
struct Flush {
  bool folder;
  std::string content;  // a file's
  std::string target;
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
  if (!seen.folder) seen.content = read("/proc/self/fd/" + std::to_string(descriptor));
  seen.target = read(flushTarget);
  flushes.push_back(seen);
  return fsync(descriptor);
}

// The new content is on the disk before its name takes the old file's place, and the name
// after: a crash in between leaves the old file or the whole new one, never an empty one.
TEST_F(DosFilesTest, ASaveIsOnTheDiskBeforeItsRenameAndTheFolderAfter) {
  root.WriteFile("MOXEL.CFG", "OLD\r\n");
  flushTarget = root / "MOXEL.CFG";
  flushes.clear();
  const host::SyncCall saved = host::SetSyncCall(WatchedFlush);
  const int code = Save("C:\\MOXEL.CFG", "NEW\r\n");
  host::SetSyncCall(saved);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(flushes.size(), 2u);
  EXPECT_FALSE(flushes[0].folder);
  EXPECT_EQ(flushes[0].content, "NEW\r\n");
  EXPECT_EQ(flushes[0].target, "OLD\r\n");
  EXPECT_TRUE(flushes[1].folder);
  EXPECT_EQ(flushes[1].target, "NEW\r\n");
}

TEST_F(DosFilesTest, NewFilesTakeTheUmask) {
  for (mode_t mask : {mode_t{022}, mode_t{027}}) {
    mode_t old = umask(mask);
    std::string name = "NEW" + std::to_string(mask);
    EXPECT_EQ(Save("C:\\" + name, "x"), 0);
    umask(old);
    EXPECT_EQ(root.Mode(name), 0666u & ~mask) << name;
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
  chmod(root.path().c_str(), 0777);
  struct Case {
    const char* name;
    mode_t mode;
    uid_t uid;
    gid_t gid;
    bool asNobody;
    std::vector<gid_t> groups;
    mode_t wantMode;
    uid_t wantUid;
    gid_t wantGid;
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
    root.WriteFile("MOXEL.CFG", "OLD", c.mode);
    ASSERT_EQ(chown((root / "MOXEL.CFG").c_str(), c.uid, c.gid), 0) << c.name;
    modeBeforeTheChange = -1;
    int status = RunAs(c.asNobody, c.groups, [] {
      if (Save("C:\\MOXEL.CFG", "NEW") != 0) return 1;
      // Until it has the old file's mode, nobody but its maker may read the new file.
      return modeBeforeTheChange == 0600 ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << c.name;
    struct stat st {};
    ASSERT_EQ(stat((root / "MOXEL.CFG").c_str(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 07777, c.wantMode) << c.name;
    EXPECT_EQ(st.st_uid, c.wantUid) << c.name;
    EXPECT_EQ(st.st_gid, c.wantGid) << c.name;
    EXPECT_EQ(root.ReadFile("MOXEL.CFG"), "NEW") << c.name;
    EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"}) << c.name;
    unlink((root / "MOXEL.CFG").c_str());
  }
}

TEST_F(DosFilesTest, AModeThatCannotBeGivenFailsTheSaveAndKeepsTheOldFile) {
  root.WriteFile("MOXEL.CFG", "OLD", 0600);
  ScopedChangeMode refusing(RefusingChangeMode);
  ExpectRefusedAndKept(0600);
  // A new file takes the mode it is made with: nothing to refuse.
  EXPECT_EQ(Save("C:\\NEW.CFG", "NEW"), 0);
  EXPECT_EQ(root.ReadFile("NEW.CFG"), "NEW");
}

TEST_F(DosFilesTest, ThroughALinkTheLinkedFileIsReplaced) {
  root.WriteFile("real/moxel.cfg", "OLD", 0600);
  ASSERT_EQ(symlink((root / "real/moxel.cfg").c_str(), (root / "MOXEL.CFG").c_str()), 0);
  ASSERT_EQ(Save("C:\\MOXEL.CFG", "NEW"), 0);
  struct stat st {};
  ASSERT_EQ(lstat((root / "MOXEL.CFG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(root.ReadFile("real/moxel.cfg"), "NEW");
  EXPECT_EQ(root.Mode("real/moxel.cfg"), 0600u);
  EXPECT_EQ(root.List("real"), std::vector<std::string>{"moxel.cfg"});
}

TEST_F(DosFilesTest, AbandonedOrDroppedSavesLeaveTheOldFile) {
  root.WriteFile("MOXEL.CFG", "OLD");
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
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), "OLD");
  EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"});
}

TEST_F(DosFilesTest, AFullDiskInTheMiddleLeavesTheOldFile) {
  const std::string old = "OLD CONTENT THAT MUST SURVIVE\r\n";
  root.WriteFile("MOXEL.CFG", old);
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
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), "OLD");
  EXPECT_EQ(root.Mode("MOXEL.CFG"), 0444u);
  EXPECT_EQ(root.List(), (std::vector<std::string>{"CFGDIR", "MOXEL.CFG", "locked"}));
  EXPECT_TRUE(root.List("locked").empty());
}

// Where no file can be made beside it, a file that may be written is rewritten in place, as
// the DOS "create or truncate" would, but with its old bytes kept until the new ones are on
// the disk; a file that may not be written is still refused before anything is written.
TEST_F(DosFilesTest, AWritableFileInAFolderThatIsNotIsRewrittenInPlace) {
  const std::string shortOld = "OLD\r\n";
  const std::string longOld = std::string(200, 'o') + "\r\n";
  const std::string longNew = std::string(1000, 'n') + "\r\n";
  struct Case {
    const char* name;
    std::string old;
    mode_t mode;
    std::string content;  // to save
    rlim_t sizeLimit;     // bytes a file may have; 0 for no limit
    int code;
    std::string after;
  } const cases[] = {
      {"a longer content", shortOld, 0666, longNew, 0, 0, longNew},
      {"a shorter content", longOld, 0666, "NEW\r\n", 0, 0, "NEW\r\n"},
      {"an empty content", shortOld, 0666, "", 0, 0, ""},
      // The disk fills up half-way through the new bytes: the old ones go back.
      {"a full disk", shortOld, 0666, longNew, 64, host::kDosWriteFault, shortOld},
      {"a read-only file", shortOld, 0444, longNew, 0, host::kDosAccessDenied, shortOld},
  };
  for (const Case& c : cases) {
    chmod(root.path().c_str(), 0755);
    root.WriteFile("MOXEL.CFG", c.old, c.mode);
    chmod(root.path().c_str(), 0555);
    struct stat before {};
    stat((root / "MOXEL.CFG").c_str(), &before);
    int status = RunAsOrdinaryUser([&c] {
      if (c.sizeLimit != 0) {
        rlimit limit{c.sizeLimit, c.sizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
      }
      return Save("C:\\MOXEL.CFG", c.content);
    });
    EXPECT_EQ(status, c.code) << c.name;
    EXPECT_EQ(root.ReadFile("MOXEL.CFG"), c.after) << c.name;
    struct stat after {};
    stat((root / "MOXEL.CFG").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
    EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
    EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"}) << c.name;
  }

  // Given up before the close, nothing of the new content reaches the file.
  chmod(root.path().c_str(), 0755);
  root.WriteFile("MOXEL.CFG", shortOld, 0666);
  chmod(root.path().c_str(), 0555);
  int status = RunAsOrdinaryUser([] {
    host::DosFile file;
    if (host::CreateForWriting(file, "C:\\MOXEL.CFG") != 0) return 1;
    if (host::WriteBytes(file, "NEW", 3) != 0) return 2;
    host::AbandonFile(file);
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), shortOld);

  // A new file still needs a folder that takes it.
  status = RunAsOrdinaryUser([] { return Save("C:\\NEW.CFG", "NEW"); });
  EXPECT_EQ(status, host::kDosAccessDenied);
  EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"});
}

// A file with more than one name (hard links, here in two folders) is rewritten in place:
// replaced by a new file, only the name saved under would see the new content.
TEST_F(DosFilesTest, AFileWithMoreThanOneNameIsRewrittenInPlaceForEveryName) {
  root.WriteFile("A/MOXEL.CFG", "OLD\r\n", 0640);
  root.MakeFolder("B");
  ASSERT_EQ(link((root / "A/MOXEL.CFG").c_str(), (root / "B/MOXEL.CFG").c_str()), 0);
  struct stat before {};
  stat((root / "A/MOXEL.CFG").c_str(), &before);
  ASSERT_EQ(Save("C:\\B\\MOXEL.CFG", "NEW\r\n"), 0);
  for (const char* name : {"A/MOXEL.CFG", "B/MOXEL.CFG"}) {
    EXPECT_EQ(root.ReadFile(name), "NEW\r\n") << name;
    struct stat after {};
    stat((root / name).c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << name;
    EXPECT_EQ(after.st_nlink, 2u) << name;
    EXPECT_EQ(after.st_mode, before.st_mode) << name;
  }
  EXPECT_EQ(root.List("A"), std::vector<std::string>{"MOXEL.CFG"});
  EXPECT_EQ(root.List("B"), std::vector<std::string>{"MOXEL.CFG"});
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
  root.WriteFile("A/MOXEL.CFG", head);
  ASSERT_EQ(truncate((root / "A/MOXEL.CFG").c_str(), 48 << 20), 0);  // a tail of zeros
  root.MakeFolder("B");
  ASSERT_EQ(link((root / "A/MOXEL.CFG").c_str(), (root / "B/MOXEL.CFG").c_str()), 0);
  const int status = RunInChild([] {
    const long before = PeakMemoryKib();
    if (before < 0) return 90;
    if (Save("C:\\A\\MOXEL.CFG", "2\r\nC:\\MOXWORK\r\n") != 0) return 91;
    const long grown = PeakMemoryKib() - before;
    return grown < 8 * 1024 ? 0 : 92;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root.ReadFile("B/MOXEL.CFG"), "2\r\nC:\\MOXWORK\r\n");
}

// Whichever step of the in-place rewrite fails, the old content is back, the bytes the new
// ones overwrote and the tail that was cut away alike.
TEST_F(DosFilesTest, AFailedInPlaceRewriteLeavesTheWholeOldContent) {
  const std::string tail = "\x1a" + std::string(300000, 't') + "end";
  const std::string old = "OLD LINE ONE\r\nOLD LINE TWO\r\n" + tail;
  // clang-format off
  struct Case {
    const char* name;
    std::string content;
    int failAt;  // the sync that fails: 1 after the new bytes, 2 after the cut
  } const cases[] = {
      {"shorter, the first sync",  "NEW\r\n", 1},
      {"shorter, after the cut",   "NEW\r\n", 2},
      {"longer, the first sync",   std::string(400000, 'n'), 1},
      {"longer, the second sync",  std::string(400000, 'n'), 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    root.WriteFile("A/MOXEL.CFG", old);
    root.MakeFolder("B");
    std::filesystem::remove(root / "B/MOXEL.CFG");
    ASSERT_EQ(link((root / "A/MOXEL.CFG").c_str(), (root / "B/MOXEL.CFG").c_str()), 0);
    failingSyncAt = c.failAt;
    syncCalls = 0;
    const host::SyncCall saved = host::SetSyncCall(CountedSync);
    EXPECT_EQ(Save("C:\\A\\MOXEL.CFG", c.content), host::kDosWriteFault) << c.name;
    host::SetSyncCall(saved);
    EXPECT_GE(syncCalls, c.failAt) << c.name;
    EXPECT_TRUE(root.ReadFile("B/MOXEL.CFG") == old) << c.name;
    EXPECT_EQ(root.List("A"), std::vector<std::string>{"MOXEL.CFG"}) << c.name;
  }
  failingSyncAt = 0;

  // No room for the copy of the tail: refused before anything is written.
  ScopedEnv noTemporaryFolder("TMPDIR", (root / "none").c_str());
  EXPECT_EQ(Save("C:\\A\\MOXEL.CFG", "NEW\r\n"), host::kDosWriteFault);
  EXPECT_TRUE(root.ReadFile("B/MOXEL.CFG") == old);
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
  root.WriteFile("MOXEL.CFG", "OLD");
  int status = RunInChild([] {
    host::DosFile file;
    if (host::CreateForWriting(file, "C:\\MOXEL.CFG") != 0) return 1;
    if (host::WriteBytes(file, "NEW", 3) != 0) return 2;
    kill(getpid(), SIGKILL);
    return 3;
  });
  ASSERT_EQ(status, 1000 + SIGKILL);
  std::vector<std::string> left = root.List();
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
      root.MakeFolder(name.substr(0, name.size() - 1));
    } else if (name.back() == '@') {
      ASSERT_EQ(symlink("MOXEL.CFG", (root / name.substr(0, name.size() - 1)).c_str()), 0);
    } else {
      root.WriteFile(name, "kept");
    }
  }
  // The file spelt in another case has temporary files of that spelling.
  root.WriteFile(".~moxel.cfg.deadbeef", "stale");

  // Without the lock, or while another holds it, nothing goes.
  host::FolderLock lock;
  EXPECT_EQ(host::RemoveStaleTemporaryFiles(lock, "MOXEL.CFG"), 0);
  {
    mox_test::StandingChild holder([this] {
      static host::FolderLock held;
      return static_cast<int>(host::LockFolder(held, root.path().c_str()));
    });
    ASSERT_EQ(holder.Result(), static_cast<int>(host::FolderLockResult::kLocked));
    EXPECT_EQ(host::LockFolder(lock, root.path().c_str()), host::FolderLockResult::kBusy);
    EXPECT_EQ(host::RemoveStaleTemporaryFiles(lock, "MOXEL.CFG"), 0);
    EXPECT_TRUE(root.Exists(killedSave));
  }

  ASSERT_EQ(host::LockFolder(lock, root.path().c_str()), host::FolderLockResult::kLocked);
  EXPECT_EQ(host::RemoveStaleTemporaryFiles(lock, "MOXEL.CFG"), 2);
  std::vector<std::string> expected = {"MOXEL.CFG"};
  for (const std::string& name : kept) {
    expected.push_back(name.back() == '/' || name.back() == '@' ? name.substr(0, name.size() - 1)
                                                                : name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(root.List(), expected);
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), "OLD");
}

// A file that nobody may write is what the DOS read-only attribute was: refused to every
// user, the superuser too, who would otherwise replace it unasked.
TEST_F(DosFilesTest, AFileWithoutWriteBitsIsReadOnlyToEveryUser) {
  root.WriteFile("MOXEL.CFG", "OLD", 0444);
  ExpectRefusedAndKept(0444);
  // One write bit, even another's, makes it an ordinary file that its writers may replace.
  chmod((root / "MOXEL.CFG").c_str(), 0644);
  EXPECT_EQ(Save("C:\\MOXEL.CFG", "NEW"), 0);
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), "NEW");
}

TEST_F(DosFilesTest, OpenAndCreateFailuresGiveTheirDosCodes) {
  root.MakeFolder("bbs");
  root.WriteFile("file", "x");
  host::DosFile file;
  struct Case {
    const char* path;
    int open;    // OpenForReading
    int create;  // CreateForWriting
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
    EXPECT_EQ(host::OpenForReading(file, k.path), k.open) << k.path;
    EXPECT_FALSE(file.IsOpen()) << k.path;
    EXPECT_EQ(host::CreateForWriting(file, k.path), k.create) << k.path;
    host::AbandonFile(file);
  }
  EXPECT_EQ(root.List(), (std::vector<std::string>{"bbs", "file"}));
}

TEST_F(DosFilesTest, AFifoIsRefusedWithoutWaitingForAWriter) {
  ASSERT_EQ(mkfifo((root / "PIPE").c_str(), 0644), 0);
  host::DosFile file;
  EXPECT_EQ(host::OpenForReading(file, "C:\\PIPE"), host::kDosAccessDenied);
  EXPECT_EQ(host::CreateForWriting(file, "C:\\PIPE"), host::kDosAccessDenied);
}

TEST_F(DosFilesTest, CallsOnTheWrongKindOfFile) {
  root.WriteFile("IN.TXT", "abc");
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
  EXPECT_EQ(root.ReadFile("IN.TXT"), "abc");
}

TEST_F(DosFilesTest, EntryExistsAndMakeDirectory) {
  root.WriteFile("bbs/scan.exe", "x");
  EXPECT_TRUE(host::EntryExists("C:\\BBS\\SCAN.EXE"));
  EXPECT_TRUE(host::EntryExists("C:\\BBS"));
  EXPECT_FALSE(host::EntryExists("C:"));  // a root is no directory entry
  EXPECT_FALSE(host::EntryExists("c:\\"));
  EXPECT_FALSE(host::EntryExists("C:\\BBS\\BAD"));
  EXPECT_FALSE(host::EntryExists("Q:\\BBS"));
  EXPECT_FALSE(host::EntryExists(""));

  EXPECT_EQ(host::MakeDirectory("C:\\BBS\\BAD"), 0);
  EXPECT_TRUE(host::EntryExists("c:\\bbs\\bad"));
  EXPECT_EQ(root.List("bbs"), (std::vector<std::string>{"BAD", "scan.exe"}));
  EXPECT_EQ(host::MakeDirectory("c:\\Bbs\\Bad"), host::kDosAccessDenied);  // exists already
  EXPECT_EQ(host::MakeDirectory("C:\\BBS\\SCAN.EXE"), host::kDosAccessDenied);
  EXPECT_EQ(host::MakeDirectory("C:\\NOPE\\BAD"), host::kDosPathNotFound);
  EXPECT_EQ(host::MakeDirectory("Q:\\BAD"), host::kDosPathNotFound);
  EXPECT_EQ(host::MakeDirectory(""), host::kDosPathNotFound);
}

// The path check makes the bad-files folder, often as root: a ".." too many must not put it
// beside the drive's folder.
TEST_F(DosFilesTest, AFolderNamedAboveTheDriveRootIsMadeAtTheRoot) {
  const std::string name = std::filesystem::path(root.path()).filename().string() + "-above";
  const std::string above = std::filesystem::path(root.path()).parent_path() / name;
  EXPECT_EQ(host::MakeDirectory("C:\\..\\" + name), 0);
  EXPECT_TRUE(root.IsFolder(name));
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
      const int told = host::CheckMakeDirectory(path);
      const int made = host::MakeDirectory(path);
      if (told != made) {
        std::fprintf(stderr, "%s: told %d, made %d\n", path, told, made);
        ++failures;
      }
      if (made == 0) rmdir((root / "bbs/BAD").c_str());
    }
    return failures;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(host::CheckMakeDirectory("C:\\BBS\\BAD"), 0);
  EXPECT_EQ(root.List("bbs"), (std::vector<std::string>{"old", "scan.exe"}));
}

// Told without making or changing anything, as the save would find it: a read-only file, a
// folder that takes no new file, a folder in the file's place. A writable file in a folder
// that takes no new file is rewritten in place, and so is no refusal.
TEST_F(DosFilesTest, CheckCreateForWritingAnswersAsTheSaveWould) {
  chmod(root.path().c_str(), 0777);
  root.WriteFile("open/RW.CFG", "OLD", 0666);
  root.WriteFile("open/RO.CFG", "OLD", 0444);
  root.WriteFile("open/ROOTS.CFG", "OLD", 0644);  // the superuser's: not the user's to write
  root.MakeFolder("open/DIR.CFG");
  root.WriteFile("locked/RW.CFG", "OLD", 0666);
  root.WriteFile("locked/RO.CFG", "OLD", 0444);
  chmod((root / "open").c_str(), 0777);
  chmod((root / "locked").c_str(), 0555);
  const char* const paths[] = {"C:\\OPEN\\NEW.CFG",   "C:\\OPEN\\RW.CFG",   "C:\\OPEN\\RO.CFG",
                               "C:\\OPEN\\ROOTS.CFG", "C:\\OPEN\\DIR.CFG",  "C:\\OPEN\\",
                               "C:\\LOCKED\\NEW.CFG", "C:\\LOCKED\\RW.CFG", "C:\\LOCKED\\RO.CFG",
                               "C:\\NOPE\\NEW.CFG",   "Q:\\NEW.CFG"};
  // The check alone makes nothing and changes nothing.
  const std::vector<std::string> open = root.List("open"), locked = root.List("locked");
  for (const char* path : paths) host::CheckCreateForWriting(path);
  EXPECT_EQ(root.List("open"), open);
  EXPECT_EQ(root.List("locked"), locked);
  EXPECT_EQ(root.ReadFile("locked/RW.CFG"), "OLD");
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
  EXPECT_EQ(root.ReadFile("locked/RW.CFG"), "NEW");  // rewritten in place
}

TEST(DosErrors, HostErrorsMapToDosCodesByCall) {
  using host::DosCall;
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
    EXPECT_EQ(host::DosErrorFromErrno(k.error, k.call), k.dos)
        << "errno " << k.error << " call " << static_cast<int>(k.call);
  }
}

}  // namespace
