#include "setup/config_pages.h"

#include <array>
#include <string>

#include "forms/form_driver.h"
#include "pc/console.h"
#include "screen/direct_video.h"
#include "screen/key_codes.h"
#include "screen/ticker.h"
#include "setup/version.h"

namespace setup {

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
    {.Label = "COM Port of your modem..........................................",
     .Row = 11, .Width = 1, .AllowedChars = kDigits, .UpperCase = false},
    {.Label = "Work Drive\\Path....................", .Row = 12, .Width = kPathWidth},
    {.Label = "Complete Path to Banner File.......", .Row = 13, .Width = kPathWidth},
    {.Label = "Complete Path to Comment File......", .Row = 14, .Width = kPathWidth},
    {.Label = "Complete Path to Virus Scanner.....", .Row = 15, .Width = kPathWidth},
    {.Label = "Parameter String for Virus Scanner.", .Row = 16, .Width = kPathWidth},
    {.Label = "Path to send BAD files.............", .Row = 17, .Width = kPathWidth},
    {.Label = "Path to DOOR.SYS (optional)........", .Row = 18, .Width = kPathWidth},
};

// Row 11 stays empty on this page. The archivers' parameters keep the case typed.
constexpr PageField kArchiveFields[] = {
    {.Label = "Complete Path to PKZIP.EXE.........", .Row = 12, .Width = kPathWidth},
    {.Label = "Complete Path to PKUNZIP.EXE.......", .Row = 13, .Width = kPathWidth},
    {.Label = "Parameters for Zipping.............",
     .Row = 14, .Width = kPathWidth, .UpperCase = false},
    {.Label = "Complete Path to ARJ.EXE...........", .Row = 15, .Width = kPathWidth},
    {.Label = "Parameters for ARJ'ing.............",
     .Row = 16, .Width = kPathWidth, .UpperCase = false},
    {.Label = "Complete Path to LHA or LHARC......", .Row = 17, .Width = kPathWidth},
    {.Label = "Parameters for LZH'ing.............",
     .Row = 18, .Width = kPathWidth, .UpperCase = false},
};

constexpr PageField kGifTestFields[] = {
    {.Label = "Use GIF Resolution checking?...............................",
     .Kind = forms::kYesNoField, .Row = 11, .Width = kYesNoWidth},
    {.Label = "Minimum Horizontal (X) Resolution..........................",
     .Row = 12, .Width = 4, .AllowedChars = kDigits, .FillChars = kFillShort},
    {.Label = "Minimum Vertical (Y) Resolution............................",
     .Row = 13, .Width = 4, .AllowedChars = kDigits, .FillChars = kFillShort},
    {.Label = "Minimum Number of Colors in GIF............................",
     .Row = 14, .Width = 3, .AllowedChars = kDigits, .FillChars = kFillShort},
    {.Label = "Allow GIF'lited Compressed GIFs?...........................",
     .Kind = forms::kYesNoField, .Row = 15, .Width = kYesNoWidth},
};

// Fields 1 to 3 share row 11 and make up one date: month / day / year.
constexpr PageField kOtherMiscFields[] = {
    {.Label = "Age Constraint (MM/DD/YY)..........................",
     .Row = 11, .Width = 2, .AllowedChars = kDigits, .FillChars = kFillShort},
    {.Label = "/", .Column = 62, .Row = 11, .Width = 2, .AllowedChars = kDigits, .FillChars = kFillShort},
    {.Label = "/", .Column = 67, .Row = 11, .Width = 4, .AllowedChars = kDigits, .FillChars = kFillShort},
    {.Label = "Test Files against Age Constraint?.........................",
     .Kind = forms::kYesNoField, .Row = 12, .Width = kYesNoWidth},
    {.Label = "Reboot Computer if Virus Found?............................",
     .Kind = forms::kYesNoField, .Row = 13, .Width = kYesNoWidth},
    {.Label = "Make compressed file date, latest date in archive?.........",
     .Kind = forms::kYesNoField, .Row = 14, .Width = kYesNoWidth},
    {.Label = "Use Fossil Driver Support? (FOSSIL DRIVER REQUIRED)........",
     .Kind = forms::kYesNoField, .Row = 15, .Width = kYesNoWidth},
    {.Label = "Add Uploader's name to FILE_ID.DIZ? (If using DOOR.SYS)....",
     .Kind = forms::kYesNoField, .Row = 16, .Width = kYesNoWidth},
    {.Label = "Use Internal FILE_ID.DIZ Modification/Creation?............",
     .Kind = forms::kYesNoField, .Row = 17, .Width = kYesNoWidth},
    {.Label = "Number of lines to create in FILE_ID.DIZ (10 max)..........",
     .Row = 18, .Width = 2, .AllowedChars = kDigits},
};

