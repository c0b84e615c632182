// The BIOS answers, the mouse driver, the speaker and clock, and the exit chain of the
// simulated machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/exit_chain.h"
#include "pc/mouse_driver.h"
#include "pc/speaker.h"
#include "pc/video_memory.h"
#include "tests/support/simulated_machine.h"

namespace {

// Loads AX to DX, runs the video interrupt on them and returns the registers as the call left
// them. The function number goes in the high byte of AX, so 0x0F00 is function 0Fh.
pc::Registers Call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                   std::uint16_t dx = 0) {
  pc::Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  pc::VideoInterrupt(r);
  return r;
}

TEST(BiosVideo, AnswersWhatTheMachineIsSetUpWith) {
  pc::SimulatedMachine sim;
  sim.Answers().Columns = 40;
  sim.Answers().FontHeight = 14;
  sim.Answers().ActiveDisplay = 0x04;
  sim.Answers().EgaDisplay = 1;
  sim.Answers().Equipment = 0x0030;

  // Function 0Fh returns the column count in AH, over the function number that was passed there.
  EXPECT_EQ(Call(0x0F00).ah(), 40);
  EXPECT_EQ(Call(0x1130).cl(), 14);
  // AL coming back as 1Ah is how a caller knows that the function is supported; BL is then the
  // active display. Once the support is switched off below, AL is 0.
  pc::Registers dcc = Call(0x1A00);
  EXPECT_EQ(dcc.al(), 0x1A);
  EXPECT_EQ(dcc.bl(), 0x04);
  EXPECT_EQ(Call(0x1200, 0x0010).bh(), 1);
  EXPECT_EQ(pc::EquipmentInterrupt(), 0x0030);

  sim.Answers().CombinationSupported = false;
  sim.Answers().EgaPresent = false;
  EXPECT_EQ(Call(0x1A00).al(), 0x00);
  EXPECT_EQ(Call(0x1200, 0x0010).bx, 0x0010);  // no EGA: BX comes back unchanged
}

TEST(BiosVideo, CursorTypeAndBlinkSwitch) {
  pc::SimulatedMachine sim;
  // CX goes into the cursor type whole. Bit 5 of CH, set in 0x2000, hides the cursor.
  Call(0x0100, 0, 0x2000);
  EXPECT_EQ(sim.Bios.CursorType, 0x2000);
  Call(0x0100, 0, 0x0A0B);
  EXPECT_EQ(Call(0x0300).cx, 0x0A0B);
  Call(0x1003, 0x0000);
  EXPECT_FALSE(sim.Bios.Blink);
  Call(0x1003, 0x0001);
  EXPECT_TRUE(sim.Bios.Blink);
}

TEST(VideoMemory, CellsOffTheScreenAreNeitherReadNorWritten) {
  pc::SimulatedMachine sim;
  pc::StoreCell(80, 25, 'Z', 0x1F);
  EXPECT_EQ(sim.Video[pc::kVideoMemorySize - 2], 'Z');
  EXPECT_EQ(pc::CellOffset(80, 25), pc::kVideoMemorySize - 2);
  // Counted row by row, (81,25) and (1,26) would both land just behind the last cell, and (0,1)
  // just before the first, so each of the three must be refused by its coordinates.
  pc::StoreCell(81, 25, 'Q', 0x1F);
  pc::StoreCell(1, 26, 'Q', 0x1F);
  pc::StoreCell(0, 1, 'Q', 0x1F);
  EXPECT_EQ(sim.ScreenText().find('Q'), std::string::npos);
  EXPECT_EQ(pc::CellCharacter(1, 26), 0);
}

TEST(VideoMemory, ShowScreenNowDrawsAtOnceWithoutWaiting) {
  pc::SimulatedMachine sim;
  // The count is taken relative to this value, so refreshes made while the machine was set up do
  // not matter.
  const unsigned before = sim.Refreshes();
  pc::StoreCell(1, 1, 'A', 0x07);
  pc::ShowScreenNow();
  EXPECT_EQ(sim.Refreshes(), before + 1);
  EXPECT_EQ(pc::Now().count(), 0);
}

pc::Registers Mouse(std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0) {
  pc::Registers r;
  r.ax = ax;
  r.cx = cx;
  r.dx = dx;
  pc::MouseInterrupt(r);
  return r;
}

