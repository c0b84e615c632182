#include "pc/terminal_core/remembered_strings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace pc::terminal {
namespace {

// Strings that say what they were asked for, and count the asks.
class CountingStrings final : public ControlStrings {
 public:
  const std::string& Get(Control) const override { return none_; }
  bool Has(Parameterised) const override { return true; }
  std::string Format(Parameterised control, int first, int second) const override {
    ++Asks[{control, first, second}];
    return std::to_string(static_cast<int>(control)) + ":" + std::to_string(first) + "," +
           std::to_string(second);
  }
  mutable std::map<std::tuple<Parameterised, int, int>, int> Asks;

 private:
  std::string none_;
};

// Parameters that share bits in any careless key (a character beside a count, the same
// numbers swapped, the same numbers for another string) each keep their own string, and
// each is formatted once.
TEST(RememberedStrings, EachStringAndParametersFormattedOnceAndKeptApart) {
  CountingStrings counting;
  RememberedStrings remembered(counting);
  const std::tuple<Parameterised, int, int> asks[] = {
      {Parameterised::kCursorAddress, 1, 2},     {Parameterised::kCursorAddress, 2, 1},
      {Parameterised::kColumnAddress, 1, 2},     {Parameterised::kRepeat, 0x2500, 80},
      {Parameterised::kRepeat, 0x25, 0x0080},    {Parameterised::kRepeat, 0x10FFFF, 0xFFFF},
      {Parameterised::kForeground, 231, 0},      {Parameterised::kBackground, 231, 0},
      {Parameterised::kCursorAddress, 65536, 0}, {Parameterised::kCursorAddress, 1, 65536 + 2},
      {Parameterised::kCursorRight, -1, 0}};
  for (int round = 0; round < 3; ++round) {
    for (const auto& [control, first, second] : asks) {
      EXPECT_EQ(remembered.Format(control, first, second), counting.Format(control, first, second));
    }
  }
  for (const auto& [control, first, second] : asks) {
    const int kept = first >= 0 && second >= 0 && second <= 0xFFFF;
    // Three asks of the writer's own and three comparisons; a parameter out of the key's
    // reach goes through every time.
    EXPECT_EQ((counting.Asks[{control, first, second}]), kept ? 4 : 6) << first << "," << second;
  }
}

}  // namespace
}  // namespace pc::terminal
