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
constexpr char kEndOfFileMark = static_cast<char>(screen::kCharCtrlZ);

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

bool BeginsWith(const Value& v, char upper) {
  return !v.Empty() && UpperLetter(v[0]) == upper;
}

// What the cursor offset holds in a yes/no field.
constexpr int kYesChosen = 1;
constexpr int kNoChosen = 2;

// What one call of EditField does with the key it has handled.
enum class Next { kStay, kReturn };

// What a key asks of the field being edited. Which key asks for what is the tables below;
// what each request does is one case of FieldEditor::Handle.
enum class EditRequest {
  kToStart,            // cursor to the first cell
  kToEnd,              // cursor after the text
  kToggleInsert,       // insert or overwrite
  kDeleteUnder,        // the character under the cursor
  kDownKeepingOffset,  // next field, entered at the same offset when its value reaches it
  kToPreviousField,
  kToNextField,
  kCursorRight,
  kCursorLeft,
  kBackspace,
  kType,    // the key's character, typed into the value
  kIgnore,  // nothing, and the wait goes on
  kChooseYes,
  kChooseNo,
  kReenter,  // the field is entered afresh, which draws a switch's choice
};

// A key's request in a text field and in a yes/no field (a switch).
struct KeyRequest {
  EditRequest InText;
  EditRequest InSwitch;
};

struct NamedKeyRequest {
  std::string_view Name;  // as ReadKeyCode names a special key
  KeyRequest Request;
};

struct CharacterKeyRequest {
  std::uint16_t CharacterCode;
  KeyRequest Request;
};

// The tables name the requests without their enumeration.
using enum EditRequest;

// clang-format off
constexpr NamedKeyRequest kNamedKeys[] = {
    {"HOME",      {kToStart,           kReenter}},
    {"END",       {kToEnd,             kReenter}},
    {"INSERT",    {kToggleInsert,      kReenter}},
    {"DELETE",    {kDeleteUnder,       kReenter}},
    {"DOWN",      {kDownKeepingOffset, kDownKeepingOffset}},
    {"UP",        {kToPreviousField,   kToPreviousField}},
    {"SHIFT TAB", {kToPreviousField,   kToPreviousField}},
    {"RIGHT",     {kCursorRight,       kChooseNo}},
    {"LEFT",      {kCursorLeft,        kChooseYes}},
};

constexpr CharacterKeyRequest kCharacterKeys[] = {
    {screen::kCharTab,       {kToNextField, kToNextField}},
    {screen::kCharBackspace, {kBackspace,   kReenter}},
    {screen::kCharEnter,     {kToNextField, kToNextField}},
};
// clang-format on

// Any other special key is ignored in a text field; any other ordinary key is typed there. A
// switch takes no typed characters: every other key enters it afresh.
EditRequest RequestOf(std::string_view key, std::uint16_t characterCode, bool inSwitch) {
  auto pick = [inSwitch](const KeyRequest& request) {
    return inSwitch ? request.InSwitch : request.InText;
  };
  for (const NamedKeyRequest& named : kNamedKeys) {
    if (key == named.Name) return pick(named.Request);
  }
  for (const CharacterKeyRequest& character : kCharacterKeys) {
    if (characterCode == character.CharacterCode) return pick(character.Request);
  }
  if (inSwitch) return kReenter;
  return characterCode == 0 || key.empty() ? kIgnore : kType;
}

// One call of EditField: the field being edited, its view and the keys that come meanwhile.
class FieldEditor {
 public:
  // A field entered afresh (most returns are followed by one) takes the view up where the
  // screen shows it instead of jumping.
  FieldEditor(PageValues& values, FormRecord& form)
      : values_(values), form_(form), field_(form.CurrentField), first_(form.FirstShown[field_]) {}
  // The view, kept in the form for the next entry.
  void KeepView() { form_.FirstShown[field_] = static_cast<std::uint16_t>(first_); }

  void Enter();
  // The waiting loop: true when a click on another field has made it current.
  bool WaitForKey();
  // Handles one key read after the wait.
  Next Handle(std::string_view key, std::uint16_t characterCode, std::uint16_t scanCode);

 private:
  // A hot key, or Enter on a form without hot keys: Done and Result are set.
  bool EndsTheForm(std::uint16_t characterCode, std::uint16_t scanCode);

