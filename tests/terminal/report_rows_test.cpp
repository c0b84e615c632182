// The run-time error report as the terminal machine repeats it: the rows that the exit chain
// changed, told apart from what the program left on the screen, on the simulated machine.
#include "pc/terminal_core/report_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/exit_chain.h"
#include "pc/video_memory.h"
#include "tests/support/simulated_machine.h"

namespace pc::terminal {
namespace {

using Rows = std::vector<std::string>;

// A screen full of text, every row different, as a program leaves it.
void FillScreen() {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      StoreCell(column, row, static_cast<std::uint8_t>('a' + (row + column) % 26), 0x1F);
    }
  }
}

// Written at the cursor, in the whole screen as the console's window.
void TwoLineReport() {
  SetTextAttribute(0x0F);
  EndLine();
  WriteLine("Runtime Error 2: File not found.");
  EndLine();
  WriteLine("    Tell the maker.");
}

struct Case {
  const char* Name;
  bool Filled;      // the program leaves a full screen, not a blank one
  int CursorRow;    // where the program leaves the cursor
  bool ReportHook;  // a hook writes the report before the run-time's own line
  Rows Expected;
};

TEST(ReportRows, TheRowsTheChainWroteAsTheyStand) {
  // clang-format off
  const Case cases[] = {
      {"the run-time's line on a blank screen",               false, 10, false, {"Runtime error 2."}},
      {"over a full screen, cut after the last changed cell", true,  10, false, {"Runtime error 2."}},
      {"a report with an empty row between",                  true,  5,  true,  {"Runtime Error 2: File not found.", "", "    Tell the maker.", "Runtime error 2."}},
      {"a report that scrolls a full screen",                 true,  23, true,  {"Runtime Error 2: File not found.", "", "    Tell the maker.", "Runtime error 2."}},
      {"the run-time's line that scrolls a blank screen",     false, 25, false, {"Runtime error 2."}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SimulatedMachine sim;
    RunProgram([&] {
      if (c.Filled) FillScreen();
      MoveCursor(1, c.CursorRow);
      if (c.ReportHook) SetExitHook(TwoLineReport);
      RunTimeError(2);
    });
    EXPECT_EQ(ReportRows(sim.VideoAtExitChainStart(), sim.Video), c.Expected);
  }
}

TEST(ReportRows, NothingWrittenIsNothingRepeated) {
  SimulatedMachine sim;
  RunProgram([] {
    FillScreen();
    Halt(0);
  });
  EXPECT_EQ(ReportRows(sim.VideoAtExitChainStart(), sim.Video), Rows{});
}

}  // namespace
}  // namespace pc::terminal
