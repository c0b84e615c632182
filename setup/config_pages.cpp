#include "setup/config_pages.h"

#include <array>

#include "forms/form_driver.h"
#include "pc/console.h"
#include "screen/direct_video.h"
#include "screen/ticker.h"
#include "setup/config_file.h"
#include "setup/main_flow.h"

namespace setup {

forms::FormRecord PageForm;

const std::string_view kTickerMessage =
    "\xC4\xCD Vorla Software \xCD\xC4"
    "                                                                                "
    "Moxel Setup Program - Version 1.8 \xE1"
    "eta";

namespace {

using forms::kTextField;
using forms::kYesNoField;

constexpr std::string_view kAny = "";
constexpr std::string_view kDigits = "0123456789";
// An underscore in each empty cell and a blank cell as each bracket.
constexpr std::string_view kFill = "_  ";
// The narrow digit fields of pages 3 and 4: no bracket characters given, so the brackets
// show as blank cells all the same.
constexpr std::string_view kFillShort = "_";
constexpr std::uint16_t kYesNoWidth = 1;

// Colours shared by every field of every page.
constexpr std::string_view kFillColour = "E";
constexpr std::string_view kTextValueColour = "F";
constexpr std::string_view kYesNoValueColour = "9F";
constexpr std::string_view kLabelColour = "1A";
constexpr std::string_view kActiveLabelColour = "1D";
constexpr std::string_view kBracketColour = "F";
constexpr std::string_view kEchoAsTyped = "NUL";

constexpr PageField kGeneralFields[] = {
    {kTextField, 7, 11, 1, kDigits, kFill, false,
     "COM Port of your modem.........................................."},
    {kTextField, 7, 12, 30, kAny, kFill, true, "Work Drive\\Path...................."},
    {kTextField, 7, 13, 30, kAny, kFill, true, "Complete Path to Banner File......."},
    {kTextField, 7, 14, 30, kAny, kFill, true, "Complete Path to Comment File......"},
    {kTextField, 7, 15, 30, kAny, kFill, true, "Complete Path to Virus Scanner....."},
    {kTextField, 7, 16, 30, kAny, kFill, true, "Parameter String for Virus Scanner."},
    {kTextField, 7, 17, 30, kAny, kFill, true, "Path to send BAD files............."},
    {kTextField, 7, 18, 30, kAny, kFill, true, "Path to DOOR.SYS (optional)........"},
};

// Row 11 stays empty on this page.
constexpr PageField kArchiveFields[] = {
    {kTextField, 7, 12, 30, kAny, kFill, true, "Complete Path to PKZIP.EXE........."},
    {kTextField, 7, 13, 30, kAny, kFill, true, "Complete Path to PKUNZIP.EXE......."},
    {kTextField, 7, 14, 30, kAny, kFill, false, "Parameters for Zipping............."},
    {kTextField, 7, 15, 30, kAny, kFill, true, "Complete Path to ARJ.EXE..........."},
    {kTextField, 7, 16, 30, kAny, kFill, false, "Parameters for ARJ'ing............."},
    {kTextField, 7, 17, 30, kAny, kFill, true, "Complete Path to LHA or LHARC......"},
    {kTextField, 7, 18, 30, kAny, kFill, false, "Parameters for LZH'ing............."},
};

constexpr PageField kGifTestFields[] = {
    {kYesNoField, 7, 11, kYesNoWidth, kAny, kFill, true,
     "Use GIF Resolution checking?..............................."},
    {kTextField, 7, 12, 4, kDigits, kFillShort, true,
     "Minimum Horizontal (X) Resolution.........................."},
    {kTextField, 7, 13, 4, kDigits, kFillShort, true,
     "Minimum Vertical (Y) Resolution............................"},
    {kTextField, 7, 14, 3, kDigits, kFillShort, true,
     "Minimum Number of Colors in GIF............................"},
    {kYesNoField, 7, 15, kYesNoWidth, kAny, kFill, true,
     "Allow GIF'lited Compressed GIFs?..........................."},
};

// Fields 1 to 3 share row 11 and make up one date: month / day / year.
constexpr PageField kOtherMiscFields[] = {
    {kTextField, 7, 11, 2, kDigits, kFillShort, true,
     "Age Constraint (MM/DD/YY).........................."},
    {kTextField, 62, 11, 2, kDigits, kFillShort, true, "/"},
    {kTextField, 67, 11, 4, kDigits, kFillShort, true, "/"},
    {kYesNoField, 7, 12, kYesNoWidth, kAny, kFill, true,
     "Test Files against Age Constraint?........................."},
    {kYesNoField, 7, 13, kYesNoWidth, kAny, kFill, true,
     "Reboot Computer if Virus Found?............................"},
    {kYesNoField, 7, 14, kYesNoWidth, kAny, kFill, true,
     "Make compressed file date, latest date in archive?........."},
    {kYesNoField, 7, 15, kYesNoWidth, kAny, kFill, true,
     "Use Fossil Driver Support? (FOSSIL DRIVER REQUIRED)........"},
    {kYesNoField, 7, 16, kYesNoWidth, kAny, kFill, true,
     "Add Uploader's name to FILE_ID.DIZ? (If using DOOR.SYS)...."},
    {kYesNoField, 7, 17, kYesNoWidth, kAny, kFill, true,
     "Use Internal FILE_ID.DIZ Modification/Creation?............"},
    {kTextField, 7, 18, 2, kDigits, kFill, true,
     "Number of lines to create in FILE_ID.DIZ (10 max).........."},
};

constexpr PageField kExtendedFields[] = {
    {kTextField, 7, 11, 30, kAny, kFill, true, "Complete Path to File Scanner #2..."},
    {kTextField, 7, 12, 30, kAny, kFill, true, "Parameter String for File Scanner.."},
    {kTextField, 7, 13, 30, kAny, kFill, true, "Complete Path to File Scanner #3..."},
    {kTextField, 7, 14, 30, kAny, kFill, true, "Parameter String for File Scanner.."},
    {kYesNoField, 7, 15, kYesNoWidth, kAny, kFill, true, "Use 'Personal' ANSI?..............."},
    {kTextField, 7, 16, 30, kAny, kFill, true, "Name of ANSI File to Use..........."},
};

const std::array<PageLayout, kPageCount + 1> kLayouts = {{
    {"", {}},
    {"General Configuration", kGeneralFields},
    {"Archive Configuration", kArchiveFields},
    {"GIF Test Configuration", kGifTestFields},
    {"Other/Misc Configuration", kOtherMiscFields},
    {"Extended Features", kExtendedFields},
}};

// Key codes of the hot keys: a character code, or NUL and a scan code.
constexpr std::string_view kKeyEsc{"\x1B", 1};
constexpr std::string_view kKeyPgDn{"\0\x51", 2};
constexpr std::string_view kKeyPgUp{"\0\x49", 2};
constexpr std::string_view kKeyAltS{"\0\x1F", 2};

// The page area inside the page frame, where the title is centred on the top row.
constexpr int kAreaLeft = 6, kAreaTop = 9, kAreaRight = 74, kAreaBottom = 19;
constexpr std::uint16_t kTitleWidth = 70;

void DrawPageTitle(std::string_view title) {
  pc::SetWindow(kAreaLeft, kAreaTop, kAreaRight, kAreaBottom);
  screen::WriteCentred(kTitleWidth, title);
  pc::SetWindow(1, 1, pc::kScreenColumns, pc::kScreenRows);
}

void RunPageForm(int page) {
  const PageLayout& layout = kLayouts[page];
  PageValues& values = ConfigPages[page];

  DrawPageTitle(layout.title);
  forms::ClearForm(PageForm);
  PageForm.TickerOn = true;
  forms::AddHotKey(kKeyEsc, "QUIT", PageForm);
  forms::AddHotKey(kKeyPgDn, "NEXT", PageForm);
  forms::AddHotKey(kKeyPgUp, "PREVIOUS", PageForm);
  forms::AddHotKey(kKeyAltS, "SAVE", PageForm);
  if (page == 1) {
    // ClearForm keeps MouseActive, so the pointer stays on for every later page; page 1 is
    // always the first shown. The ticker is set again each time, without a reset, so the
    // marquee goes on where it stood.
    PageForm.MouseActive = true;
    screen::TickerInterval = 500;
    screen::SetTicker(1, "1F", kTickerMessage);
  }
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const PageField& f = layout.fields[i];
    const bool yesNo = f.kind == kYesNoField;
    forms::AddField(f.kind, f.labelColumn, f.labelRow, f.width, kFillColour,
                    yesNo ? kYesNoValueColour : kTextValueColour, kLabelColour, kActiveLabelColour,
                    kBracketColour, f.fill, kEchoAsTyped, f.allowed, values[i + 1].view(), f.label,
                    true, false, f.upperCase, false, false, PageForm);
  }
  forms::RunForm(values, PageForm);
  if (page == 1) {
    // As the old program did: one backslash goes, whatever key ended the form, and only
    // from these two values; the BAD-files path keeps what was typed.
    StripTrailingBackslash(SlotValue(ConfigPages, kWorkPath));
    StripTrailingBackslash(SlotValue(ConfigPages, kVirusScannerParameters));
  }
  ApplyPageEnd(PageForm.Result.view());
}

}  // namespace

const PageLayout& LayoutOfPage(int page) {
  return kLayouts[page];
}

void StripTrailingBackslash(forms::Value& value) {
  if (!value.empty() && value.back() == '\\') value.Truncate(value.size() - 1);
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