  Value& EditedValue() { return values_[field_]; }
  const Value& EditedValue() const { return values_[field_]; }
  bool IsYesNoField() const { return form_.Kind[field_] == kYesNoField; }
  // A switch's value says yes or no.
  bool HasChoice() const {
    return BeginsWith(EditedValue(), 'Y') || BeginsWith(EditedValue(), 'N');
  }
  int ValueColumn() const { return form_.ValueColumn[field_]; }
  int ValueRow() const { return form_.ValueRow[field_]; }
  int Width() const { return form_.Width[field_]; }
  // Characters the field takes: its width, but never more than a value holds; a wider field
  // would show typed characters that the value has already cut off.
  int Room() const { return std::min(Width(), static_cast<int>(Value::kCapacity)); }
  int ValueLength() const { return static_cast<int>(EditedValue().Length()); }
  // The value's character at the cursor, counted from 0; the offset is never negative.
  std::size_t CursorIndex() const { return static_cast<std::size_t>(offset_); }

  void MoveTo(int column) {
    cursor_ = column;
    pc::MoveCursor(cursor_, ValueRow());
  }
  // The field is entered again where the cursor stands: in a scrolled view, at the same
  // character (the column it would have with the value's first character in the first cell),
  // as the remembered column of a value that fits is.
  void RememberCursorColumn() {
    form_.CursorColumn[field_] = static_cast<std::uint16_t>(cursor_ + first_);
  }
  // Text fields keep the cursor on the cell of the offset, the view following it.
  void SetOffset(int offset) {
    offset_ = offset;
    FollowCursor();
    MoveTo(ValueColumn() + offset_ - first_);
  }
  void FollowCursor();
  void SetCursorShapeForMode() const { screen::SetCursorShape(form_.InsertMode ? 0 : 10, 11); }

  void WriteExplanation(bool blank) const;
  void LeaveField(bool keepCursorColumn);
  std::uint16_t FieldAfter() const { return field_ >= FieldCount() ? 1 : field_ + 1; }
  std::uint16_t FieldBefore() const { return field_ <= 1 ? FieldCount() : field_ - 1; }
  std::uint16_t FieldCount() const { return std::min(form_.FieldCount, kMaxFields); }
  std::uint16_t FieldUnderMouse() const;

  // Value cells: the characters from offset `from` on, as far as the field's cells reach,
  // and the fill character in the cell after the end when that cell is in the field.
  void DrawValueFrom(int from);
  // The fill character in the cell of the value's character `offset`, when it is shown.
  void DrawFill(int offset) const;
  void Echo(char ch) const;

  // The requests that change the cursor, the mode or the value and enter the field afresh;
  // those that make another field current; a switch's choice.
  Next EditAndReenter(EditRequest request);
  Next ToOtherField(EditRequest request);
  Next Choose(bool yes);
  Next HandleBackspace();
  Next TypeCharacter(char ch);
  bool IsAllowed(char ch) const;
  Next Reject();
  char Accept(char ch);
  Next CarryLastWord(char ch);

  PageValues& values_;
  FormRecord& form_;
  std::uint16_t field_;  // the number of the field being edited
  int offset_ = 0;       // value characters left of the cursor; in a switch, which word is chosen
  int cursor_ = 0;       // console cursor column
  // The value's character shown in the first cell: 0 but for a value longer than its field,
  // whose view follows the cursor.
  int first_ = 0;
};

void FieldEditor::WriteExplanation(bool blank) const {
  const FieldExplanation& explanation = form_.Explanations[field_];
  if (!explanation.Enabled) return;
  int length = static_cast<int>(explanation.Text.Length());
  int column = explanation.Centred ? explanation.Column + (explanation.Width - length) / 2
                                   : explanation.Column;
  std::string text =
      blank ? std::string(explanation.Text.Length(), ' ') : explanation.Text.String();
  screen::WriteAt(column, explanation.Row, explanation.Colour, text);
}

void FieldEditor::LeaveField(bool keepCursorColumn) {
  WriteExplanation(true);
  screen::WriteAt(form_.LabelColumn[field_], form_.LabelRow[field_], form_.LabelColour[field_],
                  form_.Label[field_]);
  if (!keepCursorColumn) RememberCursorColumn();
  // A field that is not being edited shows its value from the start, as the form drew it.
  if (first_ != 0 && !IsYesNoField()) {
    first_ = 0;
    DrawValueFrom(0);
  }
}

