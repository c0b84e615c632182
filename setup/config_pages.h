// The five configuration pages. Each draws its title inside the page frame, declares the one
// form afresh with the four hot keys and one field per value of its page, runs the form on
// its page of ConfigPages and turns the hot key that ended it into the page loop's state.
//
// The pages expect the page area (columns 6-74, rows 9-19) cleared and the console colours
// light green on blue, as the page loop leaves them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "forms/form_definition.h"

namespace setup {

// The one form that every page declares and runs.
extern forms::FormRecord PageForm;

// One field of a page, as the page adds it.
struct PageField {
  std::uint16_t kind;  // forms::kTextField or forms::kYesNoField
  std::uint16_t labelColumn;
  std::uint16_t labelRow;
  std::uint16_t width;       // a yes/no field is added with width 1 and drawn in six cells
  std::string_view allowed;  // empty: any character
  std::string_view fill;     // fill character, left bracket, right bracket
  bool upperCase;
  std::string_view label;
};

struct PageLayout {
  std::string_view title;
  std::span<const PageField> fields;
};

// The layout of page 1-5.
const PageLayout& LayoutOfPage(int page);

// The message that page 1 gives the ticker.
extern const std::string_view kTickerMessage;

void EditGeneralPage();
void EditArchivePage();
void EditGifTestPage();
void EditOtherMiscPage();
void EditExtendedPage();

// The page operation of page 1-5.
void EditPage(int page);

// The page-end rules for the command word that ended a page's form: PagesDone for "QUIT"
// and "SAVE", SaveRequested for "SAVE", "NEXT" and "PREVIOUS" move CurrentPage within 1-5.
void ApplyPageEnd(std::string_view command);

// Page 1's rule for a path value: one trailing backslash is removed.
void StripTrailingBackslash(forms::Value& value);

}  // namespace setup
