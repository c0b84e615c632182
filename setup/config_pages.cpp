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

// Colours shared by every field of every page.
constexpr std::string_view kFillColour = "E";
constexpr std::string_view kTextValueColour = "F";
constexpr std::string_view kYesNoValueColour = "9F";
constexpr std::string_view kLabelColour = "1A";
constexpr std::string_view kActiveLabelColour = "1D";
constexpr std::string_view kBracketColour = "F";
constexpr std::string_view kEchoAsTyped = "NUL";

constexpr std::array<PageLayout, kPageCount + 1> kLayouts = [] {
  std::array<PageLayout, kPageCount + 1> layouts{};
  for (int page = 1; page <= kPageCount; ++page) {
    layouts[static_cast<std::size_t>(page)] = {kPageTitles[page], SettingsOfPage(page)};
  }
  return layouts;
}();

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
void AddPageField(const Setting& field, const forms::Value& value, forms::FormRecord& form) {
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
// form, and only from the values whose rows say so (page 1's work folder and virus scanner
// parameters; its BAD-files path keeps what was typed).
void StripPathBackslashes(int page, ConfigPageTable& pages) {
  for (const Setting& setting : SettingsOfPage(page)) {
    if (setting.StripsTrailingBackslash) StripTrailingBackslash(SlotValue(pages, setting.Slot));
  }
}

void RunPageForm(int page, ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop) {
  PageValues& values = pages[static_cast<std::size_t>(page)];
  DrawPageTitle(LayoutOfPage(page).Title);
  DeclarePageForm(page, values, form);
  forms::RunForm(values, form);
  StripPathBackslashes(page, pages);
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

// The five page operations of the old program, each its page's rows run as one form.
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
  static constexpr std::array<PageOperation, kPageCount + 1> kOperations = {
      nullptr,         EditGeneralPage,   EditArchivePage,
      EditGifTestPage, EditOtherMiscPage, EditExtendedPage,
  };
  // A page added to the table needs its operation here too; the count is checked.
  static_assert(kOperations.back() != nullptr);
  if (loop.CurrentPage >= 1 && loop.CurrentPage <= kPageCount) {
    kOperations[static_cast<std::size_t>(loop.CurrentPage)](pages, form, loop);
  }
}

}  // namespace setup