constexpr PageField kExtendedFields[] = {
    {.Label = "Complete Path to File Scanner #2...", .Row = 11, .Width = kPathWidth},
    {.Label = "Parameter String for File Scanner..", .Row = 12, .Width = kPathWidth},
    {.Label = "Complete Path to File Scanner #3...", .Row = 13, .Width = kPathWidth},
    {.Label = "Parameter String for File Scanner..", .Row = 14, .Width = kPathWidth},
    {.Label = "Use 'Personal' ANSI?...............",
     .Kind = forms::kYesNoField, .Row = 15, .Width = kYesNoWidth},
    {.Label = "Name of ANSI File to Use...........", .Row = 16, .Width = kPathWidth},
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
  std::uint16_t CharacterCode;
  std::uint16_t ScanCode;
  std::string_view Command;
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

void AddPageHotKeys(forms::FormRecord& form) {
  for (const PageHotKey& key : kPageHotKeys) {
    forms::AddHotKey(forms::HotKeyCode(key.CharacterCode, key.ScanCode), key.Command, form);
  }
}

// Page 1's extras. ClearForm keeps MouseActive, so the pointer stays on for every later
// page; page 1 is always the first shown. The ticker is set again each time, without a
// reset, so the marquee goes on where it stood.
void StartMouseAndTicker(forms::FormRecord& form) {
  form.MouseActive = true;
  screen::TickerInterval = 500;
  screen::SetTicker(1, "1F", kTickerMessage);
}

// A field of a page's table, with the settings that every field of every page shares.
void AddPageField(const PageField& field, const forms::Value& value, forms::FormRecord& form) {
  const bool yesNo = field.Kind == forms::kYesNoField;
  forms::AddField({.Kind = field.Kind,
                   .LabelColumn = field.Column,
                   .LabelRow = field.Row,
                   .Width = field.Width,
                   .FillColour = kFillColour,
                   .ValueColour = yesNo ? kYesNoValueColour : kTextValueColour,
                   .LabelColour = kLabelColour,
                   .ActiveLabelColour = kActiveLabelColour,
                   .BracketColour = kBracketColour,
                   .FillChars = field.FillChars,
                   .EchoMask = kEchoAsTyped,
                   .AllowedChars = field.AllowedChars,
                   .InitialValue = value.View(),
                   .Label = field.Label,
                   .BeepOnReject = true,
                   .ClickOnKey = false,
                   .UpperCase = field.UpperCase,
                   .CapitaliseWords = false,
                   .WrapToNext = false},
                  form);
}

// The one form declared afresh for the page, from its current values.
void DeclarePageForm(int page, const PageValues& values, forms::FormRecord& form) {
  const PageLayout& layout = LayoutOfPage(page);
  forms::ClearForm(form);
  form.TickerOn = true;
  AddPageHotKeys(form);
  if (page == 1) StartMouseAndTicker(form);
  for (std::size_t i = 0; i < layout.Fields.size(); ++i) {
    AddPageField(layout.Fields[i], values[i + 1], form);
  }
}

// As the old program did when page 1 is left: one backslash goes, whatever key ended the
// form, and only from these two values; the BAD-files path keeps what was typed.
void StripPathBackslashes(ConfigPageTable& pages) {
  StripTrailingBackslash(SlotValue(pages, kWorkPath));
  StripTrailingBackslash(SlotValue(pages, kVirusScannerParameters));
}

void RunPageForm(int page, ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop) {
  PageValues& values = pages[static_cast<std::size_t>(page)];
  DrawPageTitle(LayoutOfPage(page).Title);
  DeclarePageForm(page, values, form);
  forms::RunForm(values, form);
  if (page == 1) StripPathBackslashes(pages);
  ApplyPageEnd(form.Result.View(), loop);
}

}  // namespace

const PageLayout& LayoutOfPage(int page) {
  return kLayouts[static_cast<std::size_t>(page)];
}

void StripTrailingBackslash(forms::Value& value) {
  if (!value.Empty() && value.Last() == '\\') value.Truncate(value.Length() - 1);
}

void ApplyPageEnd(std::string_view command, PageLoopState& loop) {
  loop.PagesDone = command == "QUIT" || command == "SAVE";
  loop.SaveRequested = command == "SAVE";
  if (command == "NEXT" && loop.CurrentPage < kPageCount) ++loop.CurrentPage;
  if (command == "PREVIOUS" && loop.CurrentPage > 1) --loop.CurrentPage;
}

void EditGeneralPage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop) {
  RunPageForm(1, pages, form, loop);
}
void EditArchivePage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop) {
  RunPageForm(2, pages, form, loop);
}
void EditGifTestPage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop) {
  RunPageForm(3, pages, form, loop);
}
void EditOtherMiscPage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop) {
  RunPageForm(4, pages, form, loop);
}
void EditExtendedPage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop) {
  RunPageForm(5, pages, form, loop);
}

void EditPage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop) {
  using PageOperation = void (*)(ConfigPageTable&, forms::FormRecord&, PageLoopState&);
  // Entry p is the operation of page p.
  static constexpr std::array<PageOperation, kPageCount + 1> kOperations = {
      nullptr,         EditGeneralPage,   EditArchivePage,
      EditGifTestPage, EditOtherMiscPage, EditExtendedPage,
  };
  if (loop.CurrentPage >= 1 && loop.CurrentPage <= kPageCount) {
    kOperations[static_cast<std::size_t>(loop.CurrentPage)](pages, form, loop);
  }
}

}  // namespace setup
