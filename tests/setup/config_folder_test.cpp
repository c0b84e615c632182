#include "setup/config_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using mox_test::RunAsOrdinaryUser;
using mox_test::ScopedCurrentFolder;
using mox_test::StandingChild;
using mox_test::TempFolder;

// What ClaimConfigFolder reports, and whether it let the program go on.
struct Claim {
  bool Granted;
  std::string Report;
};

Claim ClaimHere(host::FolderLock& lock) {
  static host::FolderLock fileFolder, file;
  std::FILE* report = std::tmpfile();
  Claim claim{setup::ClaimConfigFolder(lock, fileFolder, file, report), ""};
  std::rewind(report);
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, report) != nullptr) claim.Report += buffer;
  std::fclose(report);
  return claim;
}

// Another moxsetup: a child that claims `folder` and then stands holding it until it is
// killed. Its result is 0 when the claim was granted.
StandingChild EditorIn(const std::string& folder) {
  return StandingChild([folder] {
    ScopedCurrentFolder here(folder);
    static host::FolderLock lock, fileFolder, file;
    return setup::ClaimConfigFolder(lock, fileFolder, file) ? 0 : 1;
  });
}

TEST(ClaimConfigFolder, ASecondEditorIsRefusedWithTheFirstOnesProcessAndTouchesNothing) {
  TempFolder root;
  root.WriteFile("MOXEL.CFG", "OLD");
  root.WriteFile(".~MOXEL.CFG.0badcafe", "a killed save");
  ScopedCurrentFolder here(root.path());

  StandingChild first = EditorIn(root.path());
  ASSERT_EQ(first.Result(), 0);
  // The first one found the stale file: it holds the folder.
  EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"});
  root.WriteFile(".~MOXEL.CFG.0badcafe", "the first one's save under way");

  host::FolderLock second;
  Claim claim = ClaimHere(second);
  EXPECT_FALSE(claim.Granted);
  EXPECT_EQ(claim.Report, "moxsetup: MOXEL.CFG in " + root.path() +
                              " is being edited by another moxsetup (process " +
                              std::to_string(first.Pid()) + ")\n");
  EXPECT_EQ(root.ReadFile(".~MOXEL.CFG.0badcafe"), "the first one's save under way");

  first.Kill();
  claim = ClaimHere(second);
  EXPECT_TRUE(claim.Granted);
  EXPECT_EQ(claim.Report, "");
  EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"});
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), "OLD");
}

// A save replaces the file that MOXEL.CFG leads to: two folders whose MOXEL.CFG are links
// to one file are one file's editors, and the later save would silently undo the earlier.
TEST(ClaimConfigFolder, FoldersWhoseFileLeadsToOneFileHaveOneEditor) {
  TempFolder root;
  root.WriteFile("shared/MOXEL.CFG", "OLD");
  root.WriteFile("shared/.~MOXEL.CFG.0badcafe", "a killed save");
  root.MakeFolder("a");
  root.MakeFolder("b");
  ASSERT_EQ(symlink("../shared/MOXEL.CFG", (root / "a/MOXEL.CFG").c_str()), 0);
  ASSERT_EQ(symlink((root / "shared/MOXEL.CFG").c_str(), (root / "b/MOXEL.CFG").c_str()), 0);
  StandingChild first = EditorIn(root / "a");
  ASSERT_EQ(first.Result(), 0);
  EXPECT_EQ(root.List("shared"), std::vector<std::string>{"MOXEL.CFG"});

  for (const char* folder : {"b", "shared"}) {
    ScopedCurrentFolder here(root / folder);
    host::FolderLock lock;
    const Claim claim = ClaimHere(lock);
    EXPECT_FALSE(claim.Granted) << folder;
    const std::string which = std::string(folder) == "b"
                                  ? root / "b" + " (the file in " + root / "shared" + ")"
                                  : root / "shared";
    EXPECT_EQ(claim.Report, "moxsetup: MOXEL.CFG in " + which +
                                " is being edited by another moxsetup (process " +
                                std::to_string(first.Pid()) + ")\n");
  }
  first.Kill();
  ScopedCurrentFolder here(root / "b");
  host::FolderLock lock;
  EXPECT_TRUE(ClaimHere(lock).Granted);
  EXPECT_EQ(root.ReadFile("shared/MOXEL.CFG"), "OLD");
}

// A hard link is another name of the same file, in a folder of its own: the file's own lock
// is one, whichever name took it, and a refusal lets go of the folder it had taken.
TEST(ClaimConfigFolder, HardLinksOfOneFileHaveOneEditor) {
  TempFolder root;
  root.WriteFile("a/MOXEL.CFG", "OLD");
  root.MakeFolder("b");
  ASSERT_EQ(link((root / "a/MOXEL.CFG").c_str(), (root / "b/MOXEL.CFG").c_str()), 0);
  StandingChild first = EditorIn(root / "a");
  ASSERT_EQ(first.Result(), 0);

  ScopedCurrentFolder here(root / "b");
  host::FolderLock lock;
  Claim claim = ClaimHere(lock);
  EXPECT_FALSE(claim.Granted);
  EXPECT_FALSE(lock.Held());
  EXPECT_EQ(claim.Report, "moxsetup: MOXEL.CFG in " + root / "b" +
                              " (the same file as a MOXEL.CFG of another folder) is being "
                              "edited by another moxsetup (process " +
                              std::to_string(first.Pid()) + ")\n");
  first.Kill();
  claim = ClaimHere(lock);
  EXPECT_TRUE(claim.Granted);
  EXPECT_TRUE(lock.Held());
  EXPECT_EQ(root.ReadFile("b/MOXEL.CFG"), "OLD");
}

TEST(ClaimConfigFolder, AReadOnlyFolderIsClaimedAndAnUnreadableOneEditedWithoutAClaim) {
  TempFolder root;
  root.WriteFile("ro/MOXEL.CFG", "OLD");
  root.MakeFolder("unreadable");
  chmod(root.path().c_str(), 0755);
  chmod((root / "ro").c_str(), 0555);
  chmod((root / "unreadable").c_str(), 0311);
  const std::string readOnly = root / "ro";
  const std::string unreadable = root / "unreadable";
  int status = RunAsOrdinaryUser([&] {
    {
      ScopedCurrentFolder here(readOnly);
      host::FolderLock lock;
      if (!ClaimHere(lock).Granted || !lock.Held()) return 1;
      host::FolderLock another;
      if (ClaimHere(another).Granted) return 2;
    }
    ScopedCurrentFolder here(unreadable);
    host::FolderLock lock;
    Claim claim = ClaimHere(lock);
    if (!claim.Granted || lock.Held() || !claim.Report.empty()) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root.List("ro"), std::vector<std::string>{"MOXEL.CFG"});
}

}  // namespace
