#include "setup/settings_edit.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>

#include "forms/field_editor.h"
#include "host/dos_errors.h"
#include "host/file_failure.h"
#include "host/visible_text.h"
#include "host/working_folder.h"
#include "pc/code_page.h"
#include "screen/error_report.h"
#include "setup/config_folder.h"
#include "setup/config_format.h"
#include "setup/config_pages.h"
#include "setup/settings_report.h"

namespace setup {

namespace {

// A refused value is quoted no further than this: one of 100,000 characters would fill the
// terminal, and its start tells the user which one it was.
constexpr std::size_t kLongestQuoted = 40;

// The text in quotes, cut after kLongestQuoted characters of the locale's encoding (a byte
// that starts none counts as one), with "..." behind the quote for what is left out.
std::string Quoted(std::string_view text) {
  std::mbstate_t state{};
  std::size_t at = 0;
  for (std::size_t characters = 0; at < text.size() && characters < kLongestQuoted; ++characters) {
    const std::size_t n = std::mbrlen(text.data() + at, text.size() - at, &state);
    if (n == 0 || n > text.size() - at) {  // NUL, or no character: a byte of its own
      state = std::mbstate_t{};
      ++at;
    } else {
      at += n;
    }
  }
  const std::string quoted = "'" + host::VisibleText(text.substr(0, at)) + "'";
  return at < text.size() ? quoted + "..." : quoted;
}

// VALUE as code page 437, or the reason it cannot be typed at all.
std::string LocaleToCp437(std::string_view text, std::string& out) {
  std::mbstate_t state{};
  std::size_t at = 0;
  while (at < text.size()) {
    wchar_t wide = 0;
    const std::size_t n = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      return "is not text in this locale's encoding";
    }
    const std::size_t used = n == 0 ? 1 : n;
    // As a character typed on the terminal would be taken: printable characters only.
    const std::optional<std::uint8_t> c = pc::Cp437OfTyped(static_cast<char32_t>(wide));
    if (!c) {
      const std::string_view character = text.substr(at, used);
      if (used == 1 && (static_cast<unsigned char>(character[0]) < 0x20 || character[0] == 0x7F)) {
        return "holds a control character, which no field takes";
      }
      return "holds " + Quoted(character) + ", which the DOS character set lacks";
    }
    out += static_cast<char>(*c);
    at += used;
  }
  return "";
}

std::string DescribeAllowed(std::string_view allowed) {
  if (allowed == kDigits) return "the digits 0-9";
  return "the characters " + Quoted(allowed);
}

// "line 17 (Minimum Horizontal (X) Resolution)"
std::string NameOfLine(int line) {
  return "line " + std::to_string(line) + " (" + pc::Cp437ToLocale(LabelOfLine(line)) + ")";
}

void Say(const std::string& text) {
  std::fprintf(stderr, "moxsetup: %s\n", text.c_str());
}

}  // namespace

FieldValueResult FieldValueFor(int line, std::string_view typed) {
  const Setting& field = SettingOfLine(line);
  FieldValueResult result;
  if (field.Kind == forms::kYesNoField) {
    // The page stores a switch changed on screen as the word; the file keeps the first
    // letter only where the page's lines do (page 4).
    std::string word;
    for (char c : typed) word += forms::UpperLetter(c);
    if (word == "Y" || word == "YES") {
      result.Value = "YES";
    } else if (word == "N" || word == "NO") {
      result.Value = "NO";
    } else {
      result.Error = "is a yes/no switch: Y, N, YES or NO, not " + Quoted(pc::Cp437ToLocale(typed));
    }
    return result;
  }
  if (typed.size() > field.Width) {
    result.Error = "takes at most " + std::to_string(field.Width) +
                   (field.Width == 1 ? " character, not " : " characters, not ") +
                   std::to_string(typed.size()) + ": " + Quoted(pc::Cp437ToLocale(typed));
    return result;
  }
  std::string stored;
  for (char c : typed) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {  // Ctrl-Z among them
      result.Error = "takes no control characters";
      return result;
    }
    if (!forms::FieldTakes(field.AllowedChars, c)) {
      result.Error = "takes only " + DescribeAllowed(field.AllowedChars) + ", not " +
                     Quoted(pc::Cp437ToLocale(typed));
      return result;
    }
    stored += field.UpperCase ? forms::UpperLetter(c) : c;
  }
  result.Value = stored;
  // What the page does to the value whenever it is left.
  if (field.StripsTrailingBackslash) StripTrailingBackslash(result.Value);
  return result;
}

