#include "forms/field_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "form_test_support.h"
#include "forms/form_driver.h"
#include "pc/console.h"
#include "pc/mouse_driver.h"
#include "screen/ticker.h"

namespace {

using namespace formtest;  // NOLINT: the key names read best unqualified

using TextField = FormBench::TextField;

// --- Editing one text field ---
//
// The field is "Num:" at (10, 5): its left bracket is column 14 and its value starts in
// column 15. Every script ends with Esc, which ends the form where the editing left it.

struct EditCase {
  const char* Name;
  TextField Field;
  bool Insert;
  Script Keys;
  std::string Value;
  int Cursor;         // screen column of the cursor at the end
  std::string Cells;  // columns 14 .. 15 + width: brackets and value cells
  int Beeps;
};

TextField Digits(std::string value) {
  return TextField().Wide(3).Holding(std::move(value)).Allowing("0123456789");
}

TextField Any(std::uint16_t width, std::string value) {
  return TextField().Wide(width).Holding(std::move(value));
}

Script HomeThenRight(int rights) {
  Script keys{kHome};
  for (int i = 0; i < rights; ++i) keys.push_back(kRight);
  return keys;
}

// clang-format off
const EditCase kEditCases[] = {
    // name, field, insert mode, keys, value, cursor column, cells, beeps
    // Room test and allowed characters.
    {"a letter into a digit field", Digits("12"), false, {"a"}, "12", 17, "[12_]", 1},
    {"a digit into the last free cell", Digits("12"), false, {"3"}, "123", 18, "[123]", 0},
    {"a digit into a full field", Digits("123"), false, {"4"}, "123", 18, "[123]", 1},
    // The full field's beep is not the refusal's: it sounds without BeepOnReject too.
    {"a digit into a full field, quiet", Digits("123").Quiet(), false, {"4"}, "123", 18, "[123]", 1},
    {"overwrite inside a full field", Digits("123"), false, {kLeft, kLeft, "9"}, "193", 17, "[193]", 0},
    {"a letter over a full field's digit", Digits("123"), false, {kLeft, kLeft, "x"}, "123", 18, "[123]", 1},
    {"insert before the last digit", Digits("12"), true, {kLeft, "9"}, "192", 17, "[192]", 0},
    {"insert into a full field", Digits("123"), true, {kLeft, "9"}, "123", 17, "[123]", 1},
    // Delete and Backspace redraw what follows the cursor.
    {"Delete the last character", Digits("123"), false, {kLeft, kDelete}, "12", 17, "[12_]", 0},
    {"Delete after the end", Digits("123"), false, {kDelete}, "123", 18, "[123]", 0},
    {"Delete the first character", Digits("123"), false, {kHome, kDelete}, "23", 15, "[23_]", 0},
    {"Backspace inside the text", Digits("123"), false, {kLeft, kBackspace}, "13", 16, "[13_]", 0},
    {"Backspace at the end", Digits("12"), false, {kBackspace}, "1", 16, "[1__]", 0},
    {"Backspace in the first cell of the first field", Digits("12"), false, {kHome, kBackspace}, "12", 15, "[12_]", 1},
    {"Backspace everything, then type", Digits("12"), false, {kBackspace, kBackspace, "7"}, "7", 16, "[7__]", 0},
    // Cursor keys.
    {"Right stops after the text", Digits("12"), false, {kHome, kRight, kRight, kRight, kRight}, "12", 17, "[12_]", 0},
    {"Left stops at the first cell", Digits("12"), false, {kLeft, kLeft, kLeft, kLeft}, "12", 15, "[12_]", 0},
    {"End after Home", Digits("12"), false, {kHome, kEnd}, "12", 17, "[12_]", 0},
    {"F1 types nothing", Any(8, ""), false, {"a", kF1, "b"}, "ab", 17, "[ab______]", 0},
    {"Insert then type at the start", Any(8, "bc"), false, {kInsert, kHome, "a"}, "abc", 16, "[abc_____]", 0},
    // Ctrl-Z would end the configuration file's content at the next start.
    {"Ctrl-Z is refused", Any(8, ""), false, {"a", kCtrlZ, "b"}, "ab", 17, "[ab______]", 1},
    {"Ctrl-Z is refused quietly without BeepOnReject", Any(8, "").Quiet(), false, {"a", kCtrlZ, "b"}, "ab", 17, "[ab______]", 0},
    {"Ctrl-Z over a full field's character", Any(3, "abc"), false, {kLeft, kCtrlZ}, "abc", 18, "[abc]", 1},
    {"Ctrl-Z inserted", Any(8, "ab"), true, {kHome, kCtrlZ}, "ab", 15, "[ab______]", 1},
    // Case rules and the echo mask.
    {"UpperCase path", Any(12, "").Upper(), false, {"c:\\work\\x1"}, "C:\\WORK\\X1", 25, "[C:\\WORK\\X1__]", 0},
    {"CapitaliseWords", Any(12, "").Capitalised(), false, {"john smith"}, "John Smith", 25, "[John Smith__]", 0},
    {"echo mask", Any(5, "").Masked("*"), false, {"ab"}, "ab", 17, "[**___]", 0},
    {"echo mask kept by the insert redraw", Any(5, "ab").Masked("*"), true, {kHome, "x"}, "xab", 16, "[***__]", 0},
    {"echo mask kept by the Delete redraw", Any(5, "abc").Masked("*"), false, {kHome, kDelete}, "bc", 15, "[**___]", 0},
    // A value longer than its field (from a hand-edited file; the file allows 80 characters):
    // the field's cells show the part of the value around the cursor, which scrolls within
    // them, and the value is whole until edited. Entered untouched, the cursor is after the
    // text, as for a value that fits, so that Backspace removes the value's last character.
    {"overlong value untouched", Any(3, "ABCDEF"), false, {}, "ABCDEF", 18, "[DEF]", 0},
    {"overlong value, Home", Any(3, "ABCDEF"), false, {kHome}, "ABCDEF", 15, "[ABC]", 0},
    {"overlong value, End", Any(3, "ABCDEF"), false, {kHome, kEnd}, "ABCDEF", 18, "[DEF]", 0},
    // The character under the cursor is always shown: Right onto the last character scrolls
    // it into the last cell instead of leaving the cursor on the bracket.
    {"overlong value, Right scrolls", Any(3, "ABCDEF"), false, {kHome, kRight, kRight, kRight, kRight}, "ABCDEF", 17, "[CDE]", 0},
    {"overlong value, Right onto the last character", Any(3, "ABCDEF"), false, {kHome, kRight, kRight, kRight, kRight, kRight}, "ABCDEF", 17, "[DEF]", 0},
    {"overlong value, Right past the last character", Any(3, "ABCDEF"), false, {kHome, kRight, kRight, kRight, kRight, kRight, kRight}, "ABCDEF", 18, "[DEF]", 0},
    {"overlong value, Left scrolls back", Any(3, "ABCDEF"), false, {kLeft, kLeft, kLeft, kLeft}, "ABCDEF", 15, "[CDE]", 0},
    {"overlong value, overwrite the first", Any(3, "ABCDEF"), false, {kHome, "x"}, "xBCDEF", 16, "[xBC]", 0},
    {"overlong value, overwrite scrolled", Any(3, "ABCDEF"), false, {kLeft, "y"}, "ABCDEy", 18, "[DEy]", 0},
    {"overlong value, typing after the end", Any(3, "ABCDEF"), false, {"x"}, "ABCDEF", 18, "[DEF]", 1},
    {"overlong value, Delete the first", Any(3, "ABCDEF"), false, {kHome, kDelete}, "BCDEF", 15, "[BCD]", 0},
    {"overlong value, Backspace at the end", Any(3, "ABCDEF"), false, {kBackspace}, "ABCDE", 18, "[CDE]", 0},
    {"overlong value, Backspace until it fits", Any(3, "ABCDEF"), false, {kBackspace, kBackspace, kBackspace, kBackspace, "x"}, "ABx", 18, "[ABx]", 0},
    {"overlong value, Backspace inside", Any(3, "ABCDEF"), false, {kLeft, kLeft, kBackspace}, "ABCEF", 16, "[CEF]", 0},
    {"overlong value, insert", Any(3, "ABCDEF"), true, {kHome, "x"}, "ABCDEF", 15, "[ABC]", 1},
    // Keys that enter the field afresh keep the view where it was.
    {"overlong value, Insert keeps the view", Any(3, "ABCDEF"), false, {kLeft, kLeft, kLeft, kLeft, kInsert}, "ABCDEF", 15, "[CDE]", 0},
    {"overlong value, Delete keeps the view", Any(3, "ABCDEF"), false, {kLeft, kLeft, kLeft, kLeft, kDelete}, "ABDEF", 15, "[DEF]", 0},
    {"overlong value, Delete, then End", Any(3, "ABCDEF"), false, {kLeft, kLeft, kLeft, kLeft, kDelete, kEnd}, "ABDEF", 18, "[DEF]", 0},
    {"43 characters in 30 cells, Right to offset 30", Any(30, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq"), false, HomeThenRight(30), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq", 44, "[BCDEFGHIJKLMNOPQRSTUVWXYZabcde]", 0},
    {"43 characters in 30 cells, Backspace", Any(30, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq"), false, {kBackspace}, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop", 45, "[MNOPQRSTUVWXYZabcdefghijklmnop]", 0},
};
// clang-format on

// Runs the form with the page hot keys on the one field, through the keys and the Esc that
// ends every script.
void RunOnOneField(FormBench& b, const TextField& field, bool insert, const Script& keys) {
  b.AddPageHotKeys();
  b.Add(field);
  b.Form.InsertMode = insert;
  Play(b.Sim, keys);
  b.Sim.Key(kEsc.Character);
  forms::RunForm(b.Values, b.Form);
}

TEST(EditField, KeystrokesGiveValueCursorAndScreen) {
  for (const EditCase& c : kEditCases) {
    FormBench b;
    RunOnOneField(b, c.Field, c.Insert, c.Keys);

    const std::string context =
        std::string(c.Name) + ": " + Describe(c.Keys) + "\n" + Dump(b.Sim, 5, 5);
    EXPECT_EQ(b.Form.Result, "QUIT") << context;
    EXPECT_EQ(b.Values[1], c.Value) << context;
    EXPECT_EQ(pc::WhereColumn(), c.Cursor) << context;
    EXPECT_EQ(pc::WhereRow(), 5) << context;
    EXPECT_EQ(Cells(b.Sim, 5, 14, 15 + c.Field.Width), c.Cells) << context;
    EXPECT_EQ(TonesOf(b.Sim, 1000), c.Beeps) << context;
    EXPECT_TRUE(b.Sim.ScriptDone()) << context;
  }
}

// Wherever Right and Left put the cursor in a value longer than its field, the character
// under it is the one its cell shows; only after the text may it stand on the bracket.
TEST(EditField, TheCharacterUnderTheCursorOfAScrolledValueIsShown) {
  const std::string value = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq";
  for (int width : {1, 3, 30}) {
    for (int lefts : {0, 5}) {
      for (int rights = 0; rights <= static_cast<int>(value.size()) + 1; ++rights) {
        FormBench b;
        Script keys = HomeThenRight(rights);
        for (int i = 0; i < lefts; ++i) keys.push_back(kLeft);
        RunOnOneField(b, Any(static_cast<std::uint16_t>(width), value), false, keys);
        const int offset = std::max(0, std::min(rights, static_cast<int>(value.size())) - lefts);
        const int column = pc::WhereColumn();
        const std::string context =
            "width " + std::to_string(width) + ": " + Describe(keys) + "\n" + Dump(b.Sim, 5, 5);
        if (offset == static_cast<int>(value.size())) {
          EXPECT_EQ(column, 15 + width) << context;
        } else {
          ASSERT_GE(column, 15) << context;
          ASSERT_LT(column, 15 + width) << context;
          EXPECT_EQ(b.Sim.RowText(5)[static_cast<std::size_t>(column - 1)],
                    value[static_cast<std::size_t>(offset)])
              << context;
        }
      }
    }
  }
}

// A scrolled field that is left shows its value from the start again, as the form drew it;
// entered again it shows the part around the cursor: after the text when it is untouched, at
// the remembered character once edited. Field 1 holds ABCDEF in three cells (row 5), field 2
// "xy" (row 6); the keys end in field 1.
TEST(EditField, AScrolledFieldLeftAndEnteredAgainShowsTheCursorsPart) {
  struct Case {
    const char* Name;
    Script Keys;
    std::string LeftCells;  // field 1 while field 2 is current
    std::string Cells;      // field 1 at the end
    int Cursor;
  };
  // clang-format off
  const Case cases[] = {
      {"untouched: the end again",             {kLeft, kLeft, kLeft, kLeft, kTab, kShiftTab},            "[ABC]", "[DEF]", 18},
      {"untouched, by Up: the end again",      {kLeft, kLeft, kLeft, kLeft, kTab, kUp},                  "[ABC]", "[DEF]", 18},
      {"edited: the remembered character",     {kHome, kRight, kRight, kRight, kRight, kTab, kShiftTab}, "[ABC]", "[CDE]", 17},
      {"edited, at the start: the start",      {kHome, kTab, kShiftTab},                                 "[ABC]", "[ABC]", 15},
      {"edited, Down keeps the offset",        {kHome, kRight, kTab, kRight, kRight, kDown},             "[ABC]", "[ABC]", 17},
      {"edited, entered again and scrolled",   {kHome, kTab, kShiftTab, kEnd},                           "[ABC]", "[DEF]", 18},
  };
  // clang-format on
  for (const Case& c : cases) {
    FormBench b;
    b.AddPageHotKeys();
    b.Add(Any(3, "ABCDEF"));
    b.Add(Any(3, "xy").At(10, 6));
    // The script up to the key that enters field 2, then the rest, each run ended by Esc:
    // the second run of the form is entered where the first one left it.
    Script toSecond, back;
    bool inSecond = false;
    for (const Piece& p : c.Keys) {
      (inSecond ? back : toSecond).push_back(p);
      if (!p.IsText && p.Key.Character == kTab.Character) inSecond = true;
    }
    Play(b.Sim, toSecond);
    b.Sim.Key(kEsc.Character);
    forms::RunForm(b.Values, b.Form);
    EXPECT_EQ(pc::WhereRow(), 6) << c.Name;
    EXPECT_EQ(Cells(b.Sim, 5, 14, 18), c.LeftCells) << c.Name << "\n" << Dump(b.Sim, 5, 6);

    Play(b.Sim, back);
    b.Sim.Key(kEsc.Character);
    forms::EditFields(b.Values, b.Form);
    const std::string context =
        std::string(c.Name) + ": " + Describe(c.Keys) + "\n" + Dump(b.Sim, 5, 6);
    EXPECT_EQ(pc::WhereRow(), 5) << context;
    EXPECT_EQ(pc::WhereColumn(), c.Cursor) << context;
    EXPECT_EQ(Cells(b.Sim, 5, 14, 18), c.Cells) << context;
    EXPECT_EQ(b.Values[1], "ABCDEF") << context;
    EXPECT_TRUE(b.Sim.ScriptDone()) << context;
  }
}

// A form that ends (a hot key) in a scrolled field and is run again draws every value from
// its start: the field is entered on what the screen shows, so a typed character lands on
// the cell of the character it replaces.
TEST(EditField, AFormRunAgainAfterEndingInAScrolledFieldShowsTheValueFromItsStart) {
  FormBench b;
  b.AddPageHotKeys();
  b.Add(Any(3, "ABCDEF"));
  // The cursor is remembered after B (Insert twice leaves the mode as it was), then the view
  // scrolls on to CDE.
  Play(b.Sim, {kHome, kRight, kRight, kInsert, kInsert, kRight, kRight});
  b.Sim.Key(kEsc.Character);
  forms::RunForm(b.Values, b.Form);
  ASSERT_EQ(Cells(b.Sim, 5, 14, 18), "[CDE]") << Dump(b.Sim, 5, 5);

  Play(b.Sim, {"x"});
  b.Sim.Key(kEsc.Character);
  forms::RunForm(b.Values, b.Form);
  // The cursor goes on to D, which the view scrolls in to show under it.
  EXPECT_EQ(b.Values[1], "ABxDEF");
  EXPECT_EQ(Cells(b.Sim, 5, 14, 18), "[BxD]") << Dump(b.Sim, 5, 5);
  EXPECT_EQ(pc::WhereColumn(), 17);
}

// A field may be declared wider than a value holds (80 characters); no page does. The value
// cells run on into the next row of video memory, so rows 5 and 6 are read as one line.
TEST(EditField, AFieldWiderThanItsValueStopsAtTheValuesCapacity) {
  const std::string full(80, 'x');
  std::string spaced;
  for (int i = 0; i < 40; ++i) spaced += "a ";
  std::string capitalSpaced;
  for (int i = 0; i < 40; ++i) capitalSpaced += "A ";
  struct Case {
    const char* Name;
    TextField Field;
    bool Insert;
    Script Keys;
    std::string Value;
    int Beeps;
  };
  // clang-format off
  const Case cases[] = {
      {"typing on past 80",           Any(90, ""),               false, {std::string(85, 'a').c_str()}, std::string(80, 'a'), 5},
      // The case rule looks at the character left of the cursor, which past the value's end
      // is no character at all.
      {"capitalised words past 80",   Any(90, "").Capitalised(), false, {(spaced + "bcdef").c_str()},   capitalSpaced,        5},
      {"inserting into a full value", Any(90, full),             true,  {kHome, "y"},                   full,                 1},
      {"overwriting in a full value", Any(90, full),             false, {kHome, "y"},                   "y" + full.substr(1), 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    FormBench b;
    RunOnOneField(b, c.Field, c.Insert, c.Keys);
    const std::string context = std::string(c.Name) + "\n" + Dump(b.Sim, 5, 6);
    EXPECT_EQ(b.Values[1], c.Value) << context;
    EXPECT_EQ(TonesOf(b.Sim, 1000), c.Beeps) << context;
    // The screen shows what is stored, and the fill character in the cells past it.
    const std::string cells = b.Sim.RowText(5) + b.Sim.RowText(6);
    EXPECT_EQ(cells.substr(static_cast<std::size_t>(b.Form.ValueColumn[1] - 1), 90),
              c.Value + std::string(90 - c.Value.size(), '_'))
        << context;
  }
}

TEST(EditField, ValueCellsTakeTheirColours) {
  FormBench b;
  b.AddPageHotKeys();
  b.Add(Digits("123"));
  Play(b.Sim, {kLeft, kBackspace, kEsc});
  forms::RunForm(b.Values, b.Form);
  // Label active, bracket "F", value "F", the fill cell "E".
  EXPECT_EQ(b.Sim.RowAttributes(5).substr(27, 9 * 3 - 1), "1D 1D 1D 1D 0F 0F 0F 0E 0F")
      << Dump(b.Sim, 5, 5);
}

TEST(EditField, BeepAndClickSoundTheirTones) {
  FormBench b;
  b.AddPageHotKeys();
  b.Add(Digits("1").Clicking());
  Play(b.Sim, {"2", kBackspace, "x", kEsc});
  forms::RunForm(b.Values, b.Form);
  ASSERT_EQ(b.Sim.Tones().size(), 3u);
  EXPECT_EQ(b.Sim.Tones()[0].Frequency, 100u);
  EXPECT_EQ(b.Sim.Tones()[0].Duration, pc::Milliseconds(5));
  EXPECT_EQ(b.Sim.Tones()[1].Frequency, 100u);
  EXPECT_EQ(b.Sim.Tones()[2].Frequency, 1000u);
  EXPECT_EQ(b.Sim.Tones()[2].Duration, pc::Milliseconds(100));
  EXPECT_FALSE(b.Sim.ToneSounding());
}

// --- When one call of EditField returns ---

struct ReturnCase {
  const char* Name;
  Script Keys;  // the last key decides
  bool Returns;
};

TEST(EditField, ReturnsAfterFieldChangesAndStaysForEditing) {
  const ReturnCase cases[] = {
      {"Home", {kHome}, true},
      {"End", {kEnd}, true},
      {"Insert", {kInsert}, true},
      {"Delete after the end", {kDelete}, true},
      {"Down", {kDown}, true},
      {"Up", {kUp}, true},
      {"Shift Tab", {kShiftTab}, true},
      {"Tab", {kTab}, true},
      {"Enter", {kEnter}, true},
      {"a refused character", {"a"}, true},
      {"a hot key", {kPgDn}, true},
      {"an accepted character", {"5"}, false},
      {"Left", {kLeft}, false},
      {"Right", {kHome, kRight}, false},
      {"Backspace within the text", {kBackspace}, false},
      {"a character for a full field", {"5", "6", "7"}, false},
      {"F1", {kF1}, false},
      {"Alt+X", {pc::KeyStroke{0, 45}}, false},
  };
  for (const ReturnCase& c : cases) {
    FormBench b;
    b.AddPageHotKeys();
    b.Add(Digits("12"));
    b.Add(Digits("34"));
    b.Sim.Key(kEsc.Character);
    forms::RunForm(b.Values, b.Form);
    b.Form.Done = false;

    // The keys before the last one may return on their own (Home does); run the field again
    // until the script is used up, then see whether the last key made it return.
    b.Sim.StallLimit = 50;
    Play(b.Sim, c.Keys);
    bool returned = true;
    try {
      while (!b.Sim.ScriptDone()) forms::EditField(b.Values, b.Form);
    } catch (const pc::SimulationStalled&) {
      returned = false;
    }
    EXPECT_EQ(returned, c.Returns) << c.Name;
  }
}

TEST(EditField, TheCursorShapeFollowsInsertMode) {
  FormBench b;
  b.AddPageHotKeys();
  b.Add(Any(8, "ab"));
  b.Sim.Key(kEsc.Character);
  forms::RunForm(b.Values, b.Form);
  EXPECT_EQ(b.Sim.Bios.CursorType, 0x0A0B);

  b.Sim.Extended(kInsert.Scan);
  forms::EditField(b.Values, b.Form);
  EXPECT_TRUE(b.Form.InsertMode);
  EXPECT_EQ(b.Sim.Bios.CursorType, 0x000B);
  b.Sim.Extended(kHome.Scan);
  forms::EditField(b.Values, b.Form);
  EXPECT_EQ(b.Sim.Bios.CursorType, 0x000B) << "entry sets the shape of the mode";
  b.Sim.Extended(kInsert.Scan);
  forms::EditField(b.Values, b.Form);
  EXPECT_FALSE(b.Form.InsertMode);
  EXPECT_EQ(b.Sim.Bios.CursorType, 0x0A0B);
}

// --- Moving between fields ---
//
// Three text fields "F1:", "F2:", "F3:" at column 10 of rows 5, 6 and 7, values from column 14.

struct ThreeFields : FormBench {
  explicit ThreeFields(bool hotKeys = true, std::string second = "two") {
    if (hotKeys) AddPageHotKeys();
    Add(TextField().At(10, 5).Wide(8).Labelled("F1:").Holding("one"));
    Add(TextField().At(10, 6).Wide(8).Labelled("F2:").Holding(second));
    Add(TextField().At(10, 7).Wide(8).Labelled("F3:").Holding("three"));
  }
  std::string LabelColours() const {
    std::string s;
    for (int row = 5; row <= 7; ++row)
      s += (s.empty() ? "" : " ") + Sim.RowAttributes(row).substr(27, 2);
    return s;
  }
};

struct MoveCase {
  const char* Name;
  Script Keys;
  int Field;
  int Cursor;
};

TEST(EditField, NavigationKeysChangeTheCurrentField) {
  const MoveCase cases[] = {
      {"Tab", {kTab}, 2, 17},
      {"Tab from the last field to the first", {kTab, kTab, kTab}, 1, 17},
      {"Enter with hot keys moves on", {kEnter}, 2, 17},
      {"Enter from the last field to the first", {kEnter, kEnter, kEnter}, 1, 17},
      {"Down", {kDown}, 2, 17},
      {"Down from the last field", {kDown, kDown, kDown}, 1, 17},
      {"Up from the first field to the last", {kUp}, 3, 19},
      {"Shift Tab", {kTab, kShiftTab}, 1, 17},
      {"a hot key does not leave the field", {kTab, kPgUp}, 2, 17},
  };
  for (const MoveCase& c : cases) {
    ThreeFields b;
    Play(b.Sim, c.Keys);
    b.Sim.Key(kEsc.Character);
    forms::RunForm(b.Values, b.Form);
    EXPECT_EQ(b.Form.CurrentField, c.Field) << c.Name;
    EXPECT_EQ(pc::WhereColumn(), c.Cursor) << c.Name;
    EXPECT_EQ(pc::WhereRow(), 4 + c.Field) << c.Name;
    std::string expected;
    for (int f = 1; f <= 3; ++f)
      expected += std::string(f > 1 ? " " : "") + (f == c.Field ? "1D" : "1A");
    EXPECT_EQ(b.LabelColours(), expected) << c.Name << "\n" << Dump(b.Sim, 5, 7);
  }
}

TEST(EditField, HotKeysEndTheFormWithTheirCommandWords) {
  const struct {
    pc::KeyStroke Key;
    const char* Result;
  } cases[] = {{kEsc, "QUIT"}, {kPgDn, "NEXT"}, {kPgUp, "PREVIOUS"}, {kAltS, "SAVE"}};
  for (const auto& c : cases) {
    ThreeFields b;
    Play(b.Sim, {kTab, "!", c.Key});
    forms::RunForm(b.Values, b.Form);
    EXPECT_TRUE(b.Form.Done) << c.Result;
    EXPECT_EQ(b.Form.Result, c.Result);
    EXPECT_EQ(b.Values[2], "two!") << c.Result;
    EXPECT_EQ(b.LabelColours(), "1A 1D 1A") << c.Result;
  }
}

TEST(EditField, EnterEndsAFormWithoutHotKeys) {
  ThreeFields b(/*hotKeys=*/false);
  Play(b.Sim, {kTab, "!", kEnter});
  forms::RunForm(b.Values, b.Form);
  EXPECT_TRUE(b.Form.Done);
  EXPECT_EQ(b.Form.Result, "ENTER");
  EXPECT_EQ(b.Form.CurrentField, 2);
  EXPECT_EQ(b.Values[2], "two!");
}

TEST(EditField, DownEntersATouchedFieldAtItsRememberedColumn) {
  // Field 1 holds "one"; in field 2 the cursor goes to offset 1 (column 15), up to the end
  // of field 1 (offset 3) and down again: the offset is carried down when field 2's value
  // reaches it, a value of exactly its length included.
  const struct {
    const char* Second;
    int Column;
  } cases[] = {
      {"ab", 15},    // shorter than the offset: the remembered column
      {"abc", 17},   // as long as the offset: the offset carried down
      {"abcd", 17},  // longer
  };
  for (const auto& c : cases) {
    ThreeFields b(true, c.Second);
    Play(b.Sim, {kTab, kHome, kRight, kUp, kDown, kEsc});
    forms::RunForm(b.Values, b.Form);
    EXPECT_EQ(b.Form.CurrentField, 2) << c.Second;
    EXPECT_EQ(pc::WhereColumn(), c.Column) << c.Second;
  }
  {
    ThreeFields b(true, "abcdef");  // untouched: entered at the end of its text
    Play(b.Sim, {kHome, kRight, kDown, kEsc});
    forms::RunForm(b.Values, b.Form);
    EXPECT_EQ(pc::WhereColumn(), 20);
  }
}

TEST(EditField, AClickMakesAnotherFieldCurrent) {
  const struct {
    const char* Name;
    int Column, Row;
    int Field;
  } cases[] = {
      {"value cells of field 3", 16, 7, 3},   {"label of field 3", 10, 7, 3},
      {"right bracket of field 2", 22, 6, 2}, {"one cell beyond the bracket", 23, 6, 1},
      {"left of the label", 9, 6, 1},         {"the current field's line", 16, 5, 1},
      {"outside every field", 40, 20, 1},
  };
  for (const auto& c : cases) {
    ThreeFields b;
    b.Form.MouseActive = true;
    b.Sim.ClickCell(c.Column, c.Row);
    Play(b.Sim, {"!", kEsc});
    forms::RunForm(b.Values, b.Form);
    EXPECT_EQ(b.Form.CurrentField, c.Field) << c.Name;
    // An untouched field is entered at the end of its text.
    int length = static_cast<int>(forms::Value(c.Field == 1   ? "one"
                                               : c.Field == 2 ? "two"
                                                              : "three")
                                      .Length());
    EXPECT_EQ(pc::WhereColumn(), 14 + length + 1) << c.Name;
    EXPECT_EQ(b.Values[static_cast<std::size_t>(c.Field)].View().back(), '!') << c.Name;
    std::string expected;
    for (int f = 1; f <= 3; ++f)
      expected += std::string(f > 1 ? " " : "") + (f == c.Field ? "1D" : "1A");
    EXPECT_EQ(b.LabelColours(), expected) << c.Name;
  }
}

TEST(EditField, AClickKeepsTheRememberedColumnOfTheFieldLeft) {
  ThreeFields b;
  b.Form.MouseActive = true;
  Play(b.Sim, {kHome, kRight});  // field 1 remembers column 14; the cursor is on 15
  b.Sim.ClickCell(16, 6);
  b.Sim.ClickCell(16, 5);
  b.Sim.Key(kEsc.Character);
  forms::RunForm(b.Values, b.Form);
  EXPECT_EQ(b.Form.CurrentField, 1);
  EXPECT_EQ(pc::WhereColumn(), 14);
  EXPECT_FALSE(pc::MousePointerVisible());
}

// --- Yes/no fields ---
//
// "Ok?" at (10, 5): "YES" in columns 14-16, "/" in 17, "NO" in 18-19.

struct YesNoCase {
  const char* Name;
  const char* Value;
  Script Keys;
  const char* Result;
  const char* Colours;  // attributes of columns 14-19
  int Cursor;
};

TEST(EditField, YesNoFieldsSwitchWithTheArrows) {
  // clang-format off
  const YesNoCase cases[] = {
      {"N, Right does nothing",          "N",     {kRight},         "N",     "0E 0E 0E 0F 9F 9F", 18},
      {"N, Left selects YES",            "N",     {kLeft},          "YES",   "9F 9F 9F 0F 0E 0E", 14},
      {"N, Left then Right",             "N",     {kLeft, kRight},  "NO",    "0E 0E 0E 0F 9F 9F", 18},
      {"lower-case y shows YES",         "y",     {},               "y",     "9F 9F 9F 0F 0E 0E", 14},
      {"lower-case y, Right selects NO", "y",     {kRight},         "NO",    "0E 0E 0E 0F 9F 9F", 18},
      {"other keys change nothing",      "Y",     {"n", kHome, kDelete, kBackspace}, "Y", "9F 9F 9F 0F 0E 0E", 14},
      // A value that is neither (from a hand-edited file) can still be chosen.
      {"neither, nothing pressed",       "maybe", {},               "maybe", "0E 0E 0E 0F 0E 0E", 14},
      {"neither, Right selects NO",      "maybe", {kRight},         "NO",    "0E 0E 0E 0F 9F 9F", 18},
      {"neither, Left selects YES",      "",      {kLeft},          "YES",   "9F 9F 9F 0F 0E 0E", 14},
  };
  // clang-format on
  for (const YesNoCase& c : cases) {
    FormBench b;
    b.AddPageHotKeys();
    b.AddYesNo(10, 5, "Ok?", c.Value);
    Play(b.Sim, c.Keys);
    b.Sim.Key(kEsc.Character);
    forms::RunForm(b.Values, b.Form);
    const std::string context = std::string(c.Name) + "\n" + Dump(b.Sim, 5, 5);
    EXPECT_EQ(b.Values[1], c.Result) << context;
    EXPECT_EQ(Cells(b.Sim, 5, 13, 20), " YES/NO ") << context;
    EXPECT_EQ(b.Sim.RowAttributes(5).substr(39, 17), c.Colours) << context;
    EXPECT_EQ(pc::WhereColumn(), c.Cursor) << context;
  }
}

// A switch between two text fields: the keys that move between fields move as they do from a
// text field, and every other key that is not a hot key ends the call at once, so that the
// switch is entered afresh; none of them is taken as an edit of a text.
TEST(EditField, EveryKeyOnAYesNoFieldMovesOrEntersItAfresh) {
  struct Case {
    const char* Name;
    pc::KeyStroke Key;
    int Field;  // current after the call
    const char* Value;
  };
  // clang-format off
  const Case cases[] = {
      {"Up",        kUp,        1, "Y"},
      {"Shift Tab", kShiftTab,  1, "Y"},
      {"Down",      kDown,      3, "Y"},
      {"Tab",       kTab,       3, "Y"},
      {"Enter",     kEnter,     3, "Y"},
      {"Home",      kHome,      2, "Y"},
      {"End",       kEnd,       2, "Y"},
      {"Insert",    kInsert,    2, "Y"},
      {"Delete",    kDelete,    2, "Y"},
      {"Backspace", kBackspace, 2, "Y"},
      {"F1",        kF1,        2, "Y"},
      {"a letter",  {'n', 0},   2, "Y"},
      {"Left",      kLeft,      2, "Y"},
      {"Right",     kRight,     2, "NO"},
  };
  // clang-format on
  for (const Case& c : cases) {
    FormBench b;
    b.AddPageHotKeys();
    b.Add(TextField().At(10, 5).Wide(8).Labelled("F1:").Holding("one"));
    b.AddYesNo(10, 6, "Ok?", "Y");
    b.Add(TextField().At(10, 7).Wide(8).Labelled("F3:").Holding("three"));
    b.Sim.Key(kEsc.Character);
    forms::RunForm(b.Values, b.Form);
    b.Form.Done = false;
    b.Form.CurrentField = 2;

    b.Sim.StallLimit = 50;
    Play(b.Sim, {c.Key});
    bool returned = true;
    try {
      forms::EditField(b.Values, b.Form);
    } catch (const pc::SimulationStalled&) {
      returned = false;
    }
    EXPECT_TRUE(returned) << c.Name;
    EXPECT_TRUE(b.Sim.ScriptDone()) << c.Name;
    EXPECT_FALSE(b.Form.Done) << c.Name;
    EXPECT_EQ(b.Form.CurrentField, c.Field) << c.Name;
    EXPECT_EQ(b.Values[2], c.Value) << c.Name;
    EXPECT_FALSE(b.Form.InsertMode) << c.Name;
    EXPECT_TRUE(b.Form.Touched[2]) << c.Name;
  }
}

TEST(EditField, YesNoFieldsAreLeftLikeTextFields) {
  FormBench b;
  b.AddPageHotKeys();
  b.AddYesNo(10, 5, "Ok?", "Y");
  b.Add(TextField().At(10, 6).Wide(8).Labelled("F2:").Holding("two"));
  Play(b.Sim, {kRight, kTab, "!", kUp, kEsc});
  forms::RunForm(b.Values, b.Form);
  EXPECT_EQ(b.Values[1], "NO");
  EXPECT_EQ(b.Values[2], "two!");
  EXPECT_EQ(b.Form.CurrentField, 1);
  EXPECT_TRUE(b.Form.Touched[1]);
}

// An empty value of an untouched field takes the field's initial value when the field is
// entered; once the field has been touched, an empty value stays empty.
TEST(EditField, AnEmptyUntouchedValueTakesTheInitialValue) {
  {
    FormBench b;
    b.AddPageHotKeys();
    b.Add(TextField().At(10, 5).Wide(8).Labelled("F1:").Holding("abc"));
    b.AddYesNo(10, 6, "Ok?", "n");
    b.Add(TextField().At(10, 7).Wide(8).Labelled("F3:").Holding("xyz"));
    b.Values[1] = "";
    b.Values[2] = "";
    b.Values[3] = "";
    b.Form.Touched[3] = true;
    Play(b.Sim, {kTab, kTab, kEsc});
    forms::RunForm(b.Values, b.Form);
    EXPECT_EQ(b.Values[1], "abc");
    EXPECT_EQ(b.Values[2], "NO") << "the word, not the initial letter";
    EXPECT_EQ(b.Values[3], "");
    EXPECT_EQ(pc::WhereColumn(), 14);
    EXPECT_EQ(b.Sim.RowAttributes(6).substr(39, 17), "0E 0E 0E 0F 9F 9F") << Dump(b.Sim, 6, 6);
  }
  {
    // Entered first, the text field's cursor goes after the initial value.
    FormBench b;
    b.AddPageHotKeys();
    b.Add(TextField().At(10, 5).Wide(8).Labelled("F1:").Holding("abc"));
    b.Values[1] = "";
    Play(b.Sim, {"d", kEsc});
    forms::RunForm(b.Values, b.Form);
    EXPECT_EQ(b.Values[1], "abcd");
    EXPECT_EQ(pc::WhereColumn(), 18);
  }
}

// --- Explanations, the ticker, carrying words on ---

TEST(EditField, TheExplanationShowsWhileItsFieldIsCurrent) {
  // Field 3's explanation, centred in 80 columns: 23 characters from column 29.
  const std::string text = "Where the work files go";
  {
    ThreeFields b;
    forms::SetFieldExplanation(1, 22, 1, 80, "1E", text, b.Form);
    Play(b.Sim, {kUp, kEsc});
    forms::RunForm(b.Values, b.Form);
    EXPECT_EQ(Cells(b.Sim, 22, 29, 51), text) << Dump(b.Sim, 22, 22);
    EXPECT_EQ(b.Sim.AttrAt(29, 22), 0x1E);
    EXPECT_NE(b.Sim.AttrAt(28, 22), 0x1E);
  }
  {
    ThreeFields b;
    forms::SetFieldExplanation(1, 22, 1, 80, "1E", text, b.Form);
    Play(b.Sim, {kUp, kDown, kEsc});
    forms::RunForm(b.Values, b.Form);
    EXPECT_EQ(Cells(b.Sim, 22, 29, 51), std::string(23, ' ')) << Dump(b.Sim, 22, 22);
    EXPECT_EQ(b.Sim.AttrAt(51, 22), 0x1E);
  }
  {
    ThreeFields b;
    forms::SetFieldExplanation(5, 23, 0, 80, "E", text, b.Form);
    Play(b.Sim, {kUp, kEsc});
    forms::RunForm(b.Values, b.Form);
    EXPECT_EQ(Cells(b.Sim, 23, 5, 27), text) << Dump(b.Sim, 23, 23);
  }
  {
    // Wider than its width: (20 - 23) div 2 is -1, rounded toward zero, so the text starts
    // one column left of Column, not two.
    ThreeFields b;
    forms::SetFieldExplanation(30, 22, 1, 20, "1E", text, b.Form);
    Play(b.Sim, {kUp, kEsc});
    forms::RunForm(b.Values, b.Form);
    EXPECT_EQ(Cells(b.Sim, 22, 29, 51), text) << Dump(b.Sim, 22, 22);
    EXPECT_NE(b.Sim.AttrAt(28, 22), 0x1E);
  }
}

TEST(EditField, TheIdleLoopDrivesTheTickerWhenTickerOn) {
  for (bool on : {true, false}) {
    ThreeFields b;
    b.Form.TickerOn = on;
    screen::SetTicker(1, "1F", "AB");
    b.Sim.Idle(6);
    b.Sim.Key(kEsc.Character);
    forms::RunForm(b.Values, b.Form);
    std::string row = b.Sim.RowText(1);
    if (on) {
      EXPECT_NE(row.find("AB"), std::string::npos) << row;
    } else {
      EXPECT_EQ(row.find("AB"), std::string::npos) << row;
    }
  }
}

TEST(EditField, AFullWrappingFieldCarriesItsLastWordOn) {
  FormBench b;
  b.AddPageHotKeys();
  b.Add(TextField().At(10, 5).Wide(10).Labelled("L1:").Holding("").Wrapping());
  b.Add(TextField().At(10, 6).Wide(10).Labelled("L2:").Holding("old").Wrapping());
  Play(b.Sim, {"hello worl", "d", "!", kEsc});
  forms::RunForm(b.Values, b.Form);
  EXPECT_EQ(b.Values[1], "hello ");
  EXPECT_EQ(b.Values[2], "world!");
  EXPECT_EQ(b.Form.InitialValue[2], "world");
  EXPECT_EQ(b.Form.CurrentField, 2);
  EXPECT_EQ(Cells(b.Sim, 5, 13, 24), "[hello ____]") << Dump(b.Sim, 5, 6);
  EXPECT_EQ(Cells(b.Sim, 6, 13, 24), "[world!____]") << Dump(b.Sim, 5, 6);

  // Backspace in the first cell of the second field goes back to the end of the first.
  // (RunForm would start again at field 1: go on with the editing loop instead.)
  Play(b.Sim, {kHome, kBackspace, "x", kEsc});
  forms::EditFields(b.Values, b.Form);
  EXPECT_EQ(b.Values[1], "hello x");
  EXPECT_EQ(b.Form.CurrentField, 1);
}

TEST(EditField, AWordWithoutABlankCarriesOnlyTheNewCharacter) {
  FormBench b;
  b.AddPageHotKeys();
  b.Add(TextField().At(10, 5).Wide(4).Labelled("L1:").Holding("abcd").Wrapping());
  b.Add(TextField().At(10, 6).Wide(4).Labelled("L2:").Holding("").Wrapping());
  // Ctrl-Z is not carried on either; then "e" is, and Ctrl-Z is refused in the new field.
  Play(b.Sim, {kCtrlZ, "e", kCtrlZ, kEsc});
  forms::RunForm(b.Values, b.Form);
  EXPECT_EQ(b.Values[1], "abcd");
  EXPECT_EQ(b.Values[2], "e");
  EXPECT_EQ(b.Form.CurrentField, 2);
  EXPECT_EQ(TonesOf(b.Sim, 1000), 2);
}

}  // namespace
