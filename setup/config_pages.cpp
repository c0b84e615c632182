#include "setup/config_pages.h"

#include <array>
#include <string>

#include "forms/form_driver.h"
#include "pc/console.h"
#include "screen/direct_video.h"
#include "screen/key_codes.h"
#include "screen/ticker.h"
#include "setup/config_file.h"
#include "setup/main_flow.h"
#include "setup/version.h"

namespace setup {

forms::FormRecord PageForm;

namespace {

// The message that page 1 gives the ticker: the maker's name between code page 437's lines
// (196, 205), a screen's width of blanks, and the program's name with its version.
const std::string kTickerMessage = "\xC4\xCD Vorla Software \xCD\xC4" + std::string(80, ' ') +
                                   "Moxel Setup Program - " + std::string(kVersionText);

constexpr std::string_view kDigits = "0123456789";
// The narrow digit fields of pages 3 and 4: no bracket characters given, so the brackets
// show as blank cells all the same.
constexpr std::string_view kFillShort = "_";
constexpr std::uint16_t kPathWidth = 30;
constexpr std::uint16_t kYesNoWidth = 1;

// Colours shared by every field of every page.
constexpr std::string_view kFillColour = "E";
constexpr std::string_view kTextValueColour = "F";
constexpr std::string_view kYesNoValueColour = "9F";
constexpr std::string_view kLabelColour = "1A";
constexpr std::string_view kActiveLabelColour = "1D";
constexpr std::string_view kBracketColour = "F";
constexpr std::string_view kEchoAsTyped = "NUL";

// clang-format off
constexpr PageField kGeneralFields[] = {
    {.label = "COM Port of your modem..........................................",
     .row = 11, .width = 1, .allowed = kDigits, .upperCase = false},
    {.label = "Work Drive\\Path....................", .row = 12, .width = kPathWidth},
    {.label = "Complete Path to Banner File.......", .row = 13, .width = kPathWidth},
    {.label = "Complete Path to Comment File......", .row = 14, .width = kPathWidth},
    {.label = "Complete Path to Virus Scanner.....", .row = 15, .width = kPathWidth},
    {.label = "Parameter String for Virus Scanner.", .row = 16, .width = kPathWidth},
    {.label = "Path to send BAD files.............", .row = 17, .width = kPathWidth},
    {.label = "Path to DOOR.SYS (optional)........", .row = 18, .width = kPathWidth},
};

// Row 11 stays empty on this page. The archivers' parameters keep the case typed.
constexpr PageField kArchiveFields[] = {
    {.label = "Complete Path to PKZIP.EXE.........", .row = 12, .width = kPathWidth},
    {.label = "Complete Path to PKUNZIP.EXE.......", .row = 13, .width = kPathWidth},
    {.label = "Parameters for Zipping.............",
     .row = 14, .width = kPathWidth, .upperCase = false},
    {.label = "Complete Path to ARJ.EXE...........", .row = 15, .width = kPathWidth},
    {.label = "Parameters for ARJ'ing.............",
     .row = 16, .width = kPathWidth, .upperCase = false},
    {.label = "Complete Path to LHA or LHARC......", .row = 17, .width = kPathWidth},
    {.label = "Parameters for LZH'ing.............",
     .row = 18, .width = kPathWidth, .upperCase = false},
};

constexpr PageField kGifTestFields[] = {
    {.label = "Use GIF Resolution checking?...............................",
     .kind = forms::kYesNoField, .row = 11, .width = kYesNoWidth},
    {.label = "Minimum Horizontal (X) Resolution..........................",
     .row = 12, .width = 4, .allowed = kDigits, .fill = kFillShort},
    {.label = "Minimum Vertical (Y) Resolution............................",
     .row = 13, .width = 4, .allowed = kDigits, .fill = kFillShort},
    {.label = "Minimum Number of Colors in GIF............................",
     .row = 14, .width = 3, .allowed = kDigits, .fill = kFillShort},
    {.label = "Allow GIF'lited Compressed GIFs?...........................",
     .kind = forms::kYesNoField, .row = 15, .width = kYesNoWidth},
};

// Fields 1 to 3 share row 11 and make up one date: month / day / year.
constexpr PageField kOtherMiscFields[] = {
    {.label = "Age Constraint (MM/DD/YY)..........................",
     .row = 11, .width = 2, .allowed = kDigits, .fill = kFillShort},
    {.label = "/", .column = 62, .row = 11, .width = 2, .allowed = kDigits, .fill = kFillShort},
    {.label = "/", .column = 67, .row = 11, .width = 4, .allowed = kDigits, .fill = kFillShort},
    {.label = "Test Files against Age Constraint?.........................",
     .kind = forms::kYesNoField, .row = 12, .width = kYesNoWidth},
    {.label = "Reboot Computer if Virus Found?............................",
     .kind = forms::kYesNoField, .row = 13, .width = kYesNoWidth},
    {.label = "Make compressed file date, latest date in archive?.........",
     .kind = forms::kYesNoField, .row = 14, .width = kYesNoWidth},
    {.label = "Use Fossil Driver Support? (FOSSIL DRIVER REQUIRED)........",
     .kind = forms::kYesNoField, .row = 15, .width = kYesNoWidth},
    {.label = "Add Uploader's name to FILE_ID.DIZ? (If using DOOR.SYS)....",
     .kind = forms::kYesNoField, .row = 16, .width = kYesNoWidth},
    {.label = "Use Internal FILE_ID.DIZ Modification/Creation?............",
     .kind = forms::kYesNoField, .row = 17, .width = kYesNoWidth},
    {.label = "Number of lines to create in FILE_ID.DIZ (10 max)..........",
     .row = 18, .width = 2, .allowed = kDigits},
};

constexpr PageField kExtendedFields[] = {
    {.label = "Complete Path to File Scanner #2...", .row = 11, .width = kPathWidth},
    {.label = "Parameter String for File Scanner..", .row = 12, .width = kPathWidth},
    {.label = "Complete Path to File Scanner #3...", .row = 13, .width = kPathWidth},
    {.label = "Parameter String for File Scanner..", .row = 14, .width = kPathWidth},
    {.label = "Use 'Personal' ANSI?...............",
     .kind = forms::kYesNoField, .row = 15, .width = kYesNoWidth},
    {.label = "Name of ANSI File to Use...........", .row = 16, .width = kPathWidth},
};
// clang-format on

// Field k of a page edits value k: a table holds exactly the page's values.
constexpr bool HoldsThePageValues(std::span<const PageField> fields, int page) {
  return fields.size() == static_cast<std::size_t>(kPageFieldCount[static_cast<std::size_t>(page)]);
}
static_assert(HoldsThePageValues(kGeneralFields, 1));
static_assert(HoldsThePageValues(kArchiveFields, 2));
static_assert(HoldsThePageValues(kGifTestFields, 3));
static_assert(HoldsThePageValues(kOtherMiscFields, 4));
static_assert(HoldsThePageValues(kExtendedFields, 5));

const std::array<PageLayout, kPageCount + 1> kLayouts = {{
    {"", {}},
    {"General Configuration", kGeneralFields},
    {"Archive Configuration", kArchiveFields},
    {"GIF Test Configuration", kGifTestFields},
    {"Other/Misc Configuration", kOtherMiscFields},
    {"Extended Features", kExtendedFields},
}};

// The hot keys of every page, in the order they are added.
struct PageHotKey {
  std::uint16_t characterCode;
  std::uint16_t scanCode;
  std::string_view command;
};
constexpr PageHotKey kPageHotKeys[] = {
    {screen::kCharEsc, 0, "QUIT"},
    {0, screen::kScanPgDn, "NEXT"},
    {0, screen::kScanPgUp, "PREVIOUS"},
    {0, screen::kScanAltS, "SAVE"},
};

// The page area inside the page frame, where the title is centred on the top row.
constexpr int kAreaLeft = 6, kAreaTop = 9, kAreaRight = 74, kAreaBottom = 19;
constexpr std::uint16_t kTitleWidth = 70;

void DrawPageTitle(std::string_view title) {
  pc::SetWindow(kAreaLeft, kAreaTop, kAreaRight, kAreaBottom);
  screen::WriteCentred(kTitleWidth, title);
  pc::SetWindow(1, 1, pc::kScreenColumns, pc::kScreenRows);
}

void RunPageForm(int page) {
  const PageLayout& layout = LayoutOfPage(page);
  PageValues& values = ConfigPages[static_cast<std::size_t>(page)];

  DrawPageTitle(layout.title);
  forms::ClearForm(PageForm);
  PageForm.TickerOn = true;
  for (const PageHotKey& key : kPageHotKeys) {
    forms::AddHotKey(forms::HotKeyCode(key.characterCode, key.scanCode), key.command, PageForm);
  }
  if (page == 1) {
    // ClearForm keeps MouseActive, so the pointer stays on for every later page; page 1 is
    // always the first shown. The ticker is set again each time, without a reset, so the
    // marquee goes on where it stood.
    PageForm.MouseActive = true;
    screen::TickerInterval = 500;
    screen::SetTicker(1, "1F", kTickerMessage);
  }
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const PageField& field = layout.fields[i];
    const bool yesNo = field.kind == forms::kYesNoField;
    forms::AddField({.kind = field.kind,
                     .labelColumn = field.column,
                     .labelRow = field.row,
                     .width = field.width,
                     .fillColour = kFillColour,
                     .valueColour = yesNo ? kYesNoValueColour : kTextValueColour,
                     .labelColour = kLabelColour,
                     .activeLabelColour = kActiveLabelColour,
                     .bracketColour = kBracketColour,
                     .fillChars = field.fill,
                     .echoMask = kEchoAsTyped,
                     .allowedChars = field.allowed,
                     .initialValue = values[i + 1].View(),
                     .label = field.label,
                     .beepOnReject = true,
                     .clickOnKey = false,
                     .upperCase = field.upperCase,
                     .capitaliseWords = false,
                     .wrapToNext = false},
                    PageForm);
  }
  forms::RunForm(values, PageForm);
  if (page == 1) {
    // As the old program did: one backslash goes, whatever key ended the form, and only
    // from these two values; the BAD-files path keeps what was typed.
    StripTrailingBackslash(SlotValue(ConfigPages, kWorkPath));
    StripTrailingBackslash(SlotValue(ConfigPages, kVirusScannerParameters));
  }
  ApplyPageEnd(PageForm.Result.View());
}

}  // namespace

