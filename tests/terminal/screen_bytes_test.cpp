// The bytes that the setup program's screens cost on the terminals that users have, guarded:
// the real program runs on the simulated machine, its screens are taken as the user sees
// them (when it waits for a key), and each is brought to the terminal by the terminal screen
// and its writer, the bytes read back by libvterm. Each scenario's exact byte count is its
// budget: more bytes fail, and so do fewer, so that the table is lowered with the change that
// earned it and a later regression stands out. The terminfo entries are the test's own
// (screen_bytes.terminfo, compiled by the build), so that the counts are the writer's alone
// and the same on every machine; the other emulator tests take the machine's entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pc/exit_chain.h"
#include "pc/terminal/terminal_screen.h"
#include "setup/main_flow.h"
#include "tests/support/simulated_machine.h"
#include "tests/support/temp_folder.h"
#include "tests/terminal/emulated_pc_screen.h"

namespace pc::terminal {
namespace {

using testing::EmulatedTerminal;
using testing::SetUpTerminal;
using testing::TerminalUnderTest;
using testing::Visible;

// The terminal types and locales of the table, in its columns' order.
struct Kind {
  const char* Term;
  bool Utf8;
};

// clang-format off
constexpr Kind kKinds[] = {
    {"xterm-256color", true}, {"xterm-256color", false},
    {"tmux-256color", true},  {"tmux-256color", false},
    {"xterm", true},          {"xterm", false},
    {"vt220", true},          {"vt220", false},
    {"linux", true},          {"linux", false},
    {"cons25", true},         {"cons25", false},  // wraps as soon as its last column is written
};
// clang-format on
constexpr std::size_t kKindCount = std::size(kKinds);

struct Budget {
  const char* Scenario;
  int Bytes[kKindCount];
};

// The scenarios, each the update (or updates) that one step of the user's takes, and their
// bytes under each kind of terminal.
// clang-format off
constexpr Budget kBudgets[] = {
    //                                  xterm-256color   tmux-256color    xterm         vt220           linux           cons25
    //                                  UTF-8   C        UTF-8   C        UTF-8   C     UTF-8   C       UTF-8   C       UTF-8   C
    {"the first frame",                 { 2193, 1986,    4855, 3016,    2126, 1909,    4329, 3142,    4776, 2905,    4907, 2980}},
    {"a marquee step",                  {   37,   38,      37,   36,      26,   27,      18,   16,      18,   16,      18,   16}},
    {"a marquee step at the left edge", {   23,   23,      23,   23,      23,   23,      23,   23,      23,   23,      23,   23}},
    {"the marquee's wrap",              {   16,   16,      16,   16,      16,   16,      16,   16,      16,   16,      16,   16}},
    {"a whole marquee cycle",           { 2357, 2354,    2357, 2333,    2346, 2343,    2339, 2375,    2338, 2313,    2338, 2292}},
    {"Tab",                             {   84,   84,     134,  134,      73,   73,       7,    7,     123,  123,     124,  124}},
    {"a character typed over another",  {   20,   20,      20,   20,       9,    9,      10,   10,       9,    9,       9,    9}},
    {"a character inserted",            {   11,   11,      11,   11,      11,   11,      11,   11,      11,   11,      11,   11}},
    {"Down",                            {  118,  118,     133,  133,      91,   91,       7,    7,     106,  106,      99,   99}},
    {"PgDn",                            {  492,  492,     588,  588,     453,  453,     534,  534,     619,  619,     618,  618}},
    {"a box opened",                    {  258,  296,     542,  424,     236,  263,     523,  484,     554,  388,     555,  379}},
    {"a box closed",                    {  828,  832,    1578, 1240,     761,  760,    1377, 1107,    1548, 1207,    1552, 1206}},
    {"the size notice",                 {  105,  105,     102,  102,     105,  105,     104,  104,     107,  107,      96,   96}},
    {"the screen back from the notice", { 2229, 2033,    4863, 3033,    2162, 1956,    4337, 3204,    4784, 2909,    4915, 2980}},
};
// clang-format on

// What the user sees at one moment: the machine's screen, cursor and pointer.
struct Frame {
  std::string Scenario;  // the scenario whose last update this is; empty for none
  VideoMemory Video;
  BiosVideoState Bios;
  MouseDriverState Mouse;
};

constexpr std::uint8_t kEsc = 27, kTab = 9;
constexpr std::uint8_t kScanHome = 71, kScanInsert = 82, kScanDown = 80, kScanPgDn = 81,
                       kScanPgUp = 73;

// The marquee steps once every 501 of the field editor's idle passes, one pass an ask.
constexpr unsigned kAsksPerMarqueeStep = 501;
// Enough steps for one whole cycle of page 1's marquee and the start of the next.
constexpr int kMarqueeSteps = 260;

// The real setup program, from its start without a MOXEL.CFG to its end, as a user runs it:
// the first frame, the marquee for a whole cycle, a field's text typed over and inserted
// into, Down, Tab, a page down and back, the save question, the path check's question and
// the way back to page 1. The frames are taken when it waits for a key.
std::vector<Frame> RunTheProgram(bool mouse) {
  std::vector<Frame> frames;
  mox_test::TempFolder folder;
  folder.MakeFolder("c");
  mox_test::ScopedCurrentFolder here(folder.path());
  mox_test::ScopedEnv driveC("MOXSETUP_DRIVE_C", (folder / "c").c_str());
  mox_test::ScopedEnv emulator("MOXSETUP_DOSBOX_CONF", nullptr);
  SimulatedMachine sim;
  sim.StallLimit = 2000;
  sim.SetMouseDriverInstalled(mouse);
  auto look = [&frames](std::string scenario) {
    return [&frames, scenario](const SimulatedMachine& m) {
      frames.push_back(Frame{scenario, m.Video, m.Bios, m.Mouse});
    };
  };
  auto key = [&](std::uint8_t character, std::uint8_t scan, const char* scenario) {
    sim.Key(character, scan).Observe(look(scenario));
  };
  sim.Observe(look("the first frame"));
  for (int step = 0; step < kMarqueeSteps; ++step) {
    sim.Idle(kAsksPerMarqueeStep - 1).Observe(look("marquee"));
  }
  key(kTab, 15, "Tab");  // to the work folder, C:\WORK
  key(0, kScanHome, "");
  key('d', 32, "a character typed over another");
  key(0, kScanInsert, "");
  key('x', 45, "a character inserted");
  key(0, kScanInsert, "");
  key(0, kScanDown, "Down");
  key(0, kScanPgDn, "PgDn");
  key(0, kScanPgUp, "");
  key(kEsc, 1, "a box opened");  // the save question
  key('y', 21, "");              // the path check, which finds problems
  key('y', 21, "a box closed");  // back to page 1 to correct them
  sim.Key(kEsc, 1).Key('n', 49);
  setup::SetupState state;
  const ProgramOutcome outcome = RunProgram([&] { setup::RunSetupProgram(state); });
  EXPECT_EQ(outcome.ExitCode, 0);
  EXPECT_TRUE(sim.ScriptDone());
  return frames;
}

const std::vector<Frame>& Frames(bool mouse) {
  static std::map<bool, std::vector<Frame>> run;
  auto found = run.find(mouse);
  if (found == run.end()) found = run.emplace(mouse, RunTheProgram(mouse)).first;
  return found->second;
}

std::string RowOf(const VideoMemory& video, int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    text += static_cast<char>(video[CellOffset(column, row)]);
  }
  return text;
}

bool SameRows(const Frame& a, const Frame& b, int from, int to) {
  for (int row = from; row <= to; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const std::size_t at = CellOffset(column, row);
      if (a.Video[at] != b.Video[at] || a.Video[at + 1] != b.Video[at + 1]) return false;
    }
  }
  return true;
}

