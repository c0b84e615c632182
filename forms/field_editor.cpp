#include "forms/field_editor.h"

#include <algorithm>
#include <string>

#include "devices/mouse.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/speaker.h"
#include "screen/direct_video.h"
#include "screen/key_codes.h"
#include "screen/ticker.h"

namespace forms {

namespace {

// Ctrl-Z marks the end of the configuration file's content when it is read back: stored in
// a value, it would cut off that value and every later one at the next start.
constexpr char kEndOfFileMark = 26;

void Beep() {
  pc::StartTone(1000);
  pc::Pause(100);
  pc::StopTone();
}

void Click() {
  pc::StartTone(100);
  pc::Pause(5);
  pc::StopTone();
}

char UpperLetter(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
}

bool BeginsWith(const Value& v, char upper) {
  return !v.empty() && UpperLetter(v[0]) == upper;
}

// What one call of EditField does with the key it has handled.
enum class Next { kStay, kReturn };

class FieldEdit {
 public:
  FieldEdit(PageValues& values, FormRecord& form)
      : values_(values), form_(form), c_(form.CurrentField) {}

  void Enter();
  // The waiting loop: true when a click on another field has made it current.
  bool WaitForKey();
  // Handles one key read after the wait.
  Next Handle(std::string_view key, std::uint16_t characterCode, std::uint16_t scanCode);

 private:
  Value& V() { return values_[c_]; }
  bool YesNo() const { return form_.Kind[c_] == kYesNoField; }
  int ValueColumn() const { return form_.ValueColumn[c_]; }
  int Row() const { return form_.ValueRow[c_]; }
  int Width() const { return form_.Width[c_]; }
  // Characters the field takes: its width, but never more than a value holds; a wider field
  // would show typed characters that the value has already cut off.
  int Room() const { return std::min(Width(), static_cast<int>(Value::kCapacity)); }
  int Length() { return static_cast<int>(V().size()); }

  void MoveTo(int column) {
    cursor_ = column;
    pc::MoveCursor(cursor_, Row());
  }
  // Text fields keep the cursor on the cell of the offset.
  void SetOffset(int offset) {
    offset_ = offset;
    MoveTo(ValueColumn() + offset_);
  }
  void SetCursorShapeForMode() const { screen::SetCursorShape(form_.InsertMode ? 0 : 10, 11); }

  void WriteExplanation(bool blank) const;
  void LeaveField(bool keepCursorColumn);
  std::uint16_t FieldAfter() const { return c_ >= FieldCount() ? 1 : c_ + 1; }
  std::uint16_t FieldBefore() const { return c_ <= 1 ? FieldCount() : c_ - 1; }
  std::uint16_t FieldCount() const { return std::min(form_.FieldCount, kMaxFields); }
  std::uint16_t FieldUnderMouse() const;

  // Value cells: the characters from offset `from` on, as far as the field's cells reach,
  // and the fill character in the cell after the end when that cell is in the field.
  void DrawValueFrom(int from);
  void DrawFill(int offset) const;
  void Echo(char ch) const;

  Next Backspace();
  Next Type(char ch);
  bool Allowed(char ch) const;
  Next Reject();
  char Accept(char ch);
  Next CarryLastWord(char ch);

