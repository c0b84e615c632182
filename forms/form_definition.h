// The form record and the operations with which a caller declares a form: a screenful of
// fields (a label followed by a value area of fixed width) and a table of hot keys, each
// bound to a command word that ends the form. Running the form is form_driver.h, editing one
// field field_editor.h.
//
// Every table has one entry per field (or per hot key) numbered 1-25, as the form's callers
// count them; entry 0 of each table is never used. The values that a form edits are not in
// the record: the caller hands RunForm a PageValues array, and field k edits element k.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/text.h"

namespace forms {

inline constexpr std::uint16_t kMaxFields = 25;
inline constexpr std::uint16_t kMaxHotKeys = 25;

// One table entry per field or hot key, numbered from 1; entry 0 is unused.
template <typename T>
using FieldTable = std::array<T, kMaxFields + 1>;
template <typename T>
using HotKeyTable = std::array<T, kMaxHotKeys + 1>;

// A configuration value, and one page's values: element k is edited by field k (1-25);
// element 0 is unused.
using Value = host::Text<80>;
using PageValues = FieldTable<Value>;

// A colour code such as "1F": hexadecimal, background digit then foreground digit.
using ColourCode = host::Text<5>;

// Kinds 1 and 2 are used by no form. RunForm gives kind 1 ten digit cells; kind 2 is not
// drawn. Both are edited as text fields.
enum FieldKind : std::uint16_t {
  kTextField = 0,
  kPhoneField = 1,
  kHiddenField = 2,
  kYesNoField = 3,
};

// A line shown while its field is current: at (Column, Row), or centred in the Width columns
// that begin at Column.
struct FieldExplanation {
  bool Enabled = false;
  std::uint8_t Column = 0;
  std::uint8_t Row = 0;
  ColourCode Colour;
  bool Centred = false;
  std::uint16_t Width = 0;
  host::Text<80> Text;
};

struct FormRecord {
  // The mouse pointer is hidden while the engine draws and shown while it waits for keys.
  bool MouseActive = false;
  // Typed characters are inserted (true) or overwrite (false).
  bool InsertMode = false;
  // Command word of the hot key that ended the form.
  host::Text<255> Result;
  bool Done = false;
  // The field editor's idle loop drives the ticker.
  bool TickerOn = false;

  std::uint16_t HotKeyCount = 0;
  // First character: the key press's character code; second: its scan code. A one-character
  // code has NUL as its scan code.
  HotKeyTable<host::Text<2>> HotKeyCodes;
  HotKeyTable<host::Text<10>> HotKeyCommands;

  FieldTable<FieldExplanation> Explanations;
  FieldTable<FieldKind> Kind{};
  FieldTable<std::uint16_t> ValueColumn{};  // set by RunForm
  FieldTable<std::uint16_t> ValueRow{};     // set by RunForm
  FieldTable<std::uint16_t> LabelColumn{};
  FieldTable<std::uint16_t> LabelRow{};
  // Where the cursor goes when the field is entered again; 0 = nowhere remembered.
  FieldTable<std::uint16_t> CursorColumn{};
  // The value's character that the field's first cell shows, counted from 0: 0 but for a
  // value longer than its field, whose view follows the cursor. Kept by the field editor
  // from one entry to the next, so that a field entered afresh takes the view up where the
  // screen shows it; 0 again where RunForm draws the field.
  FieldTable<std::uint16_t> FirstShown{};
  std::uint16_t FieldCount = 0;
  std::uint16_t CurrentField = 0;

