#include "forms/form_driver.h"

#include <algorithm>
#include <string>

#include "devices/mouse.h"
#include "forms/field_editor.h"
#include "screen/direct_video.h"

namespace forms {

namespace {

constexpr char kNoBracket = '\\';

// Bracket character k (1 left, 2 right) of FillChars: a missing one is a blank cell, a
// backslash none at all.
void DrawBracket(const FormRecord& form, std::uint16_t f, std::size_t k, int column) {
  const pc::Text<3>& chars = form.FillChars[f];
  char bracket = chars.size() > k ? chars[k] : ' ';
  if (bracket == kNoBracket) return;
  screen::WriteAt(column, form.LabelRow[f], form.BracketColour[f], std::string_view(&bracket, 1));
}

void DrawYesNoField(const FormRecord& form, std::uint16_t f) {
  int column = form.ValueColumn[f];
  int row = form.ValueRow[f];
  screen::WriteAt(column, row, form.FillColour[f], "YES");
  screen::WriteAt(column + 3, row, form.BracketColour[f], "/");
  screen::WriteAt(column + 4, row, form.FillColour[f], "NO");
  DrawBracket(form, f, 2, column + 6);
  const pc::Text<80>& initial = form.InitialValue[f];
  char first = initial.empty() ? '\0' : initial[0];
  if (first == 'Y' || first == 'y') screen::WriteAt(column, row, form.ValueColour[f], "YES");
  if (first == 'N' || first == 'n') screen::WriteAt(column + 4, row, form.ValueColour[f], "NO");
}

void DrawTextField(const FormRecord& form, std::uint16_t f) {
  int column = form.ValueColumn[f];
  int row = form.ValueRow[f];
  int width = form.Width[f];
  screen::WriteAt(column, row, form.FillColour[f],
                  std::string(static_cast<std::size_t>(width), FillCharacter(form, f)));
  DrawBracket(form, f, 2, column + width);
  // Only the field's cells: a value from a hand-edited file may be longer than the field.
  std::string_view initial = form.InitialValue[f].view();
  initial = initial.substr(0, std::min(initial.size(), static_cast<std::size_t>(width)));
  if (!initial.empty()) {
    screen::WriteAt(column, row, form.ValueColour[f], MaskedText(form, f, initial));
  }
}

void DrawField(FormRecord& form, std::uint16_t f) {
  form.ValueColumn[f] = static_cast<std::uint16_t>(form.LabelColumn[f] + form.Label[f].size() + 1);
  form.ValueRow[f] = form.LabelRow[f];
  switch (form.Kind[f]) {
    case kHiddenField:
      return;
    case kPhoneField:
      form.Width[f] = 10;
      form.AllowedChars[f] = "0123456789";
      form.UpperCase[f] = true;
      break;
    case kYesNoField:
      form.Width[f] = 6;
      break;
    case kTextField:
      break;
  }
  screen::WriteAt(form.LabelColumn[f], form.LabelRow[f], form.LabelColour[f], form.Label[f]);
  DrawBracket(form, f, 1, form.ValueColumn[f] - 1);
  if (form.Kind[f] == kYesNoField) {
    DrawYesNoField(form, f);
  } else {
    DrawTextField(form, f);
  }
}

}  // namespace

void RunForm(PageValues& values, FormRecord& form) {
  if (form.MouseActive) devices::HideMousePointer();
  std::uint16_t count = std::min(form.FieldCount, kMaxFields);
  if (count > 0) form.CurrentField = 1;
  for (std::uint16_t f = 1; f <= count; ++f) DrawField(form, f);
  if (form.MouseActive) devices::ShowMousePointer();
  if (count == 0) {
    // Nothing to edit and no field to wait in: the form ends as if a key had ended it, with
    // no command word. The pointer is shown and hidden as around the wait for that key, so
    // that it ends hidden with the driver's counter where every run leaves it.
    form.Done = true;
    form.Result.clear();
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
