// What the launcher's tests share: a folder tree to run it in, the MOXEL.EXE stand-in that
// records how it was started, and the texts that the launcher shows, spelled out.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace launcher_test {

// Records its path, its current folder and its arguments in $MOXEL_RECORD, notes in
// $MOXEL_CONSOLE (when set: the lines of a run in the test's own process) that it ran, then
// ends as $MOXEL_MODE asks.
inline constexpr char kRecorder[] =
    "#!/bin/sh\n"
    "{ printf 'program=%s\\n' \"$0\"; printf 'folder=%s\\n' \"$(pwd)\";\n"
    "  for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$MOXEL_RECORD\"\n"
    "[ -n \"$MOXEL_CONSOLE\" ] && printf '(MOXEL.EXE ran)\\n' >> \"$MOXEL_CONSOLE\"\n"
    "case \"$MOXEL_MODE\" in\n"
    "  fail) exit 7 ;;\n"
    "  die) kill -KILL $$ ;;\n"
    "esac\n";

inline const std::string kBannerLine =
    "DOORLINK - BBS door launcher for the MOXEL upload archive processor\n";

// What a failed start adds before the closing banner: the old three lines, then the folder
// looked in and what to do.
inline std::string ErrorReport(int code, const std::string& folder) {
  const bool missing = code == 2 || code == 3;
  return "\nError Accessing MOXEL!\nMaybe DOORLINK.EXE is not in the MOXEL Directory?\n"
         "Error Number: " +
         std::to_string(code) + "\nMOXEL.EXE was looked for in " + folder +
         (missing ? ": put it there, or start doorlink by a link to it in the folder of MOXEL.EXE\n"
                  : ": it is there but could not be started; doorlink(1) says why\n");
}

// A tree with the BBS's folder bbs/, holding a copy of the real program, and a current
// folder work/ for the runs.
class DoorlinkFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.MakeFolder("bbs");
    root_.MakeFolder("work");
    std::filesystem::copy_file(DOORLINK_BINARY, root_ / "bbs/doorlink");
  }

  void PutRecorder(const std::string& relative, mode_t mode = 0755) {
    root_.WriteFile(relative, kRecorder, mode);
  }

  // How the last started MOXEL.EXE was started; the record is removed for the next run.
  std::string Record() const {
    std::string r = root_.ReadFile("record.txt");
    std::filesystem::remove(root_ / "record.txt");
    return r;
  }

  mox_test::TempFolder root_;
};

}  // namespace launcher_test