void FieldEditor::Enter() {
  WriteExplanation(false);
  SetCursorShapeForMode();
  if (form_.MouseActive) devices::HideMousePointer();
  screen::WriteAt(form_.LabelColumn[field_], form_.LabelRow[field_],
                  form_.ActiveLabelColour[field_], form_.Label[field_]);
  if (form_.MouseActive) devices::ShowMousePointer();

  offset_ = 0;
  MoveTo(ValueColumn());
  if (form_.CursorColumn[field_] > ValueColumn()) {
    MoveTo(form_.CursorColumn[field_]);
    offset_ = form_.CursorColumn[field_] - ValueColumn();
  }

  if (IsYesNoField()) {
    if (EditedValue().Empty() && !form_.Touched[field_]) {
      if (BeginsWith(form_.InitialValue[field_], 'Y')) EditedValue() = "YES";
      if (BeginsWith(form_.InitialValue[field_], 'N')) EditedValue() = "NO";
    }
    if (BeginsWith(EditedValue(), 'Y')) {
      offset_ = kYesChosen;
      screen::WriteAt(ValueColumn(), ValueRow(), form_.ValueColour[field_], "YES");
      screen::WriteAt(ValueColumn() + 4, ValueRow(), form_.FillColour[field_], "NO");
      MoveTo(ValueColumn());
    } else if (BeginsWith(EditedValue(), 'N')) {
      offset_ = kNoChosen;
      screen::WriteAt(ValueColumn(), ValueRow(), form_.FillColour[field_], "YES");
      screen::WriteAt(ValueColumn() + 4, ValueRow(), form_.ValueColour[field_], "NO");
      MoveTo(ValueColumn() + 4);
    }
    return;
  }

  if (EditedValue().Empty() && !form_.Touched[field_]) {
    EditedValue() = form_.InitialValue[field_];
    offset_ = ValueLength();
  }
  if (!form_.Touched[field_] && !EditedValue().Empty()) offset_ = ValueLength();
  // The cursor stays on the text: a remembered column can lie past a value that has since
  // been shortened. A value from a hand-edited file can be longer than the field: the view
  // follows the cursor.
  SetOffset(std::clamp(offset_, 0, ValueLength()));
}

void FieldEditor::FollowCursor() {
  const int before = first_;
  // No cells left empty while the value has characters past the view's end, and the cursor
  // on a cell that shows the character under it; only after the text may it stand on the
  // cell after the field's last, as after a full field's text. A value that fits always
  // shows from its first character.
  const int lastCursorCell = offset_ < ValueLength() ? Width() - 1 : Width();
  first_ = std::min(first_, std::max(0, ValueLength() - Width()));
  first_ = std::max(first_, offset_ - lastCursorCell);
  first_ = std::clamp(first_, 0, offset_);
  if (first_ != before) DrawValueFrom(first_);
}

std::uint16_t FieldEditor::FieldUnderMouse() const {
  int row = devices::MouseRow();
  int column = devices::MouseColumn();
  for (std::uint16_t i = 1; i <= FieldCount(); ++i) {
    int left = form_.LabelColumn[i];
    int right = left + static_cast<int>(form_.Label[i].Length()) + form_.Width[i] + 1;
    if (row == form_.LabelRow[i] && column >= left && column <= right && i != field_) return i;
  }
  return 0;
}

