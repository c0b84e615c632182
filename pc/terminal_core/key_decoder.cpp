/*
 * Cuts the terminal's byte stream into key and mouse events with one state machine, driven by
 * bytes and by silence. Feed first settles whatever the gap before the read has made final, then
 * sends each byte through Byte, which picks a handler by pasting_ and state_. The handlers collect
 * a sequence until Finish gives it a meaning, or pass plain bytes to the UTF-8 reader; both ways
 * end in Push, which fills the queue that TakeEvent empties. Drop clears alt_ and sequence_, so
 * whoever still needs them copies them first.
 */
#include "pc/terminal_core/key_decoder.h"

#include <algorithm>

#include "pc/terminal_core/character_keys.h"
#include "pc/terminal_core/keyboard_protocol.h"

namespace pc::terminal {

KeyDecoder::KeyDecoder(Duration escapeDelay, KeyTable table, EightBitMeta meta)
    : escapeDelay_(escapeDelay), table_(std::move(table)), meta_(meta) {}

// The queue must not be empty (HasEvent), since front on an empty deque is undefined. keyEvents_
// stays the number of key events still queued.
InputEvent KeyDecoder::TakeEvent() {
  InputEvent e = events_.front();
  events_.pop_front();
  if (e.Kind == InputEvent::Kind::kKey) --keyEvents_;
  return e;
}

void KeyDecoder::Feed(std::string_view bytes, Duration elapsed) {
  if (bytes.empty()) return;
  // The gap lies before these bytes. With a delay of 25 ms, an Esc and then an s 30 ms later are
  // two keys; without settling first they would be Alt+S.
  if (Settles(elapsed)) Settle();
  // Added only after Settles, which adds the gap to sinceAsked_ itself and would otherwise count
  // it twice.
  if (answersAwaited_) sinceAsked_ += elapsed;
  for (char c : bytes) Byte(static_cast<unsigned char>(c));
}

void KeyDecoder::Quiet(Duration quiet) {
  // sinceAsked_ is not advanced here: the next Feed's elapsed covers this same silence.
  if (Settles(quiet)) Settle();
}

void KeyDecoder::AwaitAnswers() {
  answersAwaited_ = true;
  sinceAsked_ = Duration(0);
}

// Not a pure test: once the patience has run out it ends the wait for answers, and an Esc held
// back by that wait can settle in the same call.
bool KeyDecoder::Settles(Duration quiet) {
  if (answersAwaited_ && sinceAsked_ + quiet >= kAnswerPatience) answersAwaited_ = false;
  return Waiting() && !answersAwaited_ && quiet >= (pasting_ ? kPasteQuiet : escapeDelay_);
}

Duration KeyDecoder::SettleDelay() const {
  const Duration delay = pasting_ ? Duration(kPasteQuiet) : escapeDelay_;
  // Asked 0.5 s before the last bytes, a lone Esc gets 1.5 s here, the moment at which Settles
  // sees the full 2 s.
  return answersAwaited_ ? std::max(delay, Duration(kAnswerPatience) - sinceAsked_) : delay;
}

void KeyDecoder::Settle() {
  if (pasting_) {
    EndPaste();
    return;
  }
  // A character cut off is dropped; a high byte with nothing behind it may be Meta.
  if (const std::optional<unsigned char> stray = utf8_.Cut()) StrayByte(*stray);
  switch (state_) {
    case State::kEscape:
      Push(alt_ ? kAltEscapeKey : kEscapeKey);
      break;
    case State::kCsi:
    case State::kSs3:
      // Esc [ and Esc O alone are what Alt+[ and Alt+O send.
      if (sequence_.size() == 1) Push(AltKeyStroke(static_cast<unsigned char>(sequence_[0])));
      break;
    case State::kString:
      if (string_.Bare()) Push(AltKeyStroke(string_.Introducer()));
      break;
    default:
      break;  // an unfinished sequence is nothing
  }
  Drop();
}

// Leaves string_ and utf8_ alone; StringByte still reads the answer out of string_ afterwards.
void KeyDecoder::Drop() {
  state_ = State::kGround;
  alt_ = false;
  sequence_.clear();
}

// Goes no deeper than one level: after Drop the byte is read by Ground, which never restarts.
void KeyDecoder::Restart(unsigned char b) {
  Drop();
  Byte(b);
}

void KeyDecoder::Byte(unsigned char b) {
  // Tested before state_, so an Esc inside a paste can only begin the paste's end, never a key.
  if (pasting_) {
    PasteByte(b);
    return;
  }
  switch (state_) {
    case State::kGround:
      Ground(b);
      return;
    case State::kEscape:
      AfterEscape(b);
      return;
    case State::kCsi:
      Step(CsiStep(sequence_, b, answersAwaited_), b);
      return;
    case State::kSs3:
      Step(Ss3Step(sequence_, b), b);
      return;
    case State::kConsoleKey:
      Step(ConsoleKeyStep(b), b);
      return;
    case State::kOldMouse:
      Step(OldMouseStep(sequence_, b), b);
      return;
    case State::kString:
      StringByte(b);
      return;
    case State::kTooLong:
      Step(TooLongStep(b), b);
      return;
    case State::kBroken:
      Step(BrokenStep(b), b);
      return;
  }
}

void KeyDecoder::Step(SequenceStep step, unsigned char b) {
  switch (step) {
    case SequenceStep::kGoesOn:
      sequence_ += static_cast<char>(b);
      return;
    case SequenceStep::kEnds:
      sequence_ += static_cast<char>(b);
      Finish();
      return;
    case SequenceStep::kForeign:
      Restart(b);
      return;
    case SequenceStep::kTooLong:
      // Drop comes first because it sets kGround. The bytes skipped from here on are not stored,
      // so an endless sequence does not grow sequence_.
      Drop();
      state_ = State::kTooLong;
      return;
    case SequenceStep::kBroken:
      Drop();
      state_ = State::kBroken;
      return;
    case SequenceStep::kConsoleKey:
      state_ = State::kConsoleKey;
      sequence_ += static_cast<char>(b);
      return;
    case SequenceStep::kOldMouse:
      state_ = State::kOldMouse;
      sequence_ += static_cast<char>(b);
      return;
    case SequenceStep::kSkipped:
      return;
    case SequenceStep::kDropped:
      Drop();
      return;
  }
}

void KeyDecoder::StringByte(unsigned char b) {
  switch (string_.Byte(b)) {
    case ControlString::Step::kGoesOn:
      return;
    case ControlString::Step::kEnds:
      Drop();
      if (const auto answer = string_.Answer()) Answer(answer->first, answer->second);
      return;
    case ControlString::Step::kEscapeBegins:
      // The string has already consumed the Esc, so b is read as the byte behind it: a '[' here
      // opens a CSI.
      Drop();
      state_ = State::kEscape;
      Byte(b);
      return;
  }
}

void KeyDecoder::Ground(unsigned char b) {
  if (b == kEsc) {
    if (utf8_.Unfinished()) CharacterByte(b);  // ends the character before it
    state_ = State::kEscape;
    alt_ = false;
    return;
  }
  CharacterByte(b);
}

void KeyDecoder::AfterEscape(unsigned char b) {
  if (b == kEsc) {
    // Esc Esc is how rxvt and the console send Alt with a key's sequence, and Alt+Esc
    // alone; a third Esc settles the first two as Alt+Esc.
    if (alt_) Push(kAltEscapeKey);
    // Four Escs in a row and then silence are thus Alt+Esc twice: one pushed at the third, one by
    // Settle.
    alt_ = !alt_;
    return;
  }
  if (b == '[' || b == 'O') {
    state_ = b == '[' ? State::kCsi : State::kSs3;
    sequence_.assign(1, static_cast<char>(b));
    return;
  }
  if (IsStringIntroducer(b)) {
    state_ = State::kString;
    string_.Begin(b);
    return;
  }
  const bool alt = alt_;
  Drop();
  // A terminal's own two-byte sequence (the console's back tab is Esc Tab).
  const char pair[2] = {static_cast<char>(kEsc), static_cast<char>(b)};
  if (const SequenceKey* key = table_.Find(std::string_view(pair, 2))) {
    Push(SequenceKeyStroke(*key, alt));
  } else if (b < 0x80) {
    Push(AltKeyStroke(b));
  } else {
    // Drop has left kEscape, so the character's remaining bytes arrive through Ground.
    CharacterByte(b);
    utf8_.FollowsEsc();
  }
}

// The order of the tests matters, as several forms share their first or last byte.
void KeyDecoder::Finish() {
  const std::string bytes = "\x1b" + sequence_;
  const bool alt = alt_;
  const bool oldMouse = state_ == State::kOldMouse;
  Drop();
  const std::string_view body = std::string_view(bytes).substr(1);
  // Must come first: the report's three bytes are raw values, and a last one equal to 'u' would
  // pass for a keyboard protocol key.
  if (oldMouse) {
    Push(OldMouseReport(body.substr(2)));
    return;
  }
  if (bytes == kPasteStart) {
    StartPaste();
    return;
  }
  if (const SequenceKey* key = table_.Find(bytes)) {
    Push(SequenceKeyStroke(*key, alt));
    return;
  }
  // Between '[' and the final byte; the SGR mouse report begins with '<', the answers '?'.
  if (body.size() >= 3 && body[0] == '[' && body[1] == '<') {
    // For [<0;10;5M this passes 0;10;5 and the final M.
    Push(SgrMouseReport(body.substr(2, body.size() - 3), body.back()));
    return;
  }
  // Ahead of the test for 'u', because the answer with the keyboard protocol's flags, such as
  // [?1u, ends in 'u' too.
  if (body.size() >= 3 && body[0] == '[' && body[1] == '?') {
    Answer(AnswerFamily::kPrivateCsi, body.substr(2));
    return;
  }
  if (body.size() >= 2 && body[0] == '[' && body.back() == 'u') {
    Push(ProtocolKeyStroke(body.substr(1, body.size() - 2), alt));
    return;
  }
  // Anything else (answers to questions never asked, focus reports, keys a PC lacks) is
  // nothing.
}

void KeyDecoder::Answer(AnswerFamily family, std::string_view body) {
  // The device attributes are asked last, so their answer ends the answers: what comes
  // after it answers nothing asked.
  if (answers_.DeviceAttributes) return;
  NoteAnswer(family, body, answers_);
  if (answers_.DeviceAttributes) answersAwaited_ = false;
}

void KeyDecoder::StartPaste() {
  pasting_ = true;
  pasteEnd_.Reset();
  utf8_.Reset();
}

void KeyDecoder::EndPaste() {
  pasting_ = false;
  pasteEnd_.Reset();
  utf8_.Reset();  // a character cut off is dropped
}

void KeyDecoder::PasteByte(unsigned char b) {
  const PasteEnd::Step step = pasteEnd_.Byte(b);
  // Bytes that match the start of kPasteEnd are held back. When the match fails they are taken
  // from kPasteEnd itself, being equal to it: with Released at 3, its first three bytes go in as
  // text.
  for (std::size_t i = 0; i < step.Released; ++i) {
    CharacterByte(static_cast<unsigned char>(kPasteEnd[i]));
  }
  if (step.Text) CharacterByte(b);
  // Last, so that pasting_ still holds while the bytes above are turned into characters.
  if (step.Ended) EndPaste();
}

void KeyDecoder::CharacterByte(unsigned char b) {
  const Utf8Reader::Step step = utf8_.Byte(b);
  // One byte can yield both; the stray byte came earlier, so its key is queued first.
  if (step.Stray) StrayByte(*step.Stray);
  if (step.Character) Character(*step.Character);
}

void KeyDecoder::Character(char32_t c) {
  if (c < 0x80) {
    // In a paste, control characters are no keys; the rest is typed.
    if (pasting_ && (c < 0x20 || c == 0x7F)) return;
    Push(AsciiKeyStroke(static_cast<unsigned char>(c)));
    return;
  }
  // Setting bit 5 folds capitals onto small letters: U+00D3 becomes U+00F3, the form of Alt+S. The
  // character is only counted and is still typed as itself.
  const char32_t lower = c | 0x20;
  if (!pasting_ && lower >= 0xE1 && lower <= 0xFA) ++eightBitAltForms_;
  Push(Cp437KeyStroke(c));
}

void KeyDecoder::StrayByte(unsigned char b) {
  if (meta_ == EightBitMeta::kNone || pasting_) return;
  // 0xF3 without its top bit is 0x73, 's', hence Alt+S.
  Push(AltKeyStroke(static_cast<unsigned char>(b & 0x7F)));
}

void KeyDecoder::Push(std::optional<KeyStroke> key) {
  // No keystroke means that the PC has no such key: nothing is queued or counted.
  if (!key) return;
  InputEvent e;
  e.Kind = InputEvent::Kind::kKey;
  e.Key = *key;
  events_.push_back(e);
  ++keyEvents_;
}

// Leaves keyEvents_ alone, so HasKeyEvent stays false while only mouse reports are queued.
void KeyDecoder::Push(std::optional<MouseReport> report) {
  if (!report) return;
  InputEvent e;
  e.Kind = InputEvent::Kind::kMouse;
  e.Column = report->Column;
  e.Row = report->Row;
  e.Pressed = report->Pressed;
  e.Released = report->Released;
  events_.push_back(e);
}

}  // namespace pc::terminal