  PageValues& values_;
  FormRecord& form_;
  std::uint16_t c_;
  int offset_ = 0;  // value cells left of the cursor; the selection (1 yes, 2 no) in yes/no
  int cursor_ = 0;  // console cursor column
};

void FieldEdit::WriteExplanation(bool blank) const {
  const FieldExplanation& e = form_.Explanations[c_];
  if (!e.Enabled) return;
  int length = static_cast<int>(e.Text.size());
  int column = e.Centred ? e.Column + (e.Width - length) / 2 : e.Column;
  std::string text = blank ? std::string(e.Text.size(), ' ') : e.Text.str();
  screen::WriteAt(column, e.Row, e.Colour, text);
}

void FieldEdit::LeaveField(bool keepCursorColumn) {
  WriteExplanation(true);
  screen::WriteAt(form_.LabelColumn[c_], form_.LabelRow[c_], form_.LabelColour[c_],
                  form_.Label[c_]);
  if (!keepCursorColumn) form_.CursorColumn[c_] = static_cast<std::uint16_t>(cursor_);
}

void FieldEdit::Enter() {
  WriteExplanation(false);
  SetCursorShapeForMode();
  if (form_.MouseActive) devices::HideMousePointer();
  screen::WriteAt(form_.LabelColumn[c_], form_.LabelRow[c_], form_.ActiveLabelColour[c_],
                  form_.Label[c_]);
  if (form_.MouseActive) devices::ShowMousePointer();

  offset_ = 0;
  MoveTo(ValueColumn());
  if (form_.CursorColumn[c_] > ValueColumn()) {
    MoveTo(form_.CursorColumn[c_]);
    offset_ = form_.CursorColumn[c_] - ValueColumn();
  }

  if (YesNo()) {
    if (V().empty() && !form_.Touched[c_]) {
      if (BeginsWith(form_.InitialValue[c_], 'Y')) V() = "YES";
      if (BeginsWith(form_.InitialValue[c_], 'N')) V() = "NO";
    }
    if (BeginsWith(V(), 'Y')) {
      offset_ = 1;
      screen::WriteAt(ValueColumn(), Row(), form_.ValueColour[c_], "YES");
      screen::WriteAt(ValueColumn() + 4, Row(), form_.FillColour[c_], "NO");
      MoveTo(ValueColumn());
    } else if (BeginsWith(V(), 'N')) {
      offset_ = 2;
      screen::WriteAt(ValueColumn(), Row(), form_.FillColour[c_], "YES");
      screen::WriteAt(ValueColumn() + 4, Row(), form_.ValueColour[c_], "NO");
      MoveTo(ValueColumn() + 4);
    }
    return;
  }

  if (V().empty() && !form_.Touched[c_]) {
    V() = form_.InitialValue[c_];
    offset_ = Length();
  }
  if (!form_.Touched[c_] && !V().empty()) offset_ = Length();
  // The cursor stays on the text and on the field's cells: a remembered column can lie past
  // a value that has since been shortened, and a value from a hand-edited file can be
  // longer than the field.
  SetOffset(std::clamp(offset_, 0, std::min(Length(), Width())));
}

std::uint16_t FieldEdit::FieldUnderMouse() const {
  int row = devices::MouseRow();
  int column = devices::MouseColumn();
  for (std::uint16_t i = 1; i <= FieldCount(); ++i) {
    int left = form_.LabelColumn[i];
    int right = left + static_cast<int>(form_.Label[i].size()) + form_.Width[i] + 1;
    if (row == form_.LabelRow[i] && column >= left && column <= right && i != c_) return i;
  }
  return 0;
}

bool FieldEdit::WaitForKey() {
  if (form_.MouseActive) devices::ShowMousePointer();
  while (!pc::KeyWaiting()) {
    if (form_.TickerOn) screen::TickTicker(screen::kTickWord);
    if (devices::MouseButtonDown()) {
      std::uint16_t i = FieldUnderMouse();
      if (i != 0) {
        if (form_.MouseActive) devices::HideMousePointer();
        LeaveField(true);
        if (form_.MouseActive) devices::ShowMousePointer();
        form_.CurrentField = i;
        return true;
      }
    }
  }
  if (form_.MouseActive) devices::HideMousePointer();
  return false;
}

void FieldEdit::DrawValueFrom(int from) {
  int end = std::min(Length(), Width());
  if (from < end) {
    std::string_view rest =
        V().view().substr(static_cast<std::size_t>(from), static_cast<std::size_t>(end - from));
    screen::WriteAt(ValueColumn() + from, Row(), form_.ValueColour[c_],
                    MaskedText(form_, c_, rest));
  }
  if (Length() < Width()) DrawFill(Length());
}

void FieldEdit::DrawFill(int offset) const {
  char fill = FillCharacter(form_, c_);
  screen::WriteAt(ValueColumn() + offset, Row(), form_.FillColour[c_], std::string_view(&fill, 1));
}

void FieldEdit::Echo(char ch) const {
  screen::WriteAt(cursor_ - 1, Row(), form_.ValueColour[c_],
                  MaskedText(form_, c_, std::string_view(&ch, 1)));
}

Next FieldEdit::Handle(std::string_view key, std::uint16_t characterCode, std::uint16_t scanCode) {
  if (form_.HotKeyCount == 0 && characterCode == screen::kCharEnter) {
    form_.Done = true;
    form_.Result = "ENTER";
    return Next::kReturn;
  }
  for (std::uint16_t i = 1; i <= std::min(form_.HotKeyCount, kMaxHotKeys); ++i) {
    if (HotKeyMatches(form_, i, characterCode, scanCode)) {
      form_.Done = true;
      form_.Result = form_.HotKeyCommands[i];
      return Next::kReturn;
    }
  }

  bool text = !YesNo();
  if (!text) {
    form_.Touched[c_] = true;
    // A value that is neither yes nor no (from a hand-edited file) is chosen with either
    // arrow; otherwise the field could never be set again.
    bool chosen = BeginsWith(V(), 'Y') || BeginsWith(V(), 'N');
    if (key == "RIGHT" && (offset_ == 1 || !chosen)) {
      offset_ = 2;
      V() = "NO";
    } else if (key == "LEFT" && (offset_ == 2 || !chosen)) {
      offset_ = 1;
      V() = "YES";
    }
  }

  if (text && key == "HOME") {
    SetOffset(0);
    form_.CursorColumn[c_] = static_cast<std::uint16_t>(cursor_);
    form_.Touched[c_] = true;
    return Next::kReturn;
  }
  if (text && key == "END") {
    SetOffset(std::min(Length(), Width()));
    form_.CursorColumn[c_] = static_cast<std::uint16_t>(cursor_);
    form_.Touched[c_] = true;
    return Next::kReturn;
  }
  if (text && key == "INSERT") {
    form_.InsertMode = !form_.InsertMode;
    SetCursorShapeForMode();
    form_.CursorColumn[c_] = static_cast<std::uint16_t>(cursor_);
    form_.Touched[c_] = true;
    return Next::kReturn;
  }
  if (text && key == "DELETE") {
    if (offset_ < Length()) {
      form_.Touched[c_] = true;
      V().Erase(static_cast<std::size_t>(offset_));
      DrawValueFrom(offset_);
    }
    form_.CursorColumn[c_] = static_cast<std::uint16_t>(cursor_);
    return Next::kReturn;
  }
  if (key == "DOWN") {
    int offset = offset_;
    LeaveField(false);
    std::uint16_t next = FieldAfter();
    form_.CurrentField = next;
    if (static_cast<int>(values_[next].size()) >= offset) {
      form_.CursorColumn[next] = static_cast<std::uint16_t>(form_.ValueColumn[next] + offset);
    }
    return Next::kReturn;
  }
  if (key == "UP" || key == "SHIFT TAB") {
    LeaveField(false);
    form_.CurrentField = FieldBefore();
    return Next::kReturn;
  }
  if (text && key == "RIGHT") {
    if (offset_ < Width() && offset_ < Length()) SetOffset(offset_ + 1);
    return Next::kStay;
  }
  if (text && key == "LEFT") {
    if (offset_ > 0) SetOffset(offset_ - 1);
    return Next::kStay;
  }
  if (characterCode == screen::kCharTab || characterCode == screen::kCharEnter) {
    LeaveField(false);
    form_.CurrentField = FieldAfter();
    return Next::kReturn;
  }
  if (text && characterCode == screen::kCharBackspace) return Backspace();
  if (!text) return Next::kReturn;
  if (characterCode == 0 || key.empty()) return Next::kStay;
  return Type(key[0]);
}

Next FieldEdit::Backspace() {
  if (offset_ > 0) {
    form_.Touched[c_] = true;
    if (form_.ClickOnKey[c_]) Click();
    DrawFill(offset_ - 1);
    SetOffset(offset_ - 1);
    V().Erase(static_cast<std::size_t>(offset_));
    if (offset_ < Length()) DrawValueFrom(offset_);
    return Next::kStay;
  }
  if (c_ > 1 && form_.WrapToNext[c_ - 1]) {
    LeaveField(true);
    std::uint16_t previous = c_ - 1;
    form_.CurrentField = previous;
    form_.CursorColumn[previous] =
        static_cast<std::uint16_t>(form_.ValueColumn[previous] + values_[previous].size());
    return Next::kReturn;
  }
  Beep();
  return Next::kStay;
}

bool FieldEdit::Allowed(char ch) const {
  if (ch == kEndOfFileMark) return false;
  const pc::Text<80>& allowed = form_.AllowedChars[c_];
  return allowed.empty() || allowed.view().find(ch) != std::string_view::npos;
}

Next FieldEdit::Reject() {
  if (form_.BeepOnReject[c_]) Beep();
  form_.CursorColumn[c_] = static_cast<std::uint16_t>(cursor_);
  return Next::kReturn;
}

// Marks the field touched, applies the case rules and sounds the click; gives the character
// to store.
char FieldEdit::Accept(char ch) {
  form_.Touched[c_] = true;
  if (form_.UpperCase[c_]) ch = UpperLetter(ch);
  if (form_.CapitaliseWords[c_] && (offset_ == 0 || V()[offset_ - 1] == ' ')) {
    ch = UpperLetter(ch);
  }
  if (form_.ClickOnKey[c_]) Click();
  return ch;
}

Next FieldEdit::Type(char ch) {
  bool room = offset_ < Room() && Length() < Room();
  if (room) {
    if (!Allowed(ch)) return Reject();
    ch = Accept(ch);
    if (offset_ < Length()) {
      if (form_.InsertMode) {
        V().Insert(static_cast<std::size_t>(offset_), ch);
        DrawValueFrom(offset_);
      } else {
        V()[offset_] = ch;
      }
      SetOffset(offset_ + 1);
      Echo(ch);
    } else {
      SetOffset(offset_ + 1);
      Echo(ch);
      V() += ch;
    }
    return Next::kStay;
  }
  // Overwriting needs a cell under the cursor: past the last cell of a field whose value is
  // longer than the field, the character would land beyond the field on the screen.
  if (offset_ < Length() && offset_ < Width() && !form_.InsertMode) {
    if (!Allowed(ch)) return Reject();
    ch = Accept(ch);
    V()[offset_] = ch;
    SetOffset(offset_ + 1);
    Echo(ch);
    return Next::kStay;
  }
  if (!form_.WrapToNext[c_]) {
    Beep();
    return Next::kStay;
  }
  if (c_ >= FieldCount()) return Next::kStay;
  // A word is carried on only from the end of the text; inserting inside a full field has
  // nowhere to put the character.
  if (offset_ < Length()) {
    Beep();
    return Next::kStay;
  }
  if (!Allowed(ch)) return Reject();
  ch = Accept(ch);
  return CarryLastWord(ch);
}

Next FieldEdit::CarryLastWord(char ch) {
  std::string word;
  std::size_t blank = V().view().rfind(' ');
  if (blank != std::string_view::npos) {
    word = V().view().substr(blank + 1);
    for (int k = static_cast<int>(blank) + 1; k < std::min(Length(), Width()); ++k) DrawFill(k);
    V().Truncate(blank + 1);
  }
  LeaveField(false);
  std::uint16_t next = c_ + 1;
  form_.CurrentField = next;

  word += ch;
  form_.InitialValue[next] = word;
  values_[next] = word;
  // The new field shows the carried word and nothing of what it held before.
  int width = form_.Width[next];
  std::string_view shown = values_[next].view().substr(
      0, std::min<std::size_t>(values_[next].size(), static_cast<std::size_t>(width)));
  screen::WriteAt(form_.ValueColumn[next], form_.ValueRow[next], form_.ValueColour[next],
                  MaskedText(form_, next, shown));
  int filled = static_cast<int>(shown.size());
  if (filled < width) {
    std::string fill(static_cast<std::size_t>(width - filled), FillCharacter(form_, next));
    screen::WriteAt(form_.ValueColumn[next] + filled, form_.ValueRow[next], form_.FillColour[next],
                    fill);
  }
  form_.Touched[next] = false;
  return Next::kReturn;
}

}  // namespace

void EditField(PageValues& values, FormRecord& form) {
  if (form.FieldCount == 0) {
    form.Done = true;
    form.Result.clear();
    return;
  }
  if (form.CurrentField < 1 || form.CurrentField > std::min(form.FieldCount, kMaxFields)) {
    form.CurrentField = 1;
  }
  FieldEdit edit(values, form);
  edit.Enter();
  while (true) {
    if (edit.WaitForKey()) return;
    std::uint16_t characterCode = 0;
    std::uint16_t scanCode = 0;
    pc::Text<20> key = screen::ReadKeyCode(characterCode, scanCode);
    if (edit.Handle(key, characterCode, scanCode) == Next::kReturn) return;
  }
}

}  // namespace forms