SettingEditResult ReadSettingEdit(std::string_view argument) {
  SettingEditResult result;
  const std::size_t equals = argument.find('=');
  const std::string_view number = argument.substr(0, equals);
  const bool digits = !number.empty() && number.size() <= 3 &&
                      number.find_first_not_of("0123456789") == std::string_view::npos;
  if (equals == std::string_view::npos || !digits) {
    result.Error = "--set " + Quoted(argument) + ": expected LINE=VALUE, LINE a number from 1 to " +
                   std::to_string(kConfigLines);
    return result;
  }
  const int line = std::stoi(std::string(number));
  if (line < 1 || line > kConfigLines) {
    result.Error = "--set " + Quoted(argument) + ": there is no line " + std::to_string(line) +
                   "; MOXEL.CFG has the lines 1 to " + std::to_string(kConfigLines);
    return result;
  }
  std::string typed;
  std::string why = LocaleToCp437(argument.substr(equals + 1), typed);
  if (why.empty()) {
    FieldValueResult value = FieldValueFor(line, typed);
    if (value.Error.empty()) {
      result.Edit = {line, value.Value};
      return result;
    }
    why = std::move(value.Error);
  } else {
    why = "the value " + why;
  }
  result.Error = "--set " + NameOfLine(line) + ": " + why;
  return result;
}

void ApplySettingEdits(const std::vector<SettingEdit>& edits, ConfigPageTable& pages) {
  for (const SettingEdit& edit : edits) SlotValue(pages, SlotOnLine(edit.Line)) = edit.Value;
}

namespace {

// Every argument read before anything is touched: false (with the line said) on the first
// that is refused.
bool ReadEveryEdit(const std::vector<std::string>& arguments, std::vector<SettingEdit>& edits) {
  for (const std::string& argument : arguments) {
    SettingEditResult read = ReadSettingEdit(argument);
    if (!read.Error.empty()) {
      Say(read.Error + "; nothing changed");
      return false;
    }
    edits.push_back(read.Edit);
  }
  return true;
}

// The stored values, or the built-in defaults when there is no file; false (with the line
// said) when a file is there that cannot be read, as it would be replaced by the defaults.
bool ReadStoredValues(ConfigPageTable& pages, bool& usedDefaults) {
  host::ForgetFileFailure();
  if (const int code = ReadConfigFile(pages, usedDefaults); code != host::kDosOk) {
    const host::FileFailure& failure = host::LastFileFailure();
    Say(failure.DosCode == code ? host::DescribeFileFailure(failure)
                                : "could not read " + std::string(ConfigFileName) + ": " +
                                      std::string(screen::RunTimeErrorMessage(code)));
    return false;
  }
  if (usedDefaults && host::LastFileFailure().HostError != ENOENT) {
    Say(host::DescribeFileFailure(host::LastFileFailure()) + "; nothing changed");
    return false;
  }
  return true;
}

// The path check's report on standard output, as --check gives it: true when it found no
// problem.
bool PathCheckPasses(const ConfigPageTable& pages) {
  if (const std::string note = DrivesWithoutFolderNote(pages); !note.empty()) Say(note);
  const PathCheckReport report = CheckReport(pages);
  std::fwrite(report.Text.data(), 1, report.Text.size(), stdout);
  if (std::fflush(stdout) != 0) {
    Say(std::string("could not write the report: ") + std::strerror(errno));
    return false;
  }
  if (report.Problems != 0) {
    Say("the path check found problems; " + std::string(ConfigFileName) + " not saved");
    return false;
  }
  return true;
}

// The safe save of the new image: false (with the line said) when the old file stays.
bool SaveImage(const ConfigFileImage& image) {
  if (WriteConfigImage(image) != host::kDosOk) {
    Say(host::DescribeFileFailure(host::LastFileFailure()) + "; " + std::string(ConfigFileName) +
        " is as it was");
    return false;
  }
  return true;
}

}  // namespace

int EditStoredSettings(const std::vector<std::string>& arguments, bool checkFirst) {
  std::vector<SettingEdit> edits;
  if (!ReadEveryEdit(arguments, edits)) return 2;

  host::FolderLock folder, fileFolder, file;
  if (!ClaimConfigFolder(folder, fileFolder, file)) return 1;

  ConfigPageTable pages;
  bool usedDefaults = false;
  if (!ReadStoredValues(pages, usedDefaults)) return 1;
  const ConfigFileImage before = FormatConfig(pages);
  ApplySettingEdits(edits, pages);
  const ConfigFileImage after = FormatConfig(pages);

  if (checkFirst && !PathCheckPasses(pages)) return 1;
  // A configuration-management run that finds everything in place touches nothing.
  if (!usedDefaults && before.View() == after.View()) return 0;
  if (!SaveImage(after)) return 1;
  if (usedDefaults) {
    Say("no " + std::string(ConfigFileName) + " in " + host::VisibleText(host::WorkingFolder()) +
        " before: the other settings are the built-in defaults");
  }
  return 0;
}

}  // namespace setup