const PageLayout& LayoutOfPage(int page) {
  return kLayouts[static_cast<std::size_t>(page)];
}

void StripTrailingBackslash(forms::Value& value) {
  if (!value.Empty() && value.Last() == '\\') value.Truncate(value.Length() - 1);
}

void ApplyPageEnd(std::string_view command) {
  PagesDone = command == "QUIT" || command == "SAVE";
  SaveRequested = command == "SAVE";
  if (command == "NEXT" && CurrentPage < kPageCount) ++CurrentPage;
  if (command == "PREVIOUS" && CurrentPage > 1) --CurrentPage;
}

void EditGeneralPage() {
  RunPageForm(1);
}
void EditArchivePage() {
  RunPageForm(2);
}
void EditGifTestPage() {
  RunPageForm(3);
}
void EditOtherMiscPage() {
  RunPageForm(4);
}
void EditExtendedPage() {
  RunPageForm(5);
}

void EditPage(int page) {
  switch (page) {
    case 1:
      EditGeneralPage();
      break;
    case 2:
      EditArchivePage();
      break;
    case 3:
      EditGifTestPage();
      break;
    case 4:
      EditOtherMiscPage();
      break;
    case 5:
      EditExtendedPage();
      break;
    default:
      break;
  }
}

}  // namespace setup
