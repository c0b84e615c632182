// The 36 configuration values by name. Each slot is one field of one page in memory and one
// line of MOXEL.CFG; the enumerator's value is that line, and the pages hold the lines in
// order, so line 9 is the first field of page 2. This is the one place that knows which page
// and field a value lives in: everything else names the slot.
#pragma once

#include <array>

#include "forms/form_definition.h"

namespace setup {

// One page's values: element k is field k of the page (1-25; element 0 is unused).
using PageValues = forms::PageValues;

inline constexpr int kPageCount = 5;
inline constexpr int kConfigLines = 36;

// Fields (= values stored) of pages 1 to 5; entry 0 is unused.
inline constexpr std::array<int, kPageCount + 1> kPageFieldCount = {0, 8, 7, 5, 10, 6};

// The five pages' values in page order, element p for page p (element 0 is unused).
using ConfigPageTable = std::array<PageValues, kPageCount + 1>;

// Named after the field's label on its page; the value is the file line.
enum ConfigSlot : int {
  // Page 1, general
  kComPort = 1,
  kWorkPath = 2,
  kBannerFile = 3,
  kCommentFile = 4,
  kVirusScanner = 5,
  kVirusScannerParameters = 6,
  kBadFilesPath = 7,
  kDoorSysPath = 8,
  // Page 2, archivers
  kPkzip = 9,
  kPkunzip = 10,
  kZipParameters = 11,
  kArj = 12,
  kArjParameters = 13,
  kLha = 14,
  kLzhParameters = 15,
  // Page 3, GIF tests
  kGifResolutionCheck = 16,
  kMinimumXResolution = 17,
  kMinimumYResolution = 18,
  kMinimumGifColours = 19,
  kAllowGifLited = 20,
  // Page 4, age and miscellaneous; the age constraint is a date in three fields
  kAgeMonth = 21,
  kAgeDay = 22,
  kAgeYear = 23,
  kTestAgainstAge = 24,
  kRebootOnVirus = 25,
  kLatestDateInArchive = 26,
  kFossilDriver = 27,
  kUploaderInFileId = 28,
  kInternalFileId = 29,
  kFileIdLines = 30,
  // Page 5, extended features
  kFileScanner2 = 31,
  kFileScanner2Parameters = 32,
  kFileScanner3 = 33,
  kFileScanner3Parameters = 34,
  kPersonalAnsi = 35,
  kAnsiFile = 36,
};
static_assert(kAnsiFile == kConfigLines);

// The slot stored on line 1-36 of the file.
constexpr ConfigSlot SlotOnLine(int line) {
  return static_cast<ConfigSlot>(line);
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

}  // namespace setup