std::string KindName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::string name = kKinds[info.param].Term;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name + (kKinds[info.param].Utf8 ? "_utf8" : "_C");
}

class ScreenBytes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ScreenBytes, EachScenarioTakesExactlyItsBudget) {
  const Kind kind = kKinds[GetParam()];
  // Read when an entry is looked up; this program looks up no other.
  mox_test::ScopedEnv entries("TERMINFO", MOX_SCREEN_BYTES_TERMINFO);
  mox_test::ScopedEnv moreEntries("TERMINFO_DIRS", nullptr);
  const std::string where =
      std::string(" under ") + kind.Term + ", " + (kind.Utf8 ? "UTF-8" : "C locale");
  std::optional<TerminalUnderTest> t = SetUpTerminal(kind.Term, kind.Utf8);
  ASSERT_TRUE(t) << "no terminfo entry " << kind.Term
                 << " (scripts/bootstrap test installs ncurses-term)";
  const bool mouse = !StringCapability("kmous").empty();
  const std::vector<Frame>& frames = Frames(mouse);
  ASSERT_FALSE(HasFailure()) << "the program's run";

  EmulatedTerminal vt(80, 25, kind.Utf8, t->Quirks);
  vt.Feed(t->Opening);
  TerminalScreen screen;
  screen.Resize(80, 25);
  screen.Start(*t->Strings, t->Traits, t->Mode, t->LineDrawing);
  screen.OfferQuit(false);
  SimulatedMachine shown;  // the frame in hand, for the terminal screen to read
  std::map<std::string, int> bytes;

