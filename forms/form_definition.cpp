/*
 * Fills the parallel tables of a form record and answers small questions about them. A form is
 * built in order: ClearForm resets the tables, then AddHotKey and AddField append entries by
 * raising the record's counts. SetFieldExplanation attaches to whichever field the count points
 * at, so it belongs between that field's AddField and the next one. The remaining functions only
 * read the record, for the code that draws fields and compares key presses.
 */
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
  // The range test comes before the cast, so Kind holds only the four named enumerators that
  // DrawField's switch lists; a kind of 7, for example, is stored as 0.
  form.Kind[i] =
      definition.kind > kYesNoField ? kTextField : static_cast<FieldKind>(definition.kind);
  form.LabelColumn[i] = definition.labelColumn;
  form.LabelRow[i] = definition.labelRow;
  form.Width[i] = definition.width;
  form.FillColour[i] = definition.fillColour;
  form.ValueColour[i] = definition.valueColour;
  form.LabelColour[i] = definition.labelColour;
  form.ActiveLabelColour[i] = definition.activeLabelColour;
  form.BracketColour[i] = definition.bracketColour;
  form.FillChars[i] = definition.fillChars;
  form.EchoMask[i] = definition.echoMask;
  form.AllowedChars[i] = definition.allowedChars;
  form.InitialValue[i] = definition.initialValue;
  form.Label[i] = definition.label;
  form.BeepOnReject[i] = definition.beepOnReject;
  form.ClickOnKey[i] = definition.clickOnKey;
  form.UpperCase[i] = definition.upperCase;
  form.CapitaliseWords[i] = definition.capitaliseWords;
  form.WrapToNext[i] = definition.wrapToNext;
}

}  // namespace

void ClearForm(FormRecord& form) {
  form.InsertMode = false;
  form.TickerOn = false;
  form.HotKeyCount = 0;
  form.FieldCount = 0;
  form.CurrentField = 0;

  // The whole table is filled, not just the used part, because HotKeyMatches accepts entries
  // beyond HotKeyCount. An entry that no AddHotKey has replaced therefore answers to Enter.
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
    // StoreField leaves these four alone, so without the reset a new field would inherit the
    // cursor column and touched flag of the previous form's field with the same number.
    form.ValueColumn[i] = 0;
    form.ValueRow[i] = 0;
    form.CursorColumn[i] = 0;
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

void AddField(std::uint16_t kind, std::uint16_t labelColumn, std::uint16_t labelRow,
              std::uint16_t width, std::string_view fillColour, std::string_view valueColour,
              std::string_view labelColour, std::string_view activeLabelColour,
              std::string_view bracketColour, std::string_view fillChars, std::string_view echoMask,
              std::string_view allowedChars, std::string_view initialValue, std::string_view label,
              bool beepOnReject, bool clickOnKey, bool upperCase, bool capitaliseWords,
              bool wrapToNext, FormRecord& form) {
  // Designated initialisers must follow the member order of FieldDefinition. Many neighbouring
  // arguments share a type, so two swapped ones would still compile; the names here keep each in
  // its place.
  AddField({.kind = kind,
            .labelColumn = labelColumn,
            .labelRow = labelRow,
            .width = width,
            .fillColour = fillColour,
            .valueColour = valueColour,
            .labelColour = labelColour,
            .activeLabelColour = activeLabelColour,
            .bracketColour = bracketColour,
            .fillChars = fillChars,
            .echoMask = echoMask,
            .allowedChars = allowedChars,
            .initialValue = initialValue,
            .label = label,
            .beepOnReject = beepOnReject,
            .clickOnKey = clickOnKey,
            .upperCase = upperCase,
            .capitaliseWords = capitaliseWords,
            .wrapToNext = wrapToNext},
           form);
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
