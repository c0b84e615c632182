/*
 * Turns the stored settings into text for the command line and yields the exit status. Both entry
 * points fill the pages from the file or the defaults, then build the whole report as a string and
 * write it to standard output in one go, while notes and errors go to standard error. The path
 * check's lines are gathered by an output object that appends to a string. Page values and labels
 * are converted from code page 437 to the locale as they are added.
 */
#include "setup/settings_report.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "host/dos_errors.h"
#include "host/dos_paths.h"
#include "host/file_failure.h"
#include "host/visible_text.h"
#include "host/working_folder.h"
#include "pc/code_page.h"
#include "screen/error_report.h"
#include "setup/config_pages.h"
#include "setup/path_check.h"

namespace setup {

namespace {

constexpr std::string_view kProgram = "moxsetup";

// Plain lines, each text as the locale shows it; no waits, as nobody watches them appear.
class PlainOutput final : public PathCheckOutput {
 public:
  void Warn(std::string_view line) override { AddLine(line); }
  // No line end here: FinishSearch completes the same line, so the two calls must come in pairs.
  void StartSearch(std::string_view start) override { Text += pc::Cp437ToLocale(start); }
  void FinishSearch(std::string_view rest) override { AddLine(rest); }
  void Pause() override {}

  std::string Text;

 private:
  void AddLine(std::string_view part) {
    Text += pc::Cp437ToLocale(part);
    Text += '\n';
  }
};

void Note(const std::string& text) {
  // A string_view need not end in NUL, so its length is passed as the precision, which printf
  // wants as an int.
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kProgram.size()), kProgram.data(),
               text.c_str());
}

// MOXEL.CFG of the current folder into pages; false, with the error told, when it cannot be
// read to its end. A file that cannot be opened gives the defaults, as in the editor, and a
// note that says so and why.
bool ReadStoredSettings(ConfigPageTable& pages, std::string_view whatDefaultsDo) {
  // Cleared first, so that the failure looked at below comes from this read and not from an
  // earlier one.
  host::ForgetFileFailure();
  bool usedDefaults = false;
  const int code = ReadConfigFile(pages, usedDefaults);
  const host::FileFailure& failure = host::LastFileFailure();
  if (code != host::kDosOk) {
    // The recorded failure is told only when it carries the same code; otherwise it may concern
    // something else, and the code's general message is given.
    if (failure.DosCode == code) {
      Note(host::DescribeFileFailure(failure));
    } else {
      Note("could not read " + std::string(ConfigFileName) + ": " +
           std::string(screen::RunTimeErrorMessage(code)));
    }
    return false;
  }
  if (usedDefaults) {
    std::string why = failure.HostError == ENOENT ? "no " + std::string(ConfigFileName) + " in " +
                                                        host::VisibleText(host::WorkingFolder())
                                                  : host::DescribeFileFailure(failure);
    Note(why + "; " + std::string(whatDefaultsDo));
  }
  return true;
}

int Written(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Output is buffered, so a full disk may show only at the flush; ferror catches a write that had
  // already failed.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Note(std::string("could not write the report: ") + std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

std::string DrivesWithoutFolderNote(const ConfigPageTable& pages) {
  std::string letters;
  for (ConfigSlot slot : kCheckedPaths) {
    const std::string_view value = SlotValue(pages, slot).View();
    // A value without a colon in second place, such as SCAN.EXE or an empty one, names no drive
    // and is passed over.
    if (value.size() < 2 || value[1] != ':') continue;
    char letter = value[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z' || letters.find(letter) != std::string::npos) continue;
    if (host::DriveFolder(letter).empty()) letters += letter;
  }
  if (letters.empty()) return {};
  // The letters were gathered in slot order; after sorting, D and C read "C and D" and the example
  // variable names C.
  std::sort(letters.begin(), letters.end());
  const std::string first = std::string(1, letters[0]);
  if (letters.size() == 1) {
    return "drive " + first + " has no folder: give it one with MOXSETUP_DRIVE_" + first +
           "=FOLDER or with --dosbox-conf FILE";
  }
  std::string list;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    // With C, D and E, the comma goes before D (2 of 3) and "and" before E (3 of 3).
    if (i > 0) list += i + 1 == letters.size() ? " and " : ", ";
    list += letters[i];
  }
  return "drives " + list + " have no folder: give each one with MOXSETUP_DRIVE_" + first +
         "=FOLDER and so on, or with --dosbox-conf FILE";
}

std::string LabelOfLine(int line) {
  const Setting& setting = SettingOfLine(line);
  if (!setting.ReportLabel.empty()) return std::string(setting.ReportLabel);
  // Only the dots at the end go, so a question mark before the leader stays.
  std::string_view label = setting.Label;
  while (!label.empty() && label.back() == '.') label.remove_suffix(1);
  return std::string(label);
}

std::string SettingsListing(const ConfigPageTable& pages) {
  std::string text;
  for (int line = 1; line <= kConfigLines; ++line) {
    text += std::to_string(line);
    text += ' ';
    text += pc::Cp437ToLocale(LabelOfLine(line));
    text += '\t';
    text += pc::Cp437ToLocale(SlotValue(pages, SlotOnLine(line)).View());
    text += '\n';
  }
  return text;
}

PathCheckReport CheckReport(const ConfigPageTable& pages) {
  PlainOutput output;
  PathCheckReport report;
  report.Problems = RunPathChecks(pages, BadFilesFolder::kReportOnly, output);
  report.Text = std::move(output.Text);
  // The save itself would be refused: as much a problem as a program not found.
  if (const std::string refusal = ConfigSaveRefusal(); !refusal.empty()) {
    // The refusal is host text already and is added without conversion. It is counted before the
    // total is written: two programs not found and a refusal give "3 problems found."
    report.Text += std::string(ConfigFileName) + " cannot be saved: " + refusal + "\n";
    ++report.Problems;
  }
  if (report.Problems == 0) {
    report.Text += "No problems found.\n";
  } else {
    report.Text += std::to_string(report.Problems) +
                   (report.Problems == 1 ? " problem found.\n" : " problems found.\n");
  }
  return report;
}

int PrintStoredSettings() {
  ConfigPageTable pages;
  if (!ReadStoredSettings(pages, "these are the built-in defaults")) return 1;
  return Written(SettingsListing(pages));
}

int CheckStoredSettings() {
  ConfigPageTable pages;
  if (!ReadStoredSettings(pages, "checking the built-in defaults")) return 1;
  if (const std::string note = DrivesWithoutFolderNote(pages); !note.empty()) Note(note);
  const PathCheckReport report = CheckReport(pages);
  // The report is written whether or not it holds problems; a failed output and found problems
  // both end in 1.
  if (Written(report.Text) != 0) return 1;
  return report.Problems == 0 ? 0 : 1;
}

}  // namespace setup
