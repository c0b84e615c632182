/*
 * Matches a finished sequence's body against the forms of its family and records what it says in
 * the caller's TerminalAnswers. NoteAnswer tries the table's rows in order and stops at the first
 * that claims the body. A form may claim a body and still record nothing, as when its numbers do
 * not parse.
 */
#include "pc/terminal_core/terminal_answers.h"

#include <optional>

#include "pc/terminal_core/palette_answer.h"
#include "pc/terminal_core/sequence_numbers.h"

namespace pc::terminal {

namespace {

// Bounds what the terminal's input can make the list hold; later states are claimed but dropped.
constexpr std::size_t kMostModeStates = 16;

// Each form reads a body of its family: true when the body is of its form.
bool DeviceAttributes(std::string_view body, TerminalAnswers& answers) {
  if (body.back() != 'c') return false;
  answers.DeviceAttributes = true;
  return true;
}

bool KeyboardFlags(std::string_view body, TerminalAnswers& answers) {
  if (body.back() != 'u') return false;
  // Only parsing counts, not the flags' value: a bare "u" reads as one 0 and passes.
  if (SequenceNumbers(body.substr(0, body.size() - 1))) answers.KeyboardProtocol = true;
  return true;
}

bool ModeState(std::string_view body, TerminalAnswers& answers) {
  if (body.size() < 2 || body.substr(body.size() - 2) != "$y") return false;
  // "25;1$y" loses its last two bytes and gives mode 25, state 1.
  const std::optional<std::vector<int>> p = SequenceNumbers(body.substr(0, body.size() - 2));
  if (p && p->size() == 2 && answers.ModeStates.size() < kMostModeStates) {
    answers.ModeStates.emplace_back((*p)[0], (*p)[1]);
  }
  return true;
}

// The form itself is palette_answer.h's, beside its question.
bool Palette(std::string_view body, TerminalAnswers& answers) {
  if (!AnswersPaletteQuery(body)) return false;
  answers.Palette = true;
  return true;
}

struct AnswerForm {
  AnswerFamily Family;
  bool (*Note)(std::string_view body, TerminalAnswers& answers);
};

constexpr AnswerForm kAnswerForms[] = {
    {AnswerFamily::kPrivateCsi, DeviceAttributes},
    {AnswerFamily::kPrivateCsi, KeyboardFlags},
    {AnswerFamily::kPrivateCsi, ModeState},
    {AnswerFamily::kSystemCommand, Palette},
};

}  // namespace

int TerminalAnswers::ModeState(int mode) const {
  // Of two answers for one mode, the earlier stands.
  for (const auto& [m, state] : ModeStates) {
    if (m == mode) return state;
  }
  return -1;
}

bool NoteAnswer(AnswerFamily family, std::string_view body, TerminalAnswers& answers) {
  // The forms call body.back(), which is undefined on an empty view.
  if (body.empty()) return false;
  for (const AnswerForm& form : kAnswerForms) {
    if (form.Family == family && form.Note(body, answers)) return true;
  }
  return false;
}

}  // namespace pc::terminal
