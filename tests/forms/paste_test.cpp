// A paste as it reaches the form: the terminal's key decoder turns the framed paste into
// keystrokes, and the form takes them as typed. Nothing of the paste may act as a key (its
// line ends, Tabs, Esc and a letter, Alt+S's bytes, a key's sequence), so it stays text in
// the current field, taken by that field's own rules, as far as the field has room.
#include <gtest/gtest.h>

#include <string>

#include "form_test_support.h"
#include "forms/form_driver.h"
#include "pc/terminal_core/key_decoder.h"

namespace {

using namespace formtest;  // NOLINT: the key names read best unqualified

using TextField = FormBench::TextField;

// The keystrokes that the terminal's decoder makes of bytes, into the keyboard buffer.
void TypeThroughDecoder(pc::SimulatedMachine& sim, const std::string& bytes) {
  pc::terminal::KeyDecoder decoder;
  decoder.Feed(bytes, pc::terminal::Duration(0));
  while (decoder.HasEvent()) {
    const pc::terminal::InputEvent e = decoder.TakeEvent();
    if (e.Kind == pc::terminal::InputEvent::Kind::kKey) sim.Key(e.Key.Character, e.Key.Scan);
  }
}

std::string Pasted(const std::string& text) {
  return "\x1b[200~" + text + "\x1b[201~";
}

constexpr const char* kPathCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789:\\._";

TEST(Paste, IsTextInTheCurrentFieldByItsRules) {
  struct Case {
    const char* Name;
    TextField Field;
    std::string Paste;
    std::string Value;
    int Beeps;
  };
  // clang-format off
  const Case cases[] = {
      // name, field, pasted text, value, beeps
      {"keys' bytes are no keys", TextField().Wide(20).Upper().Allowing(kPathCharacters),
       "c:\\bbs\r\nwork\tx\x1by\x1bs\x1b[B", "C:\\BBSWORKXYSB", 1},  // '[' refused
      {"as far as the field has room", TextField().Wide(8).Upper(),
       "abcdefghij\r\nkl", "ABCDEFGH", 4},
      {"refused characters beep and go", TextField().Wide(8).Allowing("0123456789"),
       "12a3\t4", "1234", 1},
      {"words capitalised", TextField().Wide(20).Capitalised(),
       "john smith\tjr\rx", "John Smithjrx", 0},
      {"after what the field held", TextField().Wide(12).Holding("C:\\"),
       "bbs\x1b", "C:\\bbs", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    FormBench b;
    b.AddPageHotKeys();
    b.Add(c.Field);
    b.Add(TextField().At(10, 7).Wide(8).Labelled("Next:").Holding("kept"));
    TypeThroughDecoder(b.Sim, Pasted(c.Paste));
    // What ends the form is the Esc typed after the paste, with the first field current.
    b.Sim.Key(kEsc.Character);
    forms::RunForm(b.Values, b.Form);

    const std::string context = std::string(c.Name) + "\n" + Dump(b.Sim, 5, 7);
    EXPECT_EQ(b.Form.Result, "QUIT") << context;
    EXPECT_EQ(b.Form.CurrentField, 1) << context;
    EXPECT_EQ(b.Values[1], c.Value) << context;
    EXPECT_EQ(b.Values[2], "kept") << context;
    EXPECT_EQ(TonesOf(b.Sim, 1000), c.Beeps) << context;
    EXPECT_TRUE(b.Sim.ScriptDone()) << context;
  }
}

// Unframed, the same bytes are keys: the line end moves to the next field and Esc y is
// Alt+Y, which shows that the paste's frame is what keeps them text.
TEST(Paste, TheSameBytesUnframedAreKeys) {
  FormBench b;
  b.AddPageHotKeys();
  b.Add(TextField().Wide(12));
  b.Add(TextField().At(10, 7).Wide(12).Labelled("Next:"));
  TypeThroughDecoder(b.Sim, "ab\rcd\x1bs");
  forms::RunForm(b.Values, b.Form);
  EXPECT_EQ(b.Form.Result, "SAVE");
  EXPECT_EQ(b.Values[1], "ab");
  EXPECT_EQ(b.Values[2], "cd");
}

}  // namespace
