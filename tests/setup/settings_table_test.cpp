#include "setup/settings_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// roff's own forms of the two characters of the settings that it does not take as they are.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Counted(int count, const std::string& one) {
  return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

// The manual's entry for a row: its report label, its page, what the field takes, how the
// file keeps it and what the page does to it, and its default.
std::string EntryOf(const setup::Setting& setting) {
  std::string label =
      std::string(setting.ReportLabel.empty() ? setting.Label : setting.ReportLabel);
  while (!label.empty() && label.back() == '.') label.pop_back();
  std::string entry = Roff(label) + ", page " + std::to_string(setting.Page) + ": ";
  if (setting.Kind == forms::kYesNoField) {
    entry += setting.Stored == setup::StoredForm::kFirstLetter
                 ? "a switch, YES or NO, stored as its first letter"
                 : "a switch, YES or NO, stored as the word";
  } else if (setting.AllowedChars == setup::kDigits) {
    entry += Counted(setting.Width, "digit");
  } else {
    entry +=
        Counted(setting.Width, "character") + (setting.UpperCase ? ", in capitals" : ", as typed");
  }
  if (setting.StripsTrailingBackslash)
    entry += "; one trailing backslash removed when the page is left";
  entry += setting.Default.empty() ? "; empty by default" : "; default " + Roff(setting.Default);
  return entry;
}

// The entries of the built manual page's SETTINGS section: the ".B LINE" after each ".TP",
// and the line that follows it.
struct ManualEntry {
  std::string Line;
  std::string Text;
};
std::vector<ManualEntry> ManualSettings() {
  std::ifstream page(MOX_MANUAL_PAGE);
  std::vector<ManualEntry> entries;
  std::string line;
  bool inSection = false;
  bool afterTp = false;
  while (std::getline(page, line)) {
    if (line.rfind(".SH ", 0) == 0) inSection = line == ".SH SETTINGS";
    if (inSection && afterTp && line.rfind(".B ", 0) == 0) {
      ManualEntry entry{line.substr(3), ""};
      std::getline(page, entry.Text);
      entries.push_back(entry);
    }
    afterTp = line.rfind(".TP", 0) == 0;
  }
  return entries;
}

// The manual lists every line of the table, in order, as the table has it: a row added,
// moved or changed without its entry fails here.
TEST(SettingsTable, TheManualListsEveryLineAsTheTableHasIt) {
  const std::vector<ManualEntry> entries = ManualSettings();
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(setup::kConfigLines)) << MOX_MANUAL_PAGE;
  for (int line = 1; line <= setup::kConfigLines; ++line) {
    const ManualEntry& entry = entries[static_cast<std::size_t>(line - 1)];
    EXPECT_EQ(entry.Line, std::to_string(line));
    EXPECT_EQ(entry.Text, EntryOf(setup::SettingOfLine(line))) << "line " << line;
  }
}

// Where the manual's prose counts the file's lines or the pages, it counts them as the
// table does: a field or a page added without the text that speaks of them fails here.
TEST(SettingsTable, TheManualCountsTheLinesAndPagesAsTheTableDoes) {
  std::ifstream page(MOX_MANUAL_PAGE);
  std::stringstream whole;
  whole << page.rdbuf();
  const std::string text = whole.str();
  const std::regex lineCounts(R"(\b([0-9]+)(th\b| stored settings| lines)|\b1 to ([0-9]+))");
  int counted = 0;
  for (auto m = std::sregex_iterator(text.begin(), text.end(), lineCounts);
       m != std::sregex_iterator(); ++m) {
    const std::string number = (*m)[1].matched ? (*m)[1].str() : (*m)[3].str();
    EXPECT_EQ(number, std::to_string(setup::kConfigLines)) << "the manual says: " << m->str();
    ++counted;
  }
  EXPECT_GT(counted, 0) << "the manual no longer counts the lines";
  const char* const kWords[] = {"", "one", "two", "three", "four", "five", "six", "seven", "eight"};
  ASSERT_LT(setup::kPageCount, static_cast<int>(std::size(kWords)));
  const std::regex pageCounts(R"(\b(one|two|three|four|five|six|seven|eight) pages\b)");
  for (auto m = std::sregex_iterator(text.begin(), text.end(), pageCounts);
       m != std::sregex_iterator(); ++m) {
    EXPECT_EQ((*m)[1].str(), kWords[setup::kPageCount]) << "the manual says: " << m->str();
  }
}

// Entries of each kind as a reader sees them, spelled out: the text, digit and switch
// fields, a value whose backslash goes, the day that carries the date's label, an empty
// default.
TEST(SettingsTable, EntriesOfEachKind) {
  // clang-format off
  const struct { setup::ConfigSlot Slot; const char* Text; } kCases[] = {
      {setup::kComPort,            "COM Port of your modem, page 1: 1 digit; default 1"},
      {setup::kWorkPath,           "Work Drive\\ePath, page 1: 30 characters, in capitals; one trailing backslash removed when the page is left; default C:\\eWORK"},
      {setup::kZipParameters,      "Parameters for Zipping, page 2: 30 characters, as typed; default \\-m \\-q \\-r \\-p"},
      {setup::kGifResolutionCheck, "Use GIF Resolution checking?, page 3: a switch, YES or NO, stored as the word; default Y"},
      {setup::kAgeDay,             "Age Constraint (MM/DD/YY), page 4: 2 digits; default 01"},
      {setup::kFossilDriver,       "Use Fossil Driver Support? (FOSSIL DRIVER REQUIRED), page 4: a switch, YES or NO, stored as its first letter; default N"},
      {setup::kAnsiFile,           "Name of ANSI File to Use, page 5: 30 characters, in capitals; empty by default"},
  };
  // clang-format on
  const std::vector<ManualEntry> entries = ManualSettings();
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(setup::kConfigLines));
  for (const auto& c : kCases) {
    EXPECT_EQ(entries[static_cast<std::size_t>(c.Slot - 1)].Text, c.Text) << "line " << c.Slot;
  }
}

}  // namespace
