// The 36 settings of MOXEL.CFG in one table. A row is one value: its line of the file, its
// page and place on the page, its label, width and rules of typing, its default, how the file
// keeps it, what the page does to it when left, and the label that --print and --set show.
// The slots, the page count, the pages' layouts, the defaults, the reader and writer of the
// file and the rules of --set all come from these rows, so a new setting is a new row (and
// its enumerator, which names its line).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "forms/form_definition.h"

namespace setup {

// One page's values: element k is field k of the page (1-25; element 0 is unused).
using PageValues = forms::PageValues;

// Named after the field's label on its page; the value is the file line, in the order of the
// rows of kSettings (so line 9 is the first field of page 2).
enum ConfigSlot : int {
  // Page 1, general
  kComPort = 1,
  kWorkPath,
  kBannerFile,
  kCommentFile,
  kVirusScanner,
  kVirusScannerParameters,
  kBadFilesPath,
  kDoorSysPath,
  // Page 2, archivers
  kPkzip,
  kPkunzip,
  kZipParameters,
  kArj,
  kArjParameters,
  kLha,
  kLzhParameters,
  // Page 3, GIF tests
  kGifResolutionCheck,
  kMinimumXResolution,
  kMinimumYResolution,
  kMinimumGifColours,
  kAllowGifLited,
  // Page 4, age and miscellaneous; the age constraint is a date in three fields
  kAgeMonth,
  kAgeDay,
  kAgeYear,
  kTestAgainstAge,
  kRebootOnVirus,
  kLatestDateInArchive,
  kFossilDriver,
  kUploaderInFileId,
  kInternalFileId,
  kFileIdLines,
  // Page 5, extended features
  kFileScanner2,
  kFileScanner2Parameters,
  kFileScanner3,
  kFileScanner3Parameters,
  kPersonalAnsi,
  kAnsiFile,
};

// How the file keeps a value. The page stores a switch changed on screen as the word YES or
// NO; the old program wrote the switches of page 4 as their first letter only, and the
// archive processor reads them so.
enum class StoredForm : std::uint8_t { kWhole, kFirstLetter };

// One setting. What a row leaves out is what most of the pages' fields have: a text field
// whose label starts in column 7, any character allowed, an underscore in each empty cell
// between blank bracket cells, typed letters upper-cased, kept whole in the file, untouched
// when its page is left, and shown by the reports under its page's label without the dot
// leader.
struct Setting {
  ConfigSlot Slot = kComPort;  // its line of the file
  int Page = 1;
  std::string_view Label = {};
  std::uint16_t Kind = forms::kTextField;
  std::uint16_t Column = 7;  // of the label; the value cells follow it
  std::uint16_t Row = 0;
  std::uint16_t Width = 0;  // a yes/no field is added with width 1 and drawn in six cells
  std::string_view AllowedChars = {};  // empty: any character
  std::string_view FillChars = "_  ";  // fill character, left bracket, right bracket
  bool UpperCase = true;
  std::string_view Default = {};  // the built-in value, used when there is no file
  StoredForm Stored = StoredForm::kWhole;
  // One trailing backslash goes whenever its page is left, whatever key left it.
  bool StripsTrailingBackslash = false;
  // The label of --print and --set when the page's own says nothing (the "/" of a date).
  std::string_view ReportLabel = {};
};

// The rows' common values.
inline constexpr std::string_view kDigits = "0123456789";
// The narrow digit fields of pages 3 and 4: no bracket characters given, so the brackets
// show as blank cells all the same.
inline constexpr std::string_view kFillShort = "_";
inline constexpr std::uint16_t kPathWidth = 30;
inline constexpr std::uint16_t kYesNoWidth = 1;

// The titles of pages 1 to 5 (entry 0 is unused); the page count comes from here.
inline constexpr std::string_view kPageTitles[] = {
    "",
    "General Configuration",
    "Archive Configuration",
    "GIF Test Configuration",
    "Other/Misc Configuration",
    "Extended Features",
};

// clang-format off
// Row 11 of page 2 stays empty, and its archivers' parameters keep the case typed. Fields 1
// to 3 of page 4 share row 11 and make up one date: month / day / year.
inline constexpr Setting kSettings[] = {
    {.Slot = kComPort, .Page = 1, .Label = "COM Port of your modem..........................................", .Row = 11, .Width = 1, .AllowedChars = kDigits, .UpperCase = false, .Default = "1"},
    {.Slot = kWorkPath, .Page = 1, .Label = "Work Drive\\Path....................", .Row = 12, .Width = kPathWidth, .Default = "C:\\WORK", .StripsTrailingBackslash = true},
    {.Slot = kBannerFile, .Page = 1, .Label = "Complete Path to Banner File.......", .Row = 13, .Width = kPathWidth, .Default = "C:\\BBS\\BANNER.TXT"},
    {.Slot = kCommentFile, .Page = 1, .Label = "Complete Path to Comment File......", .Row = 14, .Width = kPathWidth, .Default = "C:\\BBS\\COMMENT.TXT"},
    {.Slot = kVirusScanner, .Page = 1, .Label = "Complete Path to Virus Scanner.....", .Row = 15, .Width = kPathWidth, .Default = "C:\\BBS\\SCAN.EXE"},
    {.Slot = kVirusScannerParameters, .Page = 1, .Label = "Parameter String for Virus Scanner.", .Row = 16, .Width = kPathWidth, .Default = "/A /NOMEM /NOEXPIRE /SUB", .StripsTrailingBackslash = true},
    // The BAD-files path keeps a trailing backslash typed, as in the old program.
    {.Slot = kBadFilesPath, .Page = 1, .Label = "Path to send BAD files.............", .Row = 17, .Width = kPathWidth, .Default = "C:\\BBS\\BAD"},
    {.Slot = kDoorSysPath, .Page = 1, .Label = "Path to DOOR.SYS (optional)........", .Row = 18, .Width = kPathWidth, .Default = "C:\\BBS\\DOOR.SYS"},

    {.Slot = kPkzip, .Page = 2, .Label = "Complete Path to PKZIP.EXE.........", .Row = 12, .Width = kPathWidth, .Default = "C:\\BBS\\PKZIP.EXE"},
    {.Slot = kPkunzip, .Page = 2, .Label = "Complete Path to PKUNZIP.EXE.......", .Row = 13, .Width = kPathWidth, .Default = "C:\\BBS\\PKUNZIP.EXE"},
    {.Slot = kZipParameters, .Page = 2, .Label = "Parameters for Zipping.............", .Row = 14, .Width = kPathWidth, .UpperCase = false, .Default = "-m -q -r -p"},
    {.Slot = kArj, .Page = 2, .Label = "Complete Path to ARJ.EXE...........", .Row = 15, .Width = kPathWidth, .Default = "C:\\BBS\\ARJ.EXE"},
    {.Slot = kArjParameters, .Page = 2, .Label = "Parameters for ARJ'ing.............", .Row = 16, .Width = kPathWidth, .UpperCase = false, .Default = "m -r"},
    {.Slot = kLha, .Page = 2, .Label = "Complete Path to LHA or LHARC......", .Row = 17, .Width = kPathWidth, .Default = "C:\\BBS\\LHA.EXE"},
    {.Slot = kLzhParameters, .Page = 2, .Label = "Parameters for LZH'ing.............", .Row = 18, .Width = kPathWidth, .UpperCase = false, .Default = "m -r"},

    {.Slot = kGifResolutionCheck, .Page = 3, .Label = "Use GIF Resolution checking?...............................", .Kind = forms::kYesNoField, .Row = 11, .Width = kYesNoWidth, .Default = "Y"},
    {.Slot = kMinimumXResolution, .Page = 3, .Label = "Minimum Horizontal (X) Resolution..........................", .Row = 12, .Width = 4, .AllowedChars = kDigits, .FillChars = kFillShort, .Default = "640"},
    {.Slot = kMinimumYResolution, .Page = 3, .Label = "Minimum Vertical (Y) Resolution............................", .Row = 13, .Width = 4, .AllowedChars = kDigits, .FillChars = kFillShort, .Default = "480"},
    {.Slot = kMinimumGifColours, .Page = 3, .Label = "Minimum Number of Colors in GIF............................", .Row = 14, .Width = 3, .AllowedChars = kDigits, .FillChars = kFillShort, .Default = "256"},
    {.Slot = kAllowGifLited, .Page = 3, .Label = "Allow GIF'lited Compressed GIFs?...........................", .Kind = forms::kYesNoField, .Row = 15, .Width = kYesNoWidth, .Default = "Y"},

    {.Slot = kAgeMonth, .Page = 4, .Label = "Age Constraint (MM/DD/YY)..........................", .Row = 11, .Width = 2, .AllowedChars = kDigits, .FillChars = kFillShort, .Default = "01"},
    {.Slot = kAgeDay, .Page = 4, .Label = "/", .Column = 62, .Row = 11, .Width = 2, .AllowedChars = kDigits, .FillChars = kFillShort, .Default = "01", .ReportLabel = "Age Constraint (MM/DD/YY)"},
    {.Slot = kAgeYear, .Page = 4, .Label = "/", .Column = 67, .Row = 11, .Width = 4, .AllowedChars = kDigits, .FillChars = kFillShort, .Default = "1993", .ReportLabel = "Age Constraint (MM/DD/YY)"},
    {.Slot = kTestAgainstAge, .Page = 4, .Label = "Test Files against Age Constraint?.........................", .Kind = forms::kYesNoField, .Row = 12, .Width = kYesNoWidth, .Default = "Y", .Stored = StoredForm::kFirstLetter},
    {.Slot = kRebootOnVirus, .Page = 4, .Label = "Reboot Computer if Virus Found?............................", .Kind = forms::kYesNoField, .Row = 13, .Width = kYesNoWidth, .Default = "Y", .Stored = StoredForm::kFirstLetter},
    {.Slot = kLatestDateInArchive, .Page = 4, .Label = "Make compressed file date, latest date in archive?.........", .Kind = forms::kYesNoField, .Row = 14, .Width = kYesNoWidth, .Default = "Y", .Stored = StoredForm::kFirstLetter},
    {.Slot = kFossilDriver, .Page = 4, .Label = "Use Fossil Driver Support? (FOSSIL DRIVER REQUIRED)........", .Kind = forms::kYesNoField, .Row = 15, .Width = kYesNoWidth, .Default = "N", .Stored = StoredForm::kFirstLetter},
    {.Slot = kUploaderInFileId, .Page = 4, .Label = "Add Uploader's name to FILE_ID.DIZ? (If using DOOR.SYS)....", .Kind = forms::kYesNoField, .Row = 16, .Width = kYesNoWidth, .Default = "Y", .Stored = StoredForm::kFirstLetter},
    {.Slot = kInternalFileId, .Page = 4, .Label = "Use Internal FILE_ID.DIZ Modification/Creation?............", .Kind = forms::kYesNoField, .Row = 17, .Width = kYesNoWidth, .Default = "Y", .Stored = StoredForm::kFirstLetter},
    // The brackets of this digit field are the usual "_  ", unlike the other digit fields.
    {.Slot = kFileIdLines, .Page = 4, .Label = "Number of lines to create in FILE_ID.DIZ (10 max)..........", .Row = 18, .Width = 2, .AllowedChars = kDigits, .Default = "10"},

    {.Slot = kFileScanner2, .Page = 5, .Label = "Complete Path to File Scanner #2...", .Row = 11, .Width = kPathWidth},
    {.Slot = kFileScanner2Parameters, .Page = 5, .Label = "Parameter String for File Scanner..", .Row = 12, .Width = kPathWidth},
    {.Slot = kFileScanner3, .Page = 5, .Label = "Complete Path to File Scanner #3...", .Row = 13, .Width = kPathWidth},
    {.Slot = kFileScanner3Parameters, .Page = 5, .Label = "Parameter String for File Scanner..", .Row = 14, .Width = kPathWidth},
    {.Slot = kPersonalAnsi, .Page = 5, .Label = "Use 'Personal' ANSI?...............", .Kind = forms::kYesNoField, .Row = 15, .Width = kYesNoWidth, .Default = "N"},
    {.Slot = kAnsiFile, .Page = 5, .Label = "Name of ANSI File to Use...........", .Row = 16, .Width = kPathWidth},
};
// clang-format on

inline constexpr int kConfigLines = static_cast<int>(std::size(kSettings));
inline constexpr int kPageCount = static_cast<int>(std::size(kPageTitles)) - 1;

// The row of line 1-36.
constexpr const Setting& SettingOfLine(int line) {
  return kSettings[static_cast<std::size_t>(line - 1)];
}

// Fields (= values stored) of pages 1 to 5; entry 0 is unused.
inline constexpr std::array<int, kPageCount + 1> kPageFieldCount = [] {
  std::array<int, kPageCount + 1> counts{};
  for (const Setting& setting : kSettings) ++counts[static_cast<std::size_t>(setting.Page)];
  return counts;
}();

// The rows are the lines in order, and the pages hold them in order: each page's rows
// follow the last page's, so that field k of a page is the k-th row of that page, and every
// page has a field and no more than a form holds.
constexpr bool RowsAreInFileAndPageOrder() {
  int page = 1;
  for (int line = 1; line <= kConfigLines; ++line) {
    const Setting& setting = SettingOfLine(line);
    if (setting.Slot != line) return false;
    if (setting.Page != page && setting.Page != page + 1) return false;
    page = setting.Page;
  }
  if (page != kPageCount) return false;
  for (int p = 1; p <= kPageCount; ++p) {
    const int count = kPageFieldCount[static_cast<std::size_t>(p)];
    if (count < 1 || count > forms::kMaxFields) return false;
  }
  return true;
}
static_assert(RowsAreInFileAndPageOrder());
static_assert(kAnsiFile == kConfigLines);

// The five pages' values in page order, element p for page p (element 0 is unused).
using ConfigPageTable = std::array<PageValues, kPageCount + 1>;

// The slot stored on line 1-36 of the file.
constexpr ConfigSlot SlotOnLine(int line) {
  return SettingOfLine(line).Slot;
}

// Where line 1-36 of the file lives in the pages.
struct ConfigLinePlace {
  int Page;
  int Field;
};
constexpr ConfigLinePlace PlaceOfLine(int line) {
  int page = 1;
  while (page < kPageCount && line > kPageFieldCount[static_cast<std::size_t>(page)]) {
    line -= kPageFieldCount[static_cast<std::size_t>(page)];
    ++page;
  }
  return {page, line};
}

inline forms::Value& SlotValue(ConfigPageTable& pages, ConfigSlot slot) {
  const ConfigLinePlace place = PlaceOfLine(slot);
  return pages[static_cast<std::size_t>(place.Page)][static_cast<std::size_t>(place.Field)];
}
inline const forms::Value& SlotValue(const ConfigPageTable& pages, ConfigSlot slot) {
  const ConfigLinePlace place = PlaceOfLine(slot);
  return pages[static_cast<std::size_t>(place.Page)][static_cast<std::size_t>(place.Field)];
}

// The rows of page 1-5, field 1 first.
constexpr std::span<const Setting> SettingsOfPage(int page) {
  std::size_t first = 0;
  for (int p = 1; p < page; ++p)
    first += static_cast<std::size_t>(kPageFieldCount[static_cast<std::size_t>(p)]);
  return std::span<const Setting>(kSettings).subspan(
      first, static_cast<std::size_t>(kPageFieldCount[static_cast<std::size_t>(page)]));
}

}  // namespace setup