  auto update = [&](const std::string& what, bool notice) {
    const std::string sent = screen.Update(shown);
    vt.Feed(sent);
    const std::string wrong = testing::ScreenDifferences(vt, *t, screen, shown, false);
    EXPECT_EQ(wrong, "") << what << where << ": " << Visible(sent);
    EXPECT_EQ(screen.ShowsNotice(), notice) << what;
    EXPECT_EQ(screen.Update(shown), "") << what << ": nothing changed, nothing sent";
    return static_cast<int>(sent.size());
  };
  auto show = [&](const Frame& frame) {
    shown.Video = frame.Video;
    shown.Bios = frame.Bios;
    shown.Mouse = frame.Mouse;
  };

  // The frames in turn, each scenario's bytes summed. Of the marquee's steps, the one onto
  // the cycle's last blank row writes nothing; the next, the first of the new cycle, is its
  // wrap.
  int marqueeSteps = 0, cycleStart = -1;
  for (std::size_t at = 0; at < frames.size(); ++at) {
    const Frame& frame = frames[at];
    if (at > 0) {
      // A marquee step changes row 1 alone, and no key's frame holds a marquee step.
      const bool marquee = frame.Scenario == "marquee";
      ASSERT_TRUE(marquee ? SameRows(frame, frames[at - 1], 2, 25)
                          : SameRows(frame, frames[at - 1], 1, 1))
          << "frame " << at << " (" << frame.Scenario << ") changed more than its scenario";
    }
    show(frame);
    const int sent =
        update(frame.Scenario.empty() ? "frame " + std::to_string(at) : frame.Scenario, false);
    if (frame.Scenario != "marquee") {
      if (!frame.Scenario.empty()) bytes[frame.Scenario] += sent;
      continue;
    }
    ++marqueeSteps;
    const std::string before = RowOf(frames[at - 1].Video, 1), after = RowOf(frame.Video, 1);
    // One step: the row moved left by one cell.
    ASSERT_EQ(after.substr(0, 79), before.substr(1)) << "frame " << at << " is no marquee step";
    const bool blankBefore = before == std::string(80, ' ');
    if (marqueeSteps == 1) bytes["a marquee step"] = sent;
    if (before[0] != ' ' && after[0] != ' ' &&
        bytes.count("a marquee step at the left edge") == 0) {
      bytes["a marquee step at the left edge"] = sent;
    }
    if (marqueeSteps > 1 && blankBefore && after != before && cycleStart < 0) {
      cycleStart = marqueeSteps;
      bytes["the marquee's wrap"] = sent;
    }
    if (cycleStart < 0 || marqueeSteps < cycleStart) bytes["a whole marquee cycle"] += sent;
  }
  EXPECT_EQ(marqueeSteps, kMarqueeSteps);
  EXPECT_GT(cycleStart, 1) << "the marquee never started its cycle again";

  // The terminal made too small, then large enough again.
  vt.Resize(60, 20);
  screen.Resize(60, 20);
  bytes["the size notice"] = update("the size notice", true);
  vt.Resize(80, 25);
  screen.Resize(80, 25);
  bytes["the screen back from the notice"] = update("the screen back from the notice", false);

  std::string table;
  for (const Budget& budget : kBudgets) {
    const int budgeted = budget.Bytes[GetParam()];
    const auto found = bytes.find(budget.Scenario);
    ASSERT_NE(found, bytes.end()) << budget.Scenario << " was never seen";
    const int count = found->second;
    table += std::string("  ") + budget.Scenario + ": " + std::to_string(count) + "\n";
    EXPECT_LE(count, budgeted) << budget.Scenario << where << ": " << count
                               << " bytes, over its budget of " << budgeted;
    EXPECT_GE(count, budgeted) << budget.Scenario << where << ": " << count
                               << " bytes, fewer than its budget of " << budgeted
                               << ": lower the budget in the table to " << count
                               << " in the same commit";
  }
  if (HasFailure()) std::fprintf(stderr, "bytes%s:\n%s", where.c_str(), table.c_str());
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreenBytes, ::testing::Range<std::size_t>(0, kKindCount),
                         KindName);

}  // namespace
}  // namespace pc::terminal