TEST(MouseDriver, ResetShowCounterRangeAndButtons) {
  pc::SimulatedMachine sim;
  EXPECT_EQ(Mouse(0).ax, 0xFFFF);
  EXPECT_FALSE(pc::MousePointerVisible());  // hidden after a reset
  // The show counter is -1 after the reset. Show makes it 0, the second show leaves it at 0, and
  // two hides take it to -2. The next show gives -1, still hidden, and the last one 0, visible
  // again.
  Mouse(1);
  EXPECT_TRUE(pc::MousePointerVisible());
  Mouse(1);  // a second show does not make the counter positive
  Mouse(2);
  EXPECT_FALSE(pc::MousePointerVisible());
  Mouse(2);
  Mouse(1);
  EXPECT_FALSE(pc::MousePointerVisible());  // each hide needs its show
  Mouse(1);
  EXPECT_TRUE(pc::MousePointerVisible());

  Mouse(7, 100, 20);  // the driver orders the limits
  Mouse(8, 10, 50);
  // The ranges are now 20 to 100 across and 10 to 50 down, so a move to (5, 300) ends at (20, 50).
  Mouse(4, 5, 300);
  pc::Registers r = Mouse(3);
  EXPECT_EQ(r.cx, 20);
  EXPECT_EQ(r.dx, 50);
  // The position is absolute and held to the same ranges: -4 gives row 10, where a step of -4 from
  // 50 would have given 46.
  pc::MoveMousePointer(1000, -4);
  r = Mouse(3);
  EXPECT_EQ(r.cx, 100);
  EXPECT_EQ(r.dx, 10);

  pc::SetMouseButtons(4);
  EXPECT_EQ(Mouse(3).bx, 4);
  pc::SetMouseButtons(0);
  EXPECT_EQ(Mouse(3).bx, 0);
}

TEST(MouseDriver, NoDriverMeansNoCallAndNoMouseMeansResetAnswersZero) {
  pc::SimulatedMachine sim;
  sim.SetMouseDriverInstalled(false);
  EXPECT_FALSE(pc::MouseDriverInstalled());
  Mouse(0);
  EXPECT_EQ(sim.Mouse.Calls, 0u);

  // The calls now reach this machine although the first still exists, as its count of 1 shows.
  pc::SimulatedMachine other;
  other.SetMousePresent(false);
  EXPECT_EQ(Mouse(0).ax, 0);
  EXPECT_EQ(other.Mouse.Calls, 1u);
}

TEST(MouseDriver, ScriptedClickPressesOverTheCell) {
  pc::SimulatedMachine sim;
  Mouse(0);
  sim.ClickCell(10, 5);
  std::vector<std::uint16_t> seen;
  while (!sim.ScriptDone()) {
    EXPECT_FALSE(pc::KeyWaiting());
    pc::Registers r = Mouse(3);
    seen.push_back(r.bx);
    // Mouse coordinates are eight units to a cell and start at 0: column 10 is (10 - 1) * 8 = 72,
    // row 5 is (5 - 1) * 8 = 32.
    EXPECT_EQ(r.cx, 72);
    EXPECT_EQ(r.dx, 32);
  }
  EXPECT_EQ(seen, (std::vector<std::uint16_t>{0, 1, 1, 0}));
}

TEST(SpeakerAndClock, TonesAreRecordedOnTheVirtualClock) {
  pc::SimulatedMachine sim;
  // The pause moves the clock off 0, so the tone's start of 30 shows that it is read from the
  // clock; 30 + 100 gives the 130 expected below.
  pc::Pause(30);
  pc::StartTone(1000);
  pc::Pause(100);
  pc::StopTone();
  pc::StopTone();  // stopping twice records nothing more
  ASSERT_EQ(sim.Tones().size(), 1u);
  EXPECT_EQ(sim.Tones()[0].Frequency, 1000u);
  EXPECT_EQ(sim.Tones()[0].Start.count(), 30);
  EXPECT_EQ(sim.Tones()[0].Duration.count(), 100);
  EXPECT_EQ(pc::Now().count(), 130);
  EXPECT_GE(sim.Refreshes(), 2u);  // every pause brings the screen up to date first
}

