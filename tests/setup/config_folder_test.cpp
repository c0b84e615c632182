/*
 * Checks that a configuration folder is held by one editor at a time, with real processes and the
 * current folder as the thing claimed. A second claim is refused with a report that names the
 * holder, and succeeds once that process has been killed. A granted claim also removes the
 * leftover temporary file of a save, which a refused one must leave alone. Folders that the user
 * cannot write or cannot read do not keep the editor out.
 */
#include "setup/config_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
  bool granted;
  std::string report;
};

Claim ClaimHere(host::FolderLock& lock) {
  std::FILE* report = std::tmpfile();
  Claim claim{setup::ClaimConfigFolder(lock, report), ""};
  // The stream was just written to, so it must be repositioned before it can be read.
  std::rewind(report);
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, report) != nullptr) claim.report += buffer;
  std::fclose(report);
  return claim;
}

TEST(ClaimConfigFolder, ASecondEditorIsRefusedWithTheFirstOnesProcessAndTouchesNothing) {
  TempFolder root;
  root.WriteFile("MOXEL.CFG", "OLD");
  root.WriteFile(".~MOXEL.CFG.0badcafe", "a killed save");
  ScopedCurrentFolder here(root.path());

  StandingChild first([] {
    // Static, so the lock outlives this function and stays held while the child stands.
    static host::FolderLock lock;
    return setup::ClaimConfigFolder(lock) ? 0 : 1;
  });
  ASSERT_EQ(first.Result(), 0);
  // The first one found the stale file: it holds the folder.
  EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"});
  // The first claim removed this file, so it is made anew to see that a refused claim leaves it.
  root.WriteFile(".~MOXEL.CFG.0badcafe", "the first one's save under way");

  host::FolderLock second;
  Claim claim = ClaimHere(second);
  EXPECT_FALSE(claim.granted);
  EXPECT_EQ(claim.report, "moxsetup: MOXEL.CFG in " + root.path() +
                              " is being edited by another moxsetup (process " +
                              std::to_string(first.Pid()) + ")\n");
  EXPECT_EQ(root.ReadFile(".~MOXEL.CFG.0badcafe"), "the first one's save under way");

  first.Kill();
  // The same lock object tries again, so a refusal must not spoil it for later.
  claim = ClaimHere(second);
  EXPECT_TRUE(claim.granted);
  EXPECT_EQ(claim.report, "");
  EXPECT_EQ(root.List(), std::vector<std::string>{"MOXEL.CFG"});
  EXPECT_EQ(root.ReadFile("MOXEL.CFG"), "OLD");
}

TEST(ClaimConfigFolder, AReadOnlyFolderIsClaimedAndAnUnreadableOneEditedWithoutAClaim) {
  TempFolder root;
  root.WriteFile("ro/MOXEL.CFG", "OLD");
  root.MakeFolder("unreadable");
  chmod(root.path().c_str(), 0755);
  chmod((root / "ro").c_str(), 0555);
  // Others may enter this folder but not list it, while 0555 above allows listing but no new
  // files.
  chmod((root / "unreadable").c_str(), 0311);
  const std::string readOnly = root / "ro";
  const std::string unreadable = root / "unreadable";
  // The status names the step that failed: 1 and 2 in the read-only folder, 3 in the unreadable
  // one.
  int status = RunAsOrdinaryUser([&] {
    {
      ScopedCurrentFolder here(readOnly);
      host::FolderLock lock;
      if (!ClaimHere(lock).granted || !lock.Held()) return 1;
      host::FolderLock another;
      if (ClaimHere(another).granted) return 2;
    }
    ScopedCurrentFolder here(unreadable);
    host::FolderLock lock;
    Claim claim = ClaimHere(lock);
    if (!claim.granted || lock.Held() || !claim.report.empty()) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root.List("ro"), std::vector<std::string>{"MOXEL.CFG"});
}

}  // namespace
