#include "screen/ticker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pc/video_memory.h"
#include "tests/support/simulated_machine.h"

namespace {

using screen::kTickWord;
using screen::TickTicker;

std::string Repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

class TickerTest : public testing::Test {
 protected:
  void SetUp() override {
    screen::ResetTicker();
    // Rows 1 and 2 full of dots in grey on black, to see exactly which cells a step writes.
    for (int row = 1; row <= 2; ++row) {
      for (int column = 1; column <= 80; ++column) pc::StoreCell(column, row, '.', 0x07);
    }
  }

  // One step: with the count at 0 it takes TickerInterval + 1 ticks.
  void Step(int steps = 1) {
    for (int s = 0; s < steps; ++s) {
      for (unsigned t = 0; t <= screen::TickerInterval; ++t) TickTicker(kTickWord);
    }
  }

  pc::SimulatedMachine sim_;
};

TEST_F(TickerTest, FreshTickerFirstTickCountsSecondSteps) {
  screen::SetTicker(1, "1F", "AB");
  auto before = sim_.Video;
  TickTicker(kTickWord);
  EXPECT_EQ(sim_.Video, before);
  TickTicker(kTickWord);
  EXPECT_EQ(sim_.RowText(1), Repeat('.', 79) + "A");
  EXPECT_EQ(sim_.AttrAt(80, 1), 0x1F);
  EXPECT_EQ(sim_.AttrAt(79, 1), 0x07);
}

TEST_F(TickerTest, Interval500StepsOnTick501) {
  screen::TickerInterval = 500;
  screen::SetTicker(1, "1F", "AB");
  auto before = sim_.Video;
  for (int tick = 1; tick <= 500; ++tick) TickTicker(kTickWord);
  EXPECT_EQ(sim_.Video, before);
  TickTicker(kTickWord);
  EXPECT_EQ(sim_.RowText(1), Repeat('.', 79) + "A");
  // The count starts again from 0.
  for (int tick = 1; tick <= 500; ++tick) TickTicker(kTickWord);
  EXPECT_EQ(sim_.RowText(1), Repeat('.', 79) + "A");
  TickTicker(kTickWord);
  EXPECT_EQ(sim_.RowText(1), Repeat('.', 78) + "AB");
}

TEST_F(TickerTest, OnlyTheExactTickWordSteps) {
  screen::SetTicker(1, "1F", "AB");
  TickTicker(kTickWord);  // the count reaches the interval
  auto before = sim_.Video;
  std::string lower(kTickWord);
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  for (std::string word :
       {lower, std::string(kTickWord.substr(0, 5)), std::string(kTickWord) + " ", std::string()}) {
    TickTicker(word);
    EXPECT_EQ(sim_.Video, before) << "word \"" << word << "\"";
  }
  EXPECT_EQ(kTickWord.size(), 6u);
}

// The "AB" walk over two whole cycles of 83 steps, frame by frame: the message enters at
// column 80, slides left whole with its trailing space blanking the cells behind it, runs
// off the left edge, and the row ends as 80 spaces in the marquee colour.
std::string ExpectedAbRow(int step, char background) {
  std::string row(80, background);
  if (step <= 80) {
    std::string shown = ("AB" + Repeat(' ', 78)).substr(0, static_cast<std::size_t>(step));
    row.replace(static_cast<std::size_t>(80 - step), shown.size(), shown);
  } else if (step == 81) {
    row = "B" + Repeat(' ', 79);
  } else {
    row = Repeat(' ', 80);
  }
  return row;
}

TEST_F(TickerTest, AbWalksWholeCyclesFrameByFrame) {
  screen::SetTicker(1, "1F", "AB");
  for (int cycle = 1; cycle <= 2; ++cycle) {
    char background = cycle == 1 ? '.' : ' ';
    for (int step = 1; step <= 83; ++step) {
      Step();
      std::string expected = ExpectedAbRow(step, background);
      ASSERT_EQ(sim_.RowText(1), expected) << "cycle " << cycle << " step " << step;
      for (int column = 1; column <= 80; ++column) {
        std::uint8_t attribute =
            expected[static_cast<std::size_t>(column - 1)] == '.' ? 0x07 : 0x1F;
        ASSERT_EQ(sim_.AttrAt(column, 1), attribute)
            << "cycle " << cycle << " step " << step << " column " << column;
      }
      ASSERT_EQ(sim_.RowText(2), Repeat('.', 80));
    }
  }
}

TEST_F(TickerTest, TheStepThatEndsACycleWritesNothing) {
  screen::SetTicker(1, "1F", "AB");
  Step(82);
  pc::StoreCell(1, 1, 'X', 0x4E);
  auto before = sim_.Video;
  Step();  // step 83
  EXPECT_EQ(sim_.Video, before);
  Step();  // step 84: the next cycle begins at column 80
  EXPECT_EQ(sim_.RowText(1), "X" + Repeat(' ', 78) + "A");
}

TEST_F(TickerTest, EmptyMessageScrollsASingleSpace) {
  screen::SetTicker(1, "1F", "");
  for (int step = 1; step <= 80; ++step) {
    Step();
    ASSERT_EQ(sim_.RowText(1), Repeat('.', 80 - step) + Repeat(' ', step)) << "step " << step;
  }
  pc::StoreCell(80, 1, 'X', 0x4E);
  Step();  // step 81 ends the cycle
  EXPECT_EQ(sim_.CharAt(80, 1), 'X');
  Step();
  EXPECT_EQ(sim_.CharAt(80, 1), ' ');
  EXPECT_EQ(sim_.AttrAt(80, 1), 0x1F);
}

TEST_F(TickerTest, HundredCharacterMessageFillsTheRowThenEmptiesFromTheLeft) {
  std::string message;
  for (int i = 0; i < 100; ++i) message += static_cast<char>('!' + i % 90);
  const std::string scrolled = message + " ";
  screen::SetTicker(1, "1F", message);

  Step(79);
  EXPECT_EQ(sim_.RowText(1), "." + scrolled.substr(0, 79));
  for (int step = 80; step <= 101; ++step) {
    Step();
    ASSERT_EQ(sim_.RowText(1), scrolled.substr(static_cast<std::size_t>(step - 80), 80))
        << "step " << step;
  }
  for (int step = 102; step <= 180; ++step) {
    Step();
    std::string shown = scrolled.substr(static_cast<std::size_t>(step - 80));
    ASSERT_EQ(sim_.RowText(1), shown + Repeat(' ', 80 - static_cast<int>(shown.size())))
        << "step " << step;
  }
  EXPECT_EQ(sim_.RowText(1), Repeat(' ', 80));
  pc::StoreCell(1, 1, 'X', 0x4E);
  Step();  // step 181: the shown text is empty and the cycle starts again
  EXPECT_EQ(sim_.CharAt(1, 1), 'X');
  Step();
  EXPECT_EQ(sim_.CharAt(80, 1), message[0]);
}

TEST_F(TickerTest, SetTickerWithTheSameMessageGoesOnWithoutAJump) {
  screen::SetTicker(1, "1F", "AB");
  Step(40);
  screen::SetTicker(1, "1F", "AB");
  Step();
  EXPECT_EQ(sim_.RowText(1), ExpectedAbRow(41, '.'));
  Step(40);
  screen::SetTicker(1, "1F", "AB");
  Step();
  EXPECT_EQ(sim_.RowText(1), ExpectedAbRow(82, '.'));
}

TEST_F(TickerTest, SetTickerKeepsTheCountAndTheInterval) {
  screen::TickerInterval = 5;
  screen::SetTicker(1, "1F", "AB");
  for (int tick = 0; tick < 3; ++tick) TickTicker(kTickWord);
  screen::SetTicker(2, "4E", "AB");
  EXPECT_EQ(screen::TickerInterval, 5);
  auto before = sim_.Video;
  for (int tick = 0; tick < 2; ++tick) TickTicker(kTickWord);
  EXPECT_EQ(sim_.Video, before);
  TickTicker(kTickWord);  // tick 6
  EXPECT_EQ(sim_.RowText(2), Repeat('.', 79) + "A");
  EXPECT_EQ(sim_.AttrAt(80, 2), 0x4E);
  EXPECT_EQ(sim_.RowText(1), Repeat('.', 80));
}

TEST_F(TickerTest, ResetTickerStartsOverWithTheStartValues) {
  screen::TickerInterval = 3;
  screen::SetTicker(2, "4E", "Hello");
  Step(10);
  screen::ResetTicker();
  EXPECT_EQ(screen::TickerInterval, 1);
  TickTicker(kTickWord);
  TickTicker(kTickWord);
  // An empty message in "F" on row 1, entering at column 80.
  EXPECT_EQ(sim_.CharAt(80, 1), ' ');
  EXPECT_EQ(sim_.AttrAt(80, 1), 0x0F);
  EXPECT_EQ(sim_.CharAt(79, 1), '.');
}

// A message of the full 255 characters has no room for its trailing space; it still runs
// off cleanly instead of leaving its last character in every cell the tail passes.
TEST_F(TickerTest, FullLengthMessageRunsOffWithoutASmear) {
  std::string message = Repeat('m', 254) + "Z";
  screen::SetTicker(1, "1F", message);
  Step(255);
  EXPECT_EQ(sim_.RowText(1), Repeat('m', 79) + "Z");
  Step();
  EXPECT_EQ(sim_.RowText(1), Repeat('m', 78) + "Z ");
  Step(80);  // step 336: the 255 characters and the space, plus 80, end the cycle
  EXPECT_EQ(sim_.RowText(1), Repeat(' ', 80));
  Step();
  EXPECT_EQ(sim_.CharAt(80, 1), 'm');
  EXPECT_EQ(sim_.CharAt(79, 1), ' ');
}

// A shorter message set while a long one stands at the left edge ends the cycle at once;
// what was shown of the long one must not be written onto the next row.
TEST_F(TickerTest, ShorterMessageInMidCycleStaysOnItsRow) {
  screen::SetTicker(1, "1F", Repeat('L', 100));
  Step(95);
  screen::SetTicker(1, "1F", "AB");
  Step();
  EXPECT_EQ(sim_.RowText(2), Repeat('.', 80));
  Step();
  EXPECT_EQ(sim_.RowText(1), Repeat('L', 79) + "A");
  for (int step = 2; step <= 83; ++step) {
    Step();
    ASSERT_EQ(sim_.RowText(2), Repeat('.', 80)) << "step " << step;
  }
  EXPECT_EQ(sim_.RowText(1), Repeat(' ', 80));
}

}  // namespace