  FieldTable<ColourCode> BracketColour;
  FieldTable<ColourCode> FillColour;
  FieldTable<ColourCode> ValueColour;
  FieldTable<ColourCode> LabelColour;
  FieldTable<ColourCode> ActiveLabelColour;
  // Number of value cells, which is also the longest value the field accepts.
  FieldTable<std::uint16_t> Width{};
  // Fill character of empty cells, left bracket, right bracket; a backslash bracket means
  // none, a missing one is shown as a blank cell.
  FieldTable<host::Text<3>> FillChars;
  FieldTable<host::Text<80>> InitialValue;
  FieldTable<host::Text<80>> Label;
  // "NUL" shows the value as typed; a single character is shown in place of each one.
  FieldTable<host::Text<80>> EchoMask;
  // The characters that may be typed; empty means any.
  FieldTable<host::Text<80>> AllowedChars;
  FieldTable<bool> BeepOnReject{};
  FieldTable<bool> ClickOnKey{};
  FieldTable<bool> UpperCase{};
  FieldTable<bool> CapitaliseWords{};
  FieldTable<bool> WrapToNext{};
  FieldTable<bool> Touched{};
};

// Forgets every field and hot key of the previous form; MouseActive, Done and Result are kept.
void ClearForm(FormRecord& form);

// The key code of a hot key for a key press with these codes (screen/key_codes.h): an
// ordinary key is its one character, a special key NUL followed by its scan code.
constexpr host::Text<2> HotKeyCode(std::uint16_t characterCode, std::uint16_t scanCode) {
  host::Text<2> code;
  code += static_cast<char>(characterCode);
  if (characterCode == 0) code += static_cast<char>(scanCode);
  return code;
}

// A 26th hot key is ignored: the tables are full and HotKeyCount stays 25.
void AddHotKey(std::string_view keyCode, std::string_view command, FormRecord& form);

// The arguments of AddField by name, so that a caller's table of fields says what each
// value is. What a caller leaves out is what ClearForm leaves in an entry: a text field at
// column 0 of row 0 and width 0, every colour "F", fill characters "_", echo mask "NUL", no
// restriction on the characters, empty initial value and label, beep on reject and click on
// key, no case rule and no wrap.
struct FieldDefinition {
  std::uint16_t Kind = kTextField;
  std::uint16_t LabelColumn = 0;
  std::uint16_t LabelRow = 0;
  std::uint16_t Width = 0;
  std::string_view FillColour = "F";
  std::string_view ValueColour = "F";
  std::string_view LabelColour = "F";
  std::string_view ActiveLabelColour = "F";
  std::string_view BracketColour = "F";
  std::string_view FillChars = "_";
  std::string_view EchoMask = "NUL";
  std::string_view AllowedChars = {};
  std::string_view InitialValue = {};
  std::string_view Label = {};
  bool BeepOnReject = true;
  bool ClickOnKey = true;
  bool UpperCase = false;
  bool CapitaliseWords = false;
  bool WrapToNext = false;
};

// Adds field FieldCount + 1. A kind above 3 becomes a text field; texts are cut to their
// tables' capacities. A 26th field is ignored: nothing is stored and FieldCount stays 25.
void AddField(const FieldDefinition& definition, FormRecord& form);
// The same, with the arguments one by one in the operation's long-standing order.
inline void AddField(std::uint16_t kind, std::uint16_t labelColumn, std::uint16_t labelRow,
                     std::uint16_t width, std::string_view fillColour, std::string_view valueColour,
                     std::string_view labelColour, std::string_view activeLabelColour,
                     std::string_view bracketColour, std::string_view fillChars,
                     std::string_view echoMask, std::string_view allowedChars,
                     std::string_view initialValue, std::string_view label, bool beepOnReject,
                     bool clickOnKey, bool upperCase, bool capitaliseWords, bool wrapToNext,
                     FormRecord& form) {
  AddField({kind, labelColumn, labelRow, width, fillColour, valueColour, labelColour,
            activeLabelColour, bracketColour, fillChars, echoMask, allowedChars, initialValue,
            label, beepOnReject, clickOnKey, upperCase, capitaliseWords, wrapToNext},
           form);
}

// Gives the field added last an enabled explanation; does nothing on a form without fields.
void SetFieldExplanation(std::uint16_t column, std::uint16_t row, std::uint16_t centred,
                         std::uint16_t width, std::string_view colour, std::string_view text,
                         FormRecord& form);

// The fill character of a field's empty value cells; a blank when FillChars is empty.
char FillCharacter(const FormRecord& form, std::uint16_t field);

// What the value cells of a field show for text: the characters as typed, or, when the echo
// mask is a single character, that character in place of each of them.
host::Text<80> MaskedText(const FormRecord& form, std::uint16_t field, std::string_view text);

// Whether hot key entry i is the key press with these codes.
bool HotKeyMatches(const FormRecord& form, std::uint16_t entry, std::uint16_t characterCode,
                   std::uint16_t scanCode);

}  // namespace forms
