#include "devices/mouse.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "devices/display.h"
#include "pc/exit_chain.h"
#include "pc/mouse_driver.h"
#include "tests/support/simulated_machine.h"

namespace {

// A mouse on the simulated machine, started as the program starts it: display first.
class MouseTest : public ::testing::Test {
 protected:
  void Start(std::uint8_t fontHeight = 16, std::uint8_t columns = 80) {
    sim_.Answers().FontHeight = fontHeight;
    sim_.Answers().Columns = columns;
    devices::StartDisplay();
    devices::StartMouse();
  }

  pc::SimulatedMachine sim_;
};

TEST_F(MouseTest, StartOnAnEightyByTwentyFiveScreen) {
  Start();
  EXPECT_TRUE(devices::MousePresent());
  EXPECT_EQ(sim_.Mouse.Calls, 4u);  // reset, horizontal range, vertical range, position
  EXPECT_EQ(sim_.Mouse.MinX, 0);
  EXPECT_EQ(sim_.Mouse.MaxX, 639);
  EXPECT_EQ(sim_.Mouse.MinY, 0);
  EXPECT_EQ(sim_.Mouse.MaxY, 199);
  EXPECT_EQ(devices::MouseX(), 320);
  EXPECT_EQ(devices::MouseY(), 100);
  EXPECT_EQ(devices::MouseColumn(), 41);
  EXPECT_EQ(devices::MouseRow(), 13);
  EXPECT_FALSE(pc::MousePointerVisible());  // until the first show
  EXPECT_EQ(pc::CurrentExitHook(), &devices::MouseExitHandler);
}

TEST_F(MouseTest, RangeAndCentreFollowTheDetectedScreen) {
  Start(/*fontHeight=*/8);  // a VGA with the 8-line font counts as 50 rows
  EXPECT_EQ(sim_.Mouse.MaxX, 639);
  EXPECT_EQ(sim_.Mouse.MaxY, 399);
  EXPECT_EQ(devices::MouseY(), 200);
  EXPECT_EQ(devices::MouseRow(), 26);
  pc::MoveMousePointer(0, 1000);
  EXPECT_EQ(devices::MouseRow(), 50);
}

TEST_F(MouseTest, RangeAndCentreOnAFortyColumnScreen) {
  Start(16, /*columns=*/40);
  EXPECT_EQ(sim_.Mouse.MaxX, 319);
  EXPECT_EQ(devices::MouseX(), 160);
  EXPECT_EQ(devices::MouseColumn(), 21);
  pc::MoveMousePointer(1000, 0);
  EXPECT_EQ(devices::MouseColumn(), 40);
}

TEST_F(MouseTest, VirtualPixelsToTextCells) {
  Start();
  struct Cell {
    int X, Y;
    std::uint16_t Column, Row;
  };
  constexpr Cell kCells[] = {
      {0, 0, 1, 1},       {7, 7, 1, 1},       {8, 8, 2, 2},       {639, 199, 80, 25},
      {632, 192, 80, 25}, {631, 191, 79, 24}, {320, 100, 41, 13},
  };
  for (const Cell& c : kCells) {
    SCOPED_TRACE(testing::Message() << "x " << c.X << ", y " << c.Y);
    pc::MoveMousePointer(c.X, c.Y);
    EXPECT_EQ(devices::MouseX(), c.X);
    EXPECT_EQ(devices::MouseY(), c.Y);
    EXPECT_EQ(devices::MouseColumn(), c.Column);
    EXPECT_EQ(devices::MouseRow(), c.Row);
  }
}

TEST_F(MouseTest, ButtonDownWhileAnyButtonIsHeld) {
  Start();
  EXPECT_FALSE(devices::MouseButtonDown());
  const std::uint16_t kHeld[] = {1, 2, 4, 7};
  for (std::uint16_t buttons : kHeld) {
    SCOPED_TRACE(testing::Message() << "buttons " << buttons);
    pc::SetMouseButtons(buttons);
    EXPECT_TRUE(devices::MouseButtonDown());
    EXPECT_TRUE(devices::MouseButtonDown());  // a held button stays down, nothing is consumed
    pc::SetMouseButtons(0);
    EXPECT_FALSE(devices::MouseButtonDown());
  }
}

TEST_F(MouseTest, ScriptedClickIsSeenWhileTheProgramPolls) {
  Start();
  sim_.ClickCell(12, 7);
  // Poll as the field editor does: ask for input, then look at the button.
  bool pressed = false;
  while (!pressed && !sim_.ScriptDone()) {
    sim_.PumpInput();
    pressed = devices::MouseButtonDown();
  }
  ASSERT_TRUE(pressed);
  EXPECT_EQ(devices::MouseColumn(), 12);
  EXPECT_EQ(devices::MouseRow(), 7);
  sim_.PumpInput();
  sim_.PumpInput();
  EXPECT_FALSE(devices::MouseButtonDown());
}

TEST_F(MouseTest, ShowAndHideNest) {
  Start();
  devices::ShowMousePointer();
  EXPECT_TRUE(pc::MousePointerVisible());
  devices::HideMousePointer();
  devices::HideMousePointer();
  devices::ShowMousePointer();
  EXPECT_FALSE(pc::MousePointerVisible());
  devices::ShowMousePointer();
  EXPECT_TRUE(pc::MousePointerVisible());
}

TEST_F(MouseTest, SetPositionAndRange) {
  Start();
  devices::SetMousePosition(100, 50);
  EXPECT_EQ(devices::MouseX(), 100);
  EXPECT_EQ(devices::MouseY(), 50);

  // Corners in either order; mixing the x and y pairs would give another box.
  devices::SetMouseRange(600, 40, 200, 150);
  EXPECT_EQ(sim_.Mouse.MinX, 200);
  EXPECT_EQ(sim_.Mouse.MaxX, 600);
  EXPECT_EQ(sim_.Mouse.MinY, 40);
  EXPECT_EQ(sim_.Mouse.MaxY, 150);
  devices::SetMouseRange(8, 180, 16, 20);
  EXPECT_EQ(sim_.Mouse.MinX, 8);
  EXPECT_EQ(sim_.Mouse.MaxX, 16);
  EXPECT_EQ(sim_.Mouse.MinY, 20);
  EXPECT_EQ(sim_.Mouse.MaxY, 180);
  // The pointer is kept inside the new range.
  devices::SetMousePosition(0, 639);
  EXPECT_EQ(devices::MouseColumn(), 2);
  EXPECT_EQ(devices::MouseRow(), 23);
}

// An exit hook installed before the mouse; it sees the state at its turn in the chain.
struct Witness {
  static inline int runs = 0;
  static inline unsigned callsSeen = 0;
  static inline bool pointerVisible = true;
  static void Hook() {
    ++runs;
    callsSeen = pc::Machine::Current().Mouse.Calls;
    pointerVisible = pc::MousePointerVisible();
  }
  static void Clear() {
    runs = 0;
    callsSeen = 0;
    pointerVisible = true;
  }
};

TEST_F(MouseTest, ExitHandlerResetsTheDriverThenHandsOnToThePreviousHook) {
  Witness::Clear();
  pc::SetExitHook(Witness::Hook);
  unsigned callsAtEnd = 0;
  pc::ProgramOutcome outcome = pc::RunProgram([&] {
    Start(/*fontHeight=*/8);  // 50 rows, so the driver's own reset range differs from ours
    devices::ShowMousePointer();
    devices::SetMouseRange(0, 0, 100, 100);
    devices::SetMousePosition(8, 8);
    callsAtEnd = sim_.Mouse.Calls;
    pc::Halt(0);
  });
  EXPECT_EQ(outcome.ExitCode, 0);
  EXPECT_EQ(sim_.Mouse.Calls, callsAtEnd + 4);  // one more reset with its range and centre
  EXPECT_EQ(sim_.Mouse.ShowCounter, -1);
  EXPECT_FALSE(pc::MousePointerVisible());
  EXPECT_EQ(sim_.Mouse.MaxX, 639);
  EXPECT_EQ(sim_.Mouse.MaxY, 399);
  EXPECT_EQ(sim_.Mouse.X, 320);
  EXPECT_EQ(sim_.Mouse.Y, 200);
  // The hook the mouse replaced ran once, after the reset.
  EXPECT_EQ(Witness::runs, 1);
  EXPECT_EQ(Witness::callsSeen, callsAtEnd + 4);
  EXPECT_FALSE(Witness::pointerVisible);
  EXPECT_EQ(pc::CurrentExitHook(), nullptr);
}

TEST_F(MouseTest, ExitHandlerAlsoRunsAfterARunTimeError) {
  Witness::Clear();
  pc::SetExitHook(Witness::Hook);
  pc::ProgramOutcome outcome = pc::RunProgram([&] {
    Start();
    devices::ShowMousePointer();
    pc::RunTimeError(101);
  });
  EXPECT_TRUE(outcome.RunTimeError);
  EXPECT_FALSE(pc::MousePointerVisible());
  EXPECT_EQ(sim_.Mouse.Calls, 4u + 1u + 4u);
  EXPECT_EQ(Witness::runs, 1);
}

TEST_F(MouseTest, StartingTwiceKeepsTheChainFinite) {
  Witness::Clear();
  pc::SetExitHook(Witness::Hook);
  Start();
  devices::StartMouse();
  EXPECT_EQ(pc::CurrentExitHook(), &devices::MouseExitHandler);
  devices::MouseExitHandler();
  EXPECT_EQ(pc::CurrentExitHook(), &Witness::Hook);
}

// Every operation, as the program would use them, then the end of the program.
void UseEverything() {
  devices::ShowMousePointer();
  devices::HideMousePointer();
  devices::SetMousePosition(100, 100);
  devices::SetMouseRange(0, 0, 300, 100);
  pc::SetMouseButtons(1);
  EXPECT_FALSE(devices::MouseButtonDown());
  EXPECT_EQ(devices::MouseX(), 0);
  EXPECT_EQ(devices::MouseY(), 0);
  EXPECT_EQ(devices::MouseColumn(), 1);
  EXPECT_EQ(devices::MouseRow(), 1);
}

TEST_F(MouseTest, NoDriverIsNeverCalled) {
  sim_.SetMouseDriverInstalled(false);
  Witness::Clear();
  pc::SetExitHook(Witness::Hook);
  pc::RunProgram([&] {
    Start();
    EXPECT_FALSE(devices::MousePresent());
    UseEverything();
    devices::ResetMouse();
    EXPECT_FALSE(devices::MousePresent());
  });
  EXPECT_EQ(sim_.Mouse.Calls, 0u);
  EXPECT_EQ(Witness::runs, 1);  // the chain goes on past the mouse
  EXPECT_EQ(pc::CurrentExitHook(), nullptr);
}

TEST_F(MouseTest, DriverWithoutAMouseIsOnlyAskedByTheReset) {
  sim_.SetMousePresent(false);
  Witness::Clear();
  pc::SetExitHook(Witness::Hook);
  pc::RunProgram([&] {
    Start();
    EXPECT_FALSE(devices::MousePresent());
    EXPECT_EQ(sim_.Mouse.Calls, 1u);
    UseEverything();
  });
  EXPECT_EQ(sim_.Mouse.Calls, 1u);
  EXPECT_EQ(Witness::runs, 1);
}

TEST_F(MouseTest, DriverGoneAfterStartIsNotCalled) {
  Start();
  ASSERT_TRUE(devices::MousePresent());
  const unsigned calls = sim_.Mouse.Calls;
  sim_.SetMouseDriverInstalled(false);
  UseEverything();
  devices::MouseExitHandler();
  EXPECT_EQ(sim_.Mouse.Calls, calls);
}

}  // namespace