bool FieldEditor::WaitForKey() {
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

void FieldEditor::DrawValueFrom(int from) {
  from = std::max(from, first_);
  const int end = std::min(ValueLength(), first_ + Width());
  if (from < end) {
    std::string_view rest = EditedValue().View().substr(static_cast<std::size_t>(from),
                                                        static_cast<std::size_t>(end - from));
    screen::WriteAt(ValueColumn() + from - first_, ValueRow(), form_.ValueColour[field_],
                    MaskedText(form_, field_, rest));
  }
  DrawFill(ValueLength());
}

void FieldEditor::DrawFill(int offset) const {
  if (offset < first_ || offset >= first_ + Width()) return;
  char fill = FillCharacter(form_, field_);
  screen::WriteAt(ValueColumn() + offset - first_, ValueRow(), form_.FillColour[field_],
                  std::string_view(&fill, 1));
}

void FieldEditor::Echo(char ch) const {
  screen::WriteAt(cursor_ - 1, ValueRow(), form_.ValueColour[field_],
                  MaskedText(form_, field_, std::string_view(&ch, 1)));
}

bool FieldEditor::EndsTheForm(std::uint16_t characterCode, std::uint16_t scanCode) {
  if (form_.HotKeyCount == 0 && characterCode == screen::kCharEnter) {
    form_.Done = true;
    form_.Result = "ENTER";
    return true;
  }
  for (std::uint16_t i = 1; i <= std::min(form_.HotKeyCount, kMaxHotKeys); ++i) {
    if (HotKeyMatches(form_, i, characterCode, scanCode)) {
      form_.Done = true;
      form_.Result = form_.HotKeyCommands[i];
      return true;
    }
  }
  return false;
}

Next FieldEditor::Handle(std::string_view key, std::uint16_t characterCode,
                         std::uint16_t scanCode) {
  // A hot key leaves the field as it is: its label stays in the active colour.
  if (EndsTheForm(characterCode, scanCode)) return Next::kReturn;
  const EditRequest request = RequestOf(key, characterCode, IsYesNoField());
  // On a switch every key but a hot key counts as an edit, even one that changes nothing.
  if (IsYesNoField()) form_.Touched[field_] = true;

  switch (request) {
    case EditRequest::kToStart:
    case EditRequest::kToEnd:
    case EditRequest::kToggleInsert:
    case EditRequest::kDeleteUnder:
      return EditAndReenter(request);
    case EditRequest::kDownKeepingOffset:
    case EditRequest::kToPreviousField:
    case EditRequest::kToNextField:
      return ToOtherField(request);
    case EditRequest::kCursorRight:
      if (offset_ < ValueLength()) SetOffset(offset_ + 1);
      return Next::kStay;
    case EditRequest::kCursorLeft:
      if (offset_ > 0) SetOffset(offset_ - 1);
      return Next::kStay;
    case EditRequest::kBackspace:
      return HandleBackspace();
    case EditRequest::kType:
      return TypeCharacter(key[0]);
    case EditRequest::kIgnore:
      return Next::kStay;
    case EditRequest::kChooseYes:
      return Choose(true);
    case EditRequest::kChooseNo:
      return Choose(false);
    case EditRequest::kReenter:
      return Next::kReturn;
  }
  return Next::kStay;
}

Next FieldEditor::EditAndReenter(EditRequest request) {
  switch (request) {
    case EditRequest::kToStart:
      SetOffset(0);
      form_.Touched[field_] = true;
      break;
    case EditRequest::kToEnd:
      SetOffset(ValueLength());
      form_.Touched[field_] = true;
      break;
    case EditRequest::kToggleInsert:
      form_.InsertMode = !form_.InsertMode;
      SetCursorShapeForMode();
      form_.Touched[field_] = true;
      break;
    default:  // kDeleteUnder
      if (offset_ < ValueLength()) {
        form_.Touched[field_] = true;
        EditedValue().Erase(CursorIndex());
        DrawValueFrom(offset_);
        SetOffset(offset_);  // a shorter value may leave the view's last cells empty
      }
      break;
  }
  RememberCursorColumn();
  return Next::kReturn;
}

Next FieldEditor::ToOtherField(EditRequest request) {
  const int offset = offset_;
  LeaveField(false);
  if (request == EditRequest::kToPreviousField) {
    form_.CurrentField = FieldBefore();
    return Next::kReturn;
  }
  const std::uint16_t next = FieldAfter();
  form_.CurrentField = next;
  // Down keeps the cursor's offset where the next value is long enough for it.
  if (request == EditRequest::kDownKeepingOffset &&
      static_cast<int>(values_[next].Length()) >= offset) {
    form_.CursorColumn[next] = static_cast<std::uint16_t>(form_.ValueColumn[next] + offset);
  }
  return Next::kReturn;
}

Next FieldEditor::Choose(bool yes) {
  // A value that is neither yes nor no (from a hand-edited file) is chosen with either
  // arrow; otherwise the field could never be set again.
  const int other = yes ? kNoChosen : kYesChosen;
  if (offset_ == other || !HasChoice()) {
    offset_ = yes ? kYesChosen : kNoChosen;
    EditedValue() = yes ? "YES" : "NO";
  }
  return Next::kReturn;
}

Next FieldEditor::HandleBackspace() {
  if (offset_ > 0) {
    form_.Touched[field_] = true;
    if (form_.ClickOnKey[field_]) Click();
    DrawFill(offset_ - 1);
    EditedValue().Erase(CursorIndex() - 1);
    SetOffset(offset_ - 1);
    if (offset_ < ValueLength()) DrawValueFrom(offset_);
    return Next::kStay;
  }
  if (field_ > 1 && form_.WrapToNext[field_ - 1]) {
    LeaveField(true);
    std::uint16_t previous = field_ - 1;
    form_.CurrentField = previous;
    form_.CursorColumn[previous] =
        static_cast<std::uint16_t>(form_.ValueColumn[previous] + values_[previous].Length());
    return Next::kReturn;
  }
  Beep();
  return Next::kStay;
}

bool FieldEditor::IsAllowed(char ch) const {
  return FieldTakes(form_.AllowedChars[field_].View(), ch);
}

Next FieldEditor::Reject() {
  if (form_.BeepOnReject[field_]) Beep();
  RememberCursorColumn();
  return Next::kReturn;
}

// Marks the field touched, applies the case rules and sounds the click; gives the character
// to store.
char FieldEditor::Accept(char ch) {
  form_.Touched[field_] = true;
  if (form_.UpperCase[field_]) ch = UpperLetter(ch);
  if (form_.CapitaliseWords[field_] && (offset_ == 0 || EditedValue()[CursorIndex() - 1] == ' ')) {
    ch = UpperLetter(ch);
  }
  if (form_.ClickOnKey[field_]) Click();
  return ch;
}

Next FieldEditor::TypeCharacter(char ch) {
  bool room = offset_ < Room() && ValueLength() < Room();
  if (room) {
    if (!IsAllowed(ch)) return Reject();
    ch = Accept(ch);
    if (offset_ < ValueLength()) {
      if (form_.InsertMode) {
        EditedValue().Insert(CursorIndex(), ch);
        DrawValueFrom(offset_);
      } else {
        EditedValue()[CursorIndex()] = ch;
      }
      SetOffset(offset_ + 1);
      Echo(ch);
    } else {
      SetOffset(offset_ + 1);
      Echo(ch);
      EditedValue() += ch;
    }
    return Next::kStay;
  }
  // Overwriting a value longer than its field: the view follows the cursor.
  if (offset_ < ValueLength() && !form_.InsertMode) {
    if (!IsAllowed(ch)) return Reject();
    ch = Accept(ch);
    EditedValue()[CursorIndex()] = ch;
    SetOffset(offset_ + 1);
    Echo(ch);
    return Next::kStay;
  }
  if (!form_.WrapToNext[field_]) {
    Beep();
    return Next::kStay;
  }
  if (field_ >= FieldCount()) return Next::kStay;
  // A word is carried on only from the end of the text; inserting inside a full field has
  // nowhere to put the character.
  if (offset_ < ValueLength()) {
    Beep();
    return Next::kStay;
  }
  if (!IsAllowed(ch)) return Reject();
  ch = Accept(ch);
  return CarryLastWord(ch);
}

Next FieldEditor::CarryLastWord(char ch) {
  std::string word;
  std::size_t blank = EditedValue().View().rfind(' ');
  if (blank != std::string_view::npos) {
    word = EditedValue().View().substr(blank + 1);
    for (int k = static_cast<int>(blank) + 1; k < std::min(ValueLength(), Width()); ++k)
      DrawFill(k);
    EditedValue().Truncate(blank + 1);
  }
  LeaveField(false);
  std::uint16_t next = field_ + 1;
  form_.CurrentField = next;

  word += ch;
  form_.InitialValue[next] = word;
  values_[next] = word;
  // The new field shows the carried word and nothing of what it held before.
  int width = form_.Width[next];
  std::string_view shown = values_[next].View().substr(
      0, std::min<std::size_t>(values_[next].Length(), static_cast<std::size_t>(width)));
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
    form.Result.Clear();
    return;
  }
  if (form.CurrentField < 1 || form.CurrentField > std::min(form.FieldCount, kMaxFields)) {
    form.CurrentField = 1;
  }
  FieldEditor edit(values, form);
  edit.Enter();
  while (true) {
    if (!edit.WaitForKey()) {
      std::uint16_t characterCode = 0;
      std::uint16_t scanCode = 0;
      host::Text<20> key = screen::ReadKeyCode(characterCode, scanCode);
      if (edit.Handle(key, characterCode, scanCode) == Next::kStay) continue;
    }
    edit.KeepView();
    return;
  }
}

bool FieldTakes(std::string_view allowedChars, char ch) {
  if (ch == kEndOfFileMark) return false;
  return allowedChars.empty() || allowedChars.find(ch) != std::string_view::npos;
}

char UpperLetter(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
}

}  // namespace forms
