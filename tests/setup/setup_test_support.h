// What the setup program's tests share: a real temporary folder that the test works in, the
// drive mapping pointed at it, the program's start on a fresh simulated machine, named keys,
// and readers of the screen and of files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "forms/window_box.h"
#include "pc/exit_chain.h"
#include "screen/direct_video.h"
#include "screen/key_codes.h"
#include "setup/config_file.h"
#include "setup/config_format.h"
#include "setup/main_flow.h"
#include "tests/support/simulated_machine.h"
#include "tests/support/temp_folder.h"

namespace setup_test {

// Key codes as the BIOS gives them, and two special keys whose scan codes equal letters.
using screen::kCharBackspace;
using screen::kCharEnter;
using screen::kCharEsc;
using screen::kCharTab;
using screen::kScanAltS;
using screen::kScanDown;
using screen::kScanF1;
using screen::kScanLeft;
using screen::kScanPgDn;
using screen::kScanPgUp;
using screen::kScanRight;
using screen::kScanUp;
inline constexpr std::uint8_t kScanShiftF6 = 89;  // reads as 0, 89: 89 is "Y"
inline constexpr std::uint8_t kScanAltF7 = 110;   // 110 is "n"

inline const std::string kCrLf = "\r\n";

using mox_test::ScopedCurrentFolder;
using mox_test::ScopedEnv;
using mox_test::TempFolder;

// The file that the untouched defaults give, line by line.
inline std::string DefaultFileBytes() {
  static const char* const kLines[] = {"1",
                                       "C:\\WORK",
                                       "C:\\BBS\\BANNER.TXT",
                                       "C:\\BBS\\COMMENT.TXT",
                                       "C:\\BBS\\SCAN.EXE",
                                       "/A /NOMEM /NOEXPIRE /SUB",
                                       "C:\\BBS\\BAD",
                                       "C:\\BBS\\DOOR.SYS",
                                       "C:\\BBS\\PKZIP.EXE",
                                       "C:\\BBS\\PKUNZIP.EXE",
                                       "-m -q -r -p",
                                       "C:\\BBS\\ARJ.EXE",
                                       "m -r",
                                       "C:\\BBS\\LHA.EXE",
                                       "m -r",
                                       "Y",
                                       "640",
                                       "480",
                                       "256",
                                       "Y",
                                       "01",
                                       "01",
                                       "1993",
                                       "Y",
                                       "Y",
                                       "Y",
                                       "N",
                                       "Y",
                                       "Y",
                                       "10",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "N",
                                       ""};
  std::string s;
  for (const char* line : kLines) s += std::string(line) + kCrLf;
  return s;
}

// The line of a file's 36 lines, held one a string from line 1 on, that stores slot.
inline std::string& LineOf(std::vector<std::string>& lines, setup::ConfigSlot slot) {
  return lines.at(static_cast<std::size_t>(slot) - 1);
}

// Joins lines, each ended by CR LF.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + kCrLf;
  return s;
}

// Text of columns first..last of one row of the simulated screen.
inline std::string Cells(const pc::SimulatedMachine& sim, int row, int first, int last) {
  return sim.RowText(row).substr(static_cast<std::size_t>(first - 1),
                                 static_cast<std::size_t>(last - first + 1));
}

inline bool RowStartsWith(const std::string& row, const std::string& text) {
  return row.compare(0, text.size(), text) == 0;
}

// Every test of the setup program: a fresh simulated machine without a mouse unless a test
// adds one, a temporary current folder with no drive mapping, and the program's state at
// its start.
class SetupTest : public ::testing::Test {
 protected:
  SetupTest()
      : here_(folder_.path()), driveC_(std::make_unique<ScopedEnv>("MOXSETUP_DRIVE_C", nullptr)) {
    sim_.StallLimit = 2000;
    sim_.SetMouseDriverInstalled(false);
  }

  // The services started and the box record in place, as the program has them when it
  // loads the configuration: for tests of one step of the program.
  void StartServices() {
    screen::InitScreenServices();
    box_ = std::make_unique<forms::BoxRecord>();
    state_.SharedBox = box_.get();
  }
  // The box record that StartServices put in place.
  forms::BoxRecord& SharedBox() { return *state_.SharedBox; }

  // Runs the whole program on the simulated machine, on state.
  pc::ProgramOutcome RunWholeProgram() {
    return pc::RunProgram([this] { setup::RunSetupProgram(state_); });
  }

  // The folder that drive C: maps to.
  void MapDriveC(const std::string& relative) {
    folder_.MakeFolder(relative);
    driveC_.reset();  // puts the old value back before the new one is set
    driveC_ = std::make_unique<ScopedEnv>("MOXSETUP_DRIVE_C", (folder_ / relative).c_str());
  }

  pc::SimulatedMachine sim_;
  TempFolder folder_;
  // The program's state, as it starts: empty pages, page 1, no box record.
  setup::SetupState state_;

 private:
  ScopedCurrentFolder here_;
  std::unique_ptr<ScopedEnv> driveC_;
  std::unique_ptr<forms::BoxRecord> box_;
};

}  // namespace setup_test