// Hooks that record their order and hand on to the hook they replaced.
std::vector<std::string> order;
// The hooks take no arguments, so what each has to put back is kept here.
pc::ExitHook savedByFirst = nullptr;
pc::ExitHook savedBySecond = nullptr;
void FirstHook() {
  order.push_back("first code=" + std::to_string(pc::ExitCode()) +
                  (pc::EndedByRunTimeError() ? " error" : " normal"));
  // Putting the replaced hook back is what hands the chain on; without it the hook installed
  // earlier would not get its turn.
  pc::SetExitHook(savedByFirst);
}
void SecondHook() {
  order.push_back("second");
  pc::SetExitHook(savedBySecond);
}
// Each hook's predecessor must be saved before the hook is set. SecondHook then has FirstHook to
// put back, and FirstHook whatever was there at the start.
void InstallBoth() {
  savedByFirst = pc::CurrentExitHook();
  pc::SetExitHook(FirstHook);
  savedBySecond = pc::CurrentExitHook();
  pc::SetExitHook(SecondHook);
}

TEST(ExitChain, HooksRunInReverseOrderOnEveryKindOfEnd) {
  struct Case {
    const char* Name;
    void (*Body)();
    int Code;
    bool Error;
    const char* First;
  };
  const Case cases[] = {
      {"falls off the end", [] {}, 0, false, "first code=0 normal"},
      {"halt", [] { pc::Halt(3); }, 3, false, "first code=3 normal"},
      {"run-time error", [] { pc::RunTimeError(101); }, 101, true, "first code=101 error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    pc::SimulatedMachine sim;
    order.clear();
    pc::ProgramOutcome outcome = pc::RunProgram([&] {
      InstallBoth();
      c.Body();
      order.push_back("not reached after an end");
    });
    // Here the marker was recorded ahead of the hooks and is taken out. In the other cases it
    // stays if the body wrongly goes on after its end, and the comparison fails. Code 0 stands for
    // "ran to its end", so a case that halts with 0 would not fit this test.
    if (c.Code == 0) order.erase(order.begin());  // the body ran to its end
    EXPECT_EQ(order, (std::vector<std::string>{"second", c.First}));
    EXPECT_EQ(outcome.ExitCode, c.Code);
    EXPECT_EQ(outcome.RunTimeError, c.Error);
    // FirstHook put back the null it had found, so the chain is used up.
    EXPECT_EQ(pc::CurrentExitHook(), nullptr);
  }
}

// An exit hook that changes the screen, to tell the picture before the chain from the one after
// it.
void WriteB() {
  pc::StoreCell(2, 2, 'B', 0x07);
}

TEST(ExitChain, TheBackendSeesTheScreenAsTheChainFoundIt) {
  pc::SimulatedMachine sim;
  pc::RunProgram([] {
    pc::StoreCell(1, 2, 'A', 0x07);
    pc::SetExitHook(WriteB);
    pc::RunTimeError(2);
  });
  EXPECT_EQ(sim.CharAt(2, 2), 'B');
  const pc::VideoMemory& atStart = sim.VideoAtExitChainStart();
  EXPECT_EQ(atStart[pc::CellOffset(1, 2)], 'A');
  // The hook's 'B' is on the final screen but still a blank here, while the 'A' written before the
  // error is present: the copy dates from before the first hook.
  EXPECT_EQ(atStart[pc::CellOffset(2, 2)], ' ');
}

TEST(ExitChain, RunTimeErrorWritesTheRunTimesLineAtTheCursor) {
  pc::SimulatedMachine sim;
  pc::RunProgram([] {
    pc::MoveCursor(1, 10);
    pc::RunTimeError(2);
  });
  EXPECT_EQ(sim.RowText(10).substr(0, 17), "Runtime error 2. ");
  EXPECT_EQ(sim.CharAt(1, 11), ' ');

  // At the bottom row the line scrolls the screen up.
  pc::SimulatedMachine scrolled;
  pc::RunProgram([] {
    pc::MoveCursor(1, 25);
    pc::RunTimeError(5);
  });
  // The message is written on row 25, and ending its line moves it up to row 24 and leaves row 25
  // blank.
  EXPECT_EQ(scrolled.RowText(24).substr(0, 16), "Runtime error 5.");
  EXPECT_EQ(scrolled.RowText(25), std::string(80, ' '));

  pc::SimulatedMachine normal;
  pc::RunProgram([] { pc::MoveCursor(1, 10); });
  EXPECT_EQ(normal.RowText(10).find("Runtime"), std::string::npos);
}

}  // namespace
