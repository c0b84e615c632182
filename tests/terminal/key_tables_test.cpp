#include "pc/terminal_core/key_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "tests/terminal/key_event_names.h"

namespace pc::terminal {
namespace {

using namespace key_names;

// What a terminal's own terminfo entry says is added where the built-in forms are silent;
// where they speak, they keep their meaning, because TERM often names another terminal.
TEST(KeyDecoder, TheTerminalsOwnSequencesAddToTheBuiltInOnes) {
  KeyTable table;
  table.Add("\x1b[99~", SequenceKey::OfGrey(GreyKey::kF5));
  table.Add("\x1b\t", SequenceKey::ShiftTab());              // the console's back tab
  table.Add("\x1b[A", SequenceKey::OfGrey(GreyKey::kDown));  // not over the built-in
  table.Add("\x7f", SequenceKey::OfGrey(GreyKey::kDelete));  // no Esc sequence
  table.Add("\x1b", SequenceKey::OfGrey(GreyKey::kDelete));  // nor Esc alone
  EXPECT_EQ(Decode({{"\x1b[99~\x1b\t\x1b[A\x7f"}}, table),
            "F5 (0,63); Shift+Tab (0,15); Up (0,72); Backspace (8,14)");
  EXPECT_EQ(Decode({{"\x1b"}, Quiet(25ms)}, table), "Esc (27,1)");
}

TEST(KeyDecoder, TerminfoKeyCapabilitiesMeanTheirKeys) {
  std::map<std::string, SequenceKey> byName;
  for (const KeyCapability& c : KeyCapabilities()) {
    EXPECT_TRUE(byName.emplace(c.Name, c.Key).second) << "twice: " << c.Name;
  }
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
      {"kcuu1", "Up (0,72)"},
      {"knp",   "PgDn (0,81)"},
      {"kcbt",  "Shift+Tab (0,15)"},
      {"kent",  "Enter (13,28)"},
      {"kfnd",  "Home (0,71)"},
      {"kslt",  "End (0,79)"},
      {"kf1",   "F1 (0,59)"},
      {"kf12",  "F12 (0,134)"},
      {"kf13",  "Shift+F1 (0,84)"},
      {"kf25",  "Ctrl+F1 (0,94)"},
      {"kf36",  "Ctrl+F12 (0,138)"},
      {"kf49",  "Alt+F1 (0,104)"},
      {"kf60",  "Alt+F12 (0,140)"},
      {"kri",   "Up (0,72)"},
      {"kUP5",  "Ctrl+Up (0,141)"},
      {"kDN3",  "Alt+Down (0,160)"},
      {"kLFT2", "Left (0,75)"},
      {"kDC5",  "Ctrl+Del (0,147)"},
      {"kNXT3", "Alt+PgDn (0,161)"},
      {"kHOM5", "Ctrl+Home (0,119)"},
  };
  // clang-format on
  for (const auto& [name, expected] : cases) {
    auto it = byName.find(name);
    ASSERT_NE(it, byName.end()) << name;
    // Given to a table as a two-byte sequence of no other meaning, it reads as its key.
    KeyTable table;
    table.Add("\x1b#", it->second);
    EXPECT_EQ(Decode({{"\x1b#"}}, table), expected) << name;
  }
}

}  // namespace
}  // namespace pc::terminal
