#include "forms/form_definition.h"

#include <algorithm>
#include <string>

namespace forms {

namespace {

// Enter: character 13, scan code 0.
constexpr std::string_view kEnterKeyCode("\r\0", 2);
constexpr std::string_view kNoExplanation = "<< NO EXPLANATION >>";

// Entry i of the field tables that a declaration sets; the running state (value position,
// cursor column, touched flag) and the explanation are not among them.
void StoreField(FormRecord& form, std::uint16_t i, const FieldDefinition& definition) {
  form.Kind[i] =
      definition.Kind > kYesNoField ? kTextField : static_cast<FieldKind>(definition.Kind);
  form.LabelColumn[i] = definition.LabelColumn;
  form.LabelRow[i] = definition.LabelRow;
  form.Width[i] = definition.Width;
  form.FillColour[i] = definition.FillColour;
  form.ValueColour[i] = definition.ValueColour;
  form.LabelColour[i] = definition.LabelColour;
  form.ActiveLabelColour[i] = definition.ActiveLabelColour;
  form.BracketColour[i] = definition.BracketColour;
  form.FillChars[i] = definition.FillChars;
  form.EchoMask[i] = definition.EchoMask;
  form.AllowedChars[i] = definition.AllowedChars;
  form.InitialValue[i] = definition.InitialValue;
  form.Label[i] = definition.Label;
  form.BeepOnReject[i] = definition.BeepOnReject;
  form.ClickOnKey[i] = definition.ClickOnKey;
  form.UpperCase[i] = definition.UpperCase;
  form.CapitaliseWords[i] = definition.CapitaliseWords;
  form.WrapToNext[i] = definition.WrapToNext;
}

}  // namespace

void ClearForm(FormRecord& form) {
  form.InsertMode = false;
  form.TickerOn = false;
  form.HotKeyCount = 0;
  form.FieldCount = 0;
  form.CurrentField = 0;

  for (std::uint16_t i = 1; i <= kMaxHotKeys; ++i) {
    form.HotKeyCodes[i] = kEnterKeyCode;
    form.HotKeyCommands[i] = "ENTER";
  }

  for (std::uint16_t i = 1; i <= kMaxFields; ++i) {
    FieldExplanation& explanation = form.Explanations[i];
    explanation.Enabled = false;
    explanation.Column = 0;
    explanation.Row = 0;
    explanation.Colour = "F";
    explanation.Centred = false;
    explanation.Width = 0;
    explanation.Text = kNoExplanation;

    // A declaration's defaults are the cleared entry, so the two cannot drift apart.
    StoreField(form, i, FieldDefinition{});
    form.ValueColumn[i] = 0;
    form.ValueRow[i] = 0;
    form.CursorColumn[i] = 0;
    form.FirstShown[i] = 0;
    form.Touched[i] = false;
  }
}

void AddHotKey(std::string_view keyCode, std::string_view command, FormRecord& form) {
  if (form.HotKeyCount >= kMaxHotKeys) return;
  // Raising the count first makes the first hot key entry 1, and the test above keeps the index at
  // 25 or less.
  std::uint16_t i = ++form.HotKeyCount;
  form.HotKeyCodes[i] = keyCode;
  form.HotKeyCommands[i] = command;
}

void AddField(const FieldDefinition& definition, FormRecord& form) {
  if (form.FieldCount >= kMaxFields) return;
  StoreField(form, ++form.FieldCount, definition);
}

void SetFieldExplanation(std::uint16_t column, std::uint16_t row, std::uint16_t centred,
                         std::uint16_t width, std::string_view colour, std::string_view text,
                         FormRecord& form) {
  if (form.FieldCount == 0) return;
  FieldExplanation& explanation = form.Explanations[std::min(form.FieldCount, kMaxFields)];
  explanation.Enabled = true;
  // The cast keeps only the low byte: 80 stays 80, but 300 would become 44.
  explanation.Column = static_cast<std::uint8_t>(column);
  explanation.Row = static_cast<std::uint8_t>(row);
  explanation.Centred = centred != 0;
  explanation.Width = width;
  explanation.Colour = colour;
  explanation.Text = text;
}

char FillCharacter(const FormRecord& form, std::uint16_t field) {
  // The field number is not checked here or in MaskedText; it must lie within the tables.
  const host::Text<3>& fill = form.FillChars[field];
  return fill.Empty() ? ' ' : fill[0];
}

host::Text<80> MaskedText(const FormRecord& form, std::uint16_t field, std::string_view text) {
  const host::Text<80>& mask = form.EchoMask[field];
  // The default mask "NUL" has three characters and so leaves the text readable, as does an empty
  // mask. With the mask "*", the text "abcd" becomes "****".
  if (mask.Length() != 1) return host::Text<80>(text);
  return host::Text<80>(std::string(std::min<std::size_t>(text.size(), 80), mask[0]));
}

bool HotKeyMatches(const FormRecord& form, std::uint16_t entry, std::uint16_t characterCode,
                   std::uint16_t scanCode) {
  if (entry < 1 || entry > kMaxHotKeys) return false;
  const host::Text<2>& code = form.HotKeyCodes[entry];
  // A missing character of the code counts as NUL.
  std::uint16_t first = code.Length() > 0 ? code.Byte(0) : 0;
  // An ordinary key matches only when the caller passes scan code 0. A special key stored as NUL
  // and 59 matches character code 0 with scan code 59.
  std::uint16_t second = code.Length() > 1 ? code.Byte(1) : 0;
  return first == characterCode && second == scanCode;
}

}  // namespace forms
