// Helpers shared by the form engine's tests: named keystrokes, scripts written as typed text
// and named keys, readable screen dumps, and a fixture with a started mouse and the setup
// program's four hot keys.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "devices/display.h"
#include "devices/mouse.h"
#include "forms/form_definition.h"
#include "pc/machine.h"
#include "screen/key_codes.h"
#include "screen/ticker.h"
#include "tests/support/simulated_machine.h"

namespace formtest {

// Keystrokes by name, from the key codes of the system itself.
inline constexpr pc::KeyStroke kEsc{screen::kCharEsc, 0};
inline constexpr pc::KeyStroke kEnter{screen::kCharEnter, 0};
inline constexpr pc::KeyStroke kTab{screen::kCharTab, 0};
inline constexpr pc::KeyStroke kBackspace{screen::kCharBackspace, 0};
inline constexpr pc::KeyStroke kCtrlZ{screen::kCharCtrlZ, 0};
inline constexpr pc::KeyStroke kHome{0, screen::kScanHome};
inline constexpr pc::KeyStroke kEnd{0, screen::kScanEnd};
inline constexpr pc::KeyStroke kLeft{0, screen::kScanLeft};
inline constexpr pc::KeyStroke kRight{0, screen::kScanRight};
inline constexpr pc::KeyStroke kUp{0, screen::kScanUp};
inline constexpr pc::KeyStroke kDown{0, screen::kScanDown};
inline constexpr pc::KeyStroke kInsert{0, screen::kScanIns};
inline constexpr pc::KeyStroke kDelete{0, screen::kScanDel};
inline constexpr pc::KeyStroke kF1{0, screen::kScanF1};
inline constexpr pc::KeyStroke kPgDn{0, screen::kScanPgDn};
inline constexpr pc::KeyStroke kPgUp{0, screen::kScanPgUp};
inline constexpr pc::KeyStroke kAltS{0, screen::kScanAltS};
inline constexpr pc::KeyStroke kShiftTab{0, screen::kScanShiftTab};

// One piece of a script: a run of typed characters or one named keystroke.
struct Piece {
  Piece(const char* typed) : Text(typed), IsText(true) {}  // NOLINT: reads like a script
  Piece(pc::KeyStroke k) : Key(k) {}                       // NOLINT
  std::string Text;
  pc::KeyStroke Key{};
  bool IsText = false;
};
using Script = std::vector<Piece>;

inline void Play(pc::SimulatedMachine& sim, const Script& script) {
  for (const Piece& p : script) {
    if (p.IsText) {
      sim.Type(p.Text);
    } else {
      sim.Key(p.Key.Character, p.Key.Scan);
    }
  }
}

inline std::string KeyName(pc::KeyStroke k) {
  switch (k.Character) {
    case 0: {
      std::string_view name = screen::SpecialKeyName(k.Scan);
      if (k.Scan != 0 && !name.empty()) return std::string(name);
      return "<0," + std::to_string(k.Scan) + ">";
    }
    case screen::kCharBackspace:
      return "BACKSPACE";
    case screen::kCharTab:
      return "TAB";
    case screen::kCharEnter:
      return "ENTER";
    case screen::kCharCtrlZ:
      return "CTRL-Z";
    case screen::kCharEsc:
      return "ESC";
    default:
      return std::string(1, static_cast<char>(k.Character));
  }
}

inline std::string Describe(const Script& script) {
  std::string s;
  for (const Piece& p : script) {
    if (!s.empty()) s += ' ';
    s += p.IsText ? "\"" + p.Text + "\"" : KeyName(p.Key);
  }
  return s;
}

// Rows first..last as text, each followed by its attributes, for failure messages.
inline std::string Dump(const pc::SimulatedMachine& sim, int first, int last) {
  std::string s;
  for (int row = first; row <= last; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d: ", row);
    s += label + sim.RowText(row) + "\n    " + sim.RowAttributes(row) + "\n";
  }
  return s;
}

// Text of the cells from column first to last of one row.
inline std::string Cells(const pc::SimulatedMachine& sim, int row, int first, int last) {
  return sim.RowText(row).substr(static_cast<std::size_t>(first - 1),
                                 static_cast<std::size_t>(last - first + 1));
}

// Counts the tones of one frequency, e.g. 1000 Hz for the beep, 100 Hz for the click.
inline int TonesOf(const pc::SimulatedMachine& sim, unsigned frequency) {
  int n = 0;
  for (const pc::ToneRecord& t : sim.Tones()) n += t.Frequency == frequency ? 1 : 0;
  return n;
}

// The hot-key codes of the setup program's hot keys.
inline constexpr host::Text<2> kEscCode = forms::HotKeyCode(kEsc.Character, kEsc.Scan);
inline constexpr host::Text<2> kPgDnCode = forms::HotKeyCode(kPgDn.Character, kPgDn.Scan);
inline constexpr host::Text<2> kPgUpCode = forms::HotKeyCode(kPgUp.Character, kPgUp.Scan);
inline constexpr host::Text<2> kAltSCode = forms::HotKeyCode(kAltS.Character, kAltS.Scan);

// A started machine (display, mouse, fresh ticker) and a cleared form, with the setup
// program's four hot keys on request. Text fields take the pages' colours: fill "E", value
// "F", label "1A", active label "1D", bracket "F". One bench per case: a bench owns the
// machine, and only one machine exists at a time.
struct FormBench {
  FormBench() {
    devices::StartDisplay();
    devices::StartMouse();
    screen::ResetTicker();
    forms::ClearForm(Form);
  }

