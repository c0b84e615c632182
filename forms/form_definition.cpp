#include "forms/form_definition.h"

#include <algorithm>
#include <string>

namespace forms {

namespace {

// Enter: character 13, scan code 0.
constexpr std::string_view kEnterKeyCode("\r\0", 2);
constexpr std::string_view kNoExplanation = "<< NO EXPLANATION >>";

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
    FieldExplanation& e = form.Explanations[i];
    e.Enabled = false;
    e.Column = 0;
    e.Row = 0;
    e.Colour = "F";
    e.Centred = false;
    e.Width = 0;
    e.Text = kNoExplanation;

    form.Kind[i] = kTextField;
    form.ValueColumn[i] = 0;
    form.ValueRow[i] = 0;
    form.LabelColumn[i] = 0;
    form.LabelRow[i] = 0;
    form.CursorColumn[i] = 0;
    form.Width[i] = 0;

    form.BracketColour[i] = "F";
    form.FillColour[i] = "F";
    form.ValueColour[i] = "F";
    form.LabelColour[i] = "F";
    form.ActiveLabelColour[i] = "F";
    form.FillChars[i] = "_";
    form.InitialValue[i].clear();
    form.Label[i].clear();
    form.AllowedChars[i].clear();
    form.EchoMask[i] = "NUL";

    form.BeepOnReject[i] = true;
    form.ClickOnKey[i] = true;
    form.UpperCase[i] = false;
    form.CapitaliseWords[i] = false;
    form.WrapToNext[i] = false;
    form.Touched[i] = false;
  }
}

void AddHotKey(std::string_view keyCode, std::string_view command, FormRecord& form) {
  if (form.HotKeyCount >= kMaxHotKeys) return;
  std::uint16_t i = ++form.HotKeyCount;
  form.HotKeyCodes[i] = keyCode;
  form.HotKeyCommands[i] = command;
}

void AddField(std::uint16_t kind, std::uint16_t labelColumn, std::uint16_t labelRow,
              std::uint16_t width, std::string_view fillColour, std::string_view valueColour,
              std::string_view labelColour, std::string_view activeLabelColour,
              std::string_view bracketColour, std::string_view fillChars, std::string_view echoMask,
              std::string_view allowedChars, std::string_view initialValue, std::string_view label,
              bool beepOnReject, bool clickOnKey, bool upperCase, bool capitaliseWords,
              bool wrapToNext, FormRecord& form) {
  if (form.FieldCount >= kMaxFields) return;
  std::uint16_t i = ++form.FieldCount;
  form.Kind[i] = kind > kYesNoField ? kTextField : static_cast<FieldKind>(kind);
  form.LabelColumn[i] = labelColumn;
  form.LabelRow[i] = labelRow;
  form.Width[i] = width;
  form.FillColour[i] = fillColour;
  form.ValueColour[i] = valueColour;
  form.LabelColour[i] = labelColour;
  form.ActiveLabelColour[i] = activeLabelColour;
  form.BracketColour[i] = bracketColour;
  form.FillChars[i] = fillChars;
  form.EchoMask[i] = echoMask;
  form.AllowedChars[i] = allowedChars;
  form.InitialValue[i] = initialValue;
  form.Label[i] = label;
  form.BeepOnReject[i] = beepOnReject;
  form.ClickOnKey[i] = clickOnKey;
  form.UpperCase[i] = upperCase;
  form.CapitaliseWords[i] = capitaliseWords;
  form.WrapToNext[i] = wrapToNext;
}

void SetFieldExplanation(std::uint16_t column, std::uint16_t row, std::uint16_t centred,
                         std::uint16_t width, std::string_view colour, std::string_view text,
                         FormRecord& form) {
  if (form.FieldCount == 0) return;
  FieldExplanation& e = form.Explanations[std::min(form.FieldCount, kMaxFields)];
  e.Enabled = true;
  e.Column = static_cast<std::uint8_t>(column);
  e.Row = static_cast<std::uint8_t>(row);
  e.Centred = centred != 0;
  e.Width = width;
  e.Colour = colour;
  e.Text = text;
}

char FillCharacter(const FormRecord& form, std::uint16_t field) {
  const pc::Text<3>& fill = form.FillChars[field];
  return fill.empty() ? ' ' : fill[0];
}

pc::Text<80> MaskedText(const FormRecord& form, std::uint16_t field, std::string_view text) {
  const pc::Text<80>& mask = form.EchoMask[field];
  if (mask.size() != 1) return pc::Text<80>(text);
  return pc::Text<80>(std::string(std::min<std::size_t>(text.size(), 80), mask[0]));
}

bool HotKeyMatches(const FormRecord& form, std::uint16_t entry, std::uint16_t characterCode,
                   std::uint16_t scanCode) {
  if (entry < 1 || entry > kMaxHotKeys) return false;
  const pc::Text<2>& code = form.HotKeyCodes[entry];
  // A missing character of the code counts as NUL.
  std::uint16_t first = code.size() > 0 ? code.Byte(0) : 0;
  std::uint16_t second = code.size() > 1 ? code.Byte(1) : 0;
  return first == characterCode && second == scanCode;
}

}  // namespace forms
