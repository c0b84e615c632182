/*
 * Builds a short notice from the reason a save was refused and holds the user at it until a key
 * decides. The reason is converted from host text to code page 437 before it is wrapped, so that
 * one byte is one screen cell when rows are measured. The finished rows go onto the cleared
 * screen, and a loop on the keyboard yields the yes or no.
 */
#include "setup/save_notice.h"

#include <cstdint>
#include <cwchar>
#include <optional>

#include "pc/code_page.h"
#include "pc/console.h"
#include "screen/direct_video.h"
#include "screen/key_codes.h"
#include "setup/config_file.h"

namespace setup {

namespace {

constexpr int kNoticeWidth = 80;
constexpr int kFirstRow = 2;
constexpr std::uint8_t kCtrlC = 3;

// Host text (the locale's encoding) as the PC screen shows it: what the code page lacks, and
// bytes that are no character, become "?".
std::string HostToCp437(std::string_view text) {
  std::string out;
  std::mbstate_t state{};
  std::size_t at = 0;
  while (at < text.size()) {
    wchar_t wide = 0;
    const std::size_t n = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
    // mbrtowc reports a bad or cut-off sequence as (size_t)-1 or -2, both larger than the bytes
    // left, so one comparison catches them. The state is unusable after an error and is reset;
    // skipping one byte keeps the loop moving.
    if (n == 0 || n > text.size() - at) {
      state = std::mbstate_t{};
      out += '?';
      ++at;
      continue;
    }
    const std::optional<std::uint8_t> c = pc::Cp437OfTyped(static_cast<char32_t>(wide));
    out += c ? static_cast<char>(*c) : '?';
    at += n;
  }
  return out;
}

void AddWrapped(std::string_view sentence, std::vector<std::string>& rows) {
  const std::size_t width = kNoticeWidth;
  std::string row;
  std::size_t at = 0;
  while (at < sentence.size()) {
    std::size_t end = sentence.find(' ', at);
    if (end == std::string_view::npos) end = sentence.size();
    std::string_view word = sentence.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    // The 1 is the space between: a row of 74 takes a word of 5 (74 + 1 + 5 = 80) but not one of
    // 6.
    if (!row.empty() && row.size() + 1 + word.size() <= width) {
      row += ' ';
      row += word;
      continue;
    }
    if (!row.empty()) rows.push_back(row);
    // A word of 200 gives two full rows of 80; the last 40 start a row that later words may join.
    while (word.size() > width) {
      rows.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    row = word;
  }
  if (!row.empty()) rows.push_back(row);
}

}  // namespace

std::vector<std::string> SaveRefusalNotice(std::string_view refusal) {
  std::vector<std::string> rows;
  AddWrapped(std::string(ConfigFileName) + " cannot be saved: " + HostToCp437(refusal) + ".", rows);
  AddWrapped("Edits made now would be lost at the save.", rows);
  AddWrapped("Enter edits it anyway; Esc or Ctrl+C ends the program.", rows);
  return rows;
}

bool EditDespiteSaveRefusal(std::string_view refusal) {
  screen::FillScreen("07", ' ');
  int row = kFirstRow;
  for (const std::string& text : SaveRefusalNotice(refusal)) {
    if (row > pc::kScreenRows) break;
    screen::WriteAt(1, row++, "07", text);
  }
  for (;;) {
    const std::uint8_t key = pc::ReadKey();
    if (key == 0) {
      // A special key's scan code is no answer.
      pc::ReadKey();
      continue;
    }
    if (key == screen::kCharEnter) return true;
    if (key == screen::kCharEsc || key == kCtrlC) return false;
  }
}

}  // namespace setup