  void AddPageHotKeys() {
    forms::AddHotKey(kEscCode, "QUIT", Form);
    forms::AddHotKey(kPgDnCode, "NEXT", Form);
    forms::AddHotKey(kPgUpCode, "PREVIOUS", Form);
    forms::AddHotKey(kAltSCode, "SAVE", Form);
  }

  // A text field of the setup program's pages (or of another kind), changed a setting at a time:
  // TextField().At(7, 12).Wide(30).Labelled("Path:").Holding("C:\\").Upper().
  struct TextField {
    std::uint16_t Kind = forms::kTextField;
    std::uint16_t Column = 10;
    std::uint16_t Row = 5;
    std::uint16_t Width = 3;
    std::string Label = "Num:";
    std::string Value;
    std::string Allowed;
    std::string Fill = "_[]";
    std::string Echo = "NUL";
    bool UpperCase = false;
    bool Capitalise = false;
    bool Wrap = false;
    bool Beep = true;
    bool Click = false;

    TextField& OfKind(std::uint16_t k) { return Kind = k, *this; }
    TextField& At(std::uint16_t c, std::uint16_t r) { return Column = c, Row = r, *this; }
    TextField& Wide(std::uint16_t w) { return Width = w, *this; }
    TextField& Labelled(std::string s) { return Label = std::move(s), *this; }
    TextField& Holding(std::string s) { return Value = std::move(s), *this; }
    TextField& Allowing(std::string s) { return Allowed = std::move(s), *this; }
    TextField& Filled(std::string s) { return Fill = std::move(s), *this; }
    TextField& Masked(std::string s) { return Echo = std::move(s), *this; }
    TextField& Upper() { return UpperCase = true, *this; }
    TextField& Capitalised() { return Capitalise = true, *this; }
    TextField& Wrapping() { return Wrap = true, *this; }
    TextField& Quiet() { return Beep = false, *this; }
    TextField& Clicking() { return Click = true, *this; }
  };

  // Adds a text field holding value, declared with that value as its initial value, as the
  // setup program's pages do.
  void Add(const TextField& field) {
    forms::AddField({.Kind = field.Kind,
                     .LabelColumn = field.Column,
                     .LabelRow = field.Row,
                     .Width = field.Width,
                     .FillColour = "E",
                     .ValueColour = "F",
                     .LabelColour = "1A",
                     .ActiveLabelColour = "1D",
                     .BracketColour = "F",
                     .FillChars = field.Fill,
                     .EchoMask = field.Echo,
                     .AllowedChars = field.Allowed,
                     .InitialValue = field.Value,
                     .Label = field.Label,
                     .BeepOnReject = field.Beep,
                     .ClickOnKey = field.Click,
                     .UpperCase = field.UpperCase,
                     .CapitaliseWords = field.Capitalise,
                     .WrapToNext = field.Wrap},
                    Form);
    Values[Form.FieldCount] = field.Value;
  }

  void AddYesNo(std::uint16_t column, std::uint16_t row, std::string_view label,
                std::string_view value) {
    forms::AddField({.Kind = forms::kYesNoField,
                     .LabelColumn = column,
                     .LabelRow = row,
                     .Width = 1,
                     .FillColour = "E",
                     .ValueColour = "9F",
                     .LabelColour = "1A",
                     .ActiveLabelColour = "1D",
                     .BracketColour = "F",
                     .FillChars = "_  ",
                     .EchoMask = "NUL",
                     .AllowedChars = "",
                     .InitialValue = value,
                     .Label = label,
                     .BeepOnReject = true,
                     .ClickOnKey = false,
                     .UpperCase = true,
                     .CapitaliseWords = false,
                     .WrapToNext = false},
                    Form);
    Values[Form.FieldCount] = value;
  }

  pc::SimulatedMachine Sim;
  forms::FormRecord Form;
  forms::PageValues Values{};
};

class FormFixture : public ::testing::Test, public FormBench {};

}  // namespace formtest
