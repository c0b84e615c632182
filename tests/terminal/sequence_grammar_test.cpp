// The grammar of each family of sequences, byte by byte, at the edges that the key
// decoder's own tests reach only through what the sequences mean.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/terminal_core/control_strings.h"
#include "pc/terminal_core/csi_grammar.h"
#include "pc/terminal_core/mouse_reports.h"
#include "pc/terminal_core/sequence_bytes.h"

namespace pc::terminal {
namespace {

const char* Name(SequenceStep step) {
  switch (step) {
    case SequenceStep::kGoesOn:
      return "goes on";
    case SequenceStep::kEnds:
      return "ends";
    case SequenceStep::kForeign:
      return "foreign";
    case SequenceStep::kTooLong:
      return "too long";
    case SequenceStep::kBroken:
      return "broken";
    case SequenceStep::kConsoleKey:
      return "console key";
    case SequenceStep::kOldMouse:
      return "old mouse";
    case SequenceStep::kSkipped:
      return "skipped";
    case SequenceStep::kDropped:
      return "dropped";
  }
  return "?";
}

enum class Family { kCsi, kCsiAwaited, kSs3, kConsoleKey, kOldMouse, kTooLong, kBroken };

SequenceStep StepOf(Family family, const std::string& sequence, unsigned char b) {
  switch (family) {
    case Family::kCsi:
      return CsiStep(sequence, b, false);
    case Family::kCsiAwaited:
      return CsiStep(sequence, b, true);
    case Family::kSs3:
      return Ss3Step(sequence, b);
    case Family::kConsoleKey:
      return ConsoleKeyStep(b);
    case Family::kOldMouse:
      return OldMouseStep(sequence, b);
    case Family::kTooLong:
      return TooLongStep(b);
    case Family::kBroken:
      return BrokenStep(b);
  }
  return SequenceStep::kForeign;
}

struct Case {
  terminal::Family Family;
  std::string Sequence;  // after the Esc
  unsigned char Byte;
  SequenceStep Expected;
};

TEST(SequenceGrammar, EachFamilysNextByte) {
  using F = Family;
  using S = SequenceStep;
  const std::string longest = "[" + std::string(kLongestSequence - 1, '1');
  const std::string longestSs3 = "O" + std::string(kLongestSequence - 1, '5');
  // clang-format off
  const std::vector<Case> cases = {
      {F::kCsi, "[",  '1',  S::kGoesOn},
      {F::kCsi, "[1", ';',  S::kGoesOn},
      {F::kCsi, "[1", ' ',  S::kGoesOn},
      {F::kCsi, "[1", '~',  S::kEnds},
      // Esc [ M and Esc [ [ lead elsewhere only right after the '['.
      {F::kCsi, "[",  'M',  S::kOldMouse},
      {F::kCsi, "[1", 'M',  S::kEnds},
      {F::kCsi, "[",  '[',  S::kConsoleKey},
      {F::kCsi, "[1", '[',  S::kEnds},
      // A control character breaks it; while answers are awaited, none of it may be a key.
      {F::kCsi,        "[1", 0x01, S::kForeign},
      {F::kCsiAwaited, "[1", 0x01, S::kBroken},
      {F::kCsiAwaited, "[1", 0x00, S::kBroken},
      {F::kCsiAwaited, "[1", kEsc, S::kForeign},
      // Its bound: a final byte still ends it there, anything else is too long.
      {F::kCsi, longest.substr(1), '1', S::kGoesOn},
      {F::kCsi, longest, '1', S::kTooLong},
      {F::kCsi, longest, '~', S::kEnds},
      // rxvt's Shift keys end at '$' after digits alone, and not while answers may go on.
      {F::kCsi,        "[2",       '$', S::kEnds},
      {F::kCsi,        "[",        '$', S::kGoesOn},
      {F::kCsi,        "[2;5",     '$', S::kGoesOn},
      {F::kCsi,        "[?2004;1", '$', S::kGoesOn},
      {F::kCsiAwaited, "[2",       '$', S::kGoesOn},
      // SS3 takes parameter bytes only.
      {F::kSs3, "O",  'P', S::kEnds},
      {F::kSs3, "O",  '5', S::kGoesOn},
      {F::kSs3, "O",  ' ', S::kForeign},
      {F::kSs3, longestSs3, '5', S::kTooLong},
      {F::kConsoleKey, "[[", 'A', S::kEnds},
      {F::kConsoleKey, "[[", '1', S::kForeign},
      // The old mouse report's three bytes are printable, whatever they are.
      {F::kOldMouse, "[M",   ' ',  S::kGoesOn},
      {F::kOldMouse, "[M !", 0xFF, S::kEnds},
      {F::kOldMouse, "[M",   0x1F, S::kForeign},
      // What is being dropped goes up to its final byte; an Esc begins anew.
      {F::kTooLong, "", '1',  S::kSkipped},
      {F::kTooLong, "", ' ',  S::kSkipped},
      {F::kTooLong, "", '~',  S::kDropped},
      {F::kTooLong, "", 0x01, S::kForeign},
      {F::kBroken,  "", 0x01, S::kSkipped},
      {F::kBroken,  "", 'a',  S::kDropped},
      {F::kBroken,  "", kEsc, S::kForeign},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_STREQ(Name(StepOf(c.Family, c.Sequence, c.Byte)), Name(c.Expected))
        << "family " << static_cast<int>(c.Family) << ", Esc " << c.Sequence << " and byte "
        << static_cast<int>(c.Byte);
  }
}

// A string's body is an answer only while it is short enough to be kept whole.
TEST(SequenceGrammar, AStringAnswersOnlyWhole) {
  auto read = [](unsigned char introducer, const std::string& body) {
    ControlString s;
    s.Begin(introducer);
    for (char c : body)
      EXPECT_EQ(s.Byte(static_cast<unsigned char>(c)), ControlString::Step::kGoesOn);
    EXPECT_EQ(s.Byte(0x07), ControlString::Step::kEnds);
    const auto answer = s.Answer();
    // The body is a view of the string's own.
    return answer ? std::optional(std::pair(answer->first, std::string(answer->second)))
                  : std::nullopt;
  };
  const std::string longest(kLongestSequence, 'a');
  ASSERT_TRUE(read(']', longest));
  EXPECT_EQ(read(']', longest)->second, longest);
  EXPECT_EQ(read(']', longest)->first, AnswerFamily::kSystemCommand);
  EXPECT_FALSE(read(']', longest + "a"));
  EXPECT_EQ(read('P', "1$r")->first, AnswerFamily::kDeviceControl);
  EXPECT_FALSE(read('_', "x"));

  ControlString s;
  s.Begin(']');
  EXPECT_TRUE(s.Bare());
  EXPECT_EQ(s.Byte(kEsc), ControlString::Step::kGoesOn);
  EXPECT_FALSE(s.Bare());
  EXPECT_EQ(s.Byte('\\'), ControlString::Step::kEnds);
  s.Begin(']');
  s.Byte(kEsc);
  EXPECT_EQ(s.Byte('['), ControlString::Step::kEscapeBegins);
}

}  // namespace
}  // namespace pc::terminal
