#include "forms/form_driver.h"

#include <algorithm>
#include <string>

#include "devices/mouse.h"
#include "forms/field_editor.h"
#include "screen/direct_video.h"

namespace forms {

namespace {

constexpr char kNoBracket = '\\';

// Where FillChars keeps the brackets, after the fill character.
constexpr std::size_t kLeftBracket = 1;
constexpr std::size_t kRightBracket = 2;

// One bracket of FillChars: a missing one is a blank cell, a backslash none at all.
void DrawBracket(const FormRecord& form, std::uint16_t field, std::size_t side, int column) {
  const host::Text<3>& chars = form.FillChars[field];
  char bracket = chars.Length() > side ? chars[side] : ' ';
  if (bracket == kNoBracket) return;
  screen::WriteAt(column, form.LabelRow[field], form.BracketColour[field],
                  std::string_view(&bracket, 1));
}

void DrawYesNoField(const FormRecord& form, std::uint16_t field) {
  int column = form.ValueColumn[field];
  int row = form.ValueRow[field];
  screen::WriteAt(column, row, form.FillColour[field], "YES");
  screen::WriteAt(column + 3, row, form.BracketColour[field], "/");
  screen::WriteAt(column + 4, row, form.FillColour[field], "NO");
  DrawBracket(form, field, kRightBracket, column + 6);
  const host::Text<80>& initial = form.InitialValue[field];
  char first = initial.Empty() ? '\0' : initial[0];
  if (first == 'Y' || first == 'y') screen::WriteAt(column, row, form.ValueColour[field], "YES");
  if (first == 'N' || first == 'n') screen::WriteAt(column + 4, row, form.ValueColour[field], "NO");
}

void DrawTextField(const FormRecord& form, std::uint16_t field) {
  int column = form.ValueColumn[field];
  int row = form.ValueRow[field];
  int width = form.Width[field];
  screen::WriteAt(column, row, form.FillColour[field],
                  std::string(static_cast<std::size_t>(width), FillCharacter(form, field)));
  DrawBracket(form, field, kRightBracket, column + width);
  // Only the field's cells: a value from a hand-edited file may be longer than the field.
  std::string_view initial = form.InitialValue[field].View();
  initial = initial.substr(0, std::min(initial.size(), static_cast<std::size_t>(width)));
  if (!initial.empty()) {
    screen::WriteAt(column, row, form.ValueColour[field], MaskedText(form, field, initial));
  }
}

void DrawField(FormRecord& form, std::uint16_t field) {
  form.ValueColumn[field] =
      static_cast<std::uint16_t>(form.LabelColumn[field] + form.Label[field].Length() + 1);
  form.ValueRow[field] = form.LabelRow[field];
  // Every value is drawn from its start.
  form.FirstShown[field] = 0;
  switch (form.Kind[field]) {
    case kHiddenField:
      return;
    case kPhoneField:
      form.Width[field] = 10;
      form.AllowedChars[field] = "0123456789";
      form.UpperCase[field] = true;
      break;
    case kYesNoField:
      form.Width[field] = 6;
      break;
    case kTextField:
      break;
  }
  screen::WriteAt(form.LabelColumn[field], form.LabelRow[field], form.LabelColour[field],
                  form.Label[field]);
  DrawBracket(form, field, kLeftBracket, form.ValueColumn[field] - 1);
  if (form.Kind[field] == kYesNoField) {
    DrawYesNoField(form, field);
  } else {
    DrawTextField(form, field);
  }
}

}  // namespace

void RunForm(PageValues& values, FormRecord& form) {
  if (form.MouseActive) devices::HideMousePointer();
  std::uint16_t count = std::min(form.FieldCount, kMaxFields);
  if (count > 0) form.CurrentField = 1;
  for (std::uint16_t field = 1; field <= count; ++field) DrawField(form, field);
  if (form.MouseActive) devices::ShowMousePointer();
  if (count == 0) {
    // Nothing to edit and no field to wait in: the form ends as if a key had ended it, with
    // no command word. The pointer is shown and hidden as around the wait for that key, so
    // that it ends hidden with the driver's counter where every run leaves it.
    form.Done = true;
    form.Result.Clear();
    if (form.MouseActive) {
      devices::ShowMousePointer();
      devices::HideMousePointer();
    }
    screen::SetCursorShape(10, 11);
    return;
  }
  EditFields(values, form);
}

void EditFields(PageValues& values, FormRecord& form) {
  form.Done = false;
  while (!form.Done) EditField(values, form);
  screen::SetCursorShape(10, 11);
}

}  // namespace forms
