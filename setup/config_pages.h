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

// One field of a page, as its table gives it; the settings that every field of every page
// shares are added when the page adds the field. What a row leaves out is what most of the
// pages' fields have: a text field whose label starts in column 7, any character allowed, an
// underscore in each empty cell between blank bracket cells, and typed letters upper-cased.
struct PageField {
  std::string_view Label = {};
  std::uint16_t Kind = forms::kTextField;
  std::uint16_t Column = 7;  // of the label; the value cells follow it
  std::uint16_t Row = 0;
  std::uint16_t Width = 0;  // a yes/no field is added with width 1 and drawn in six cells
  std::string_view AllowedChars = {};  // empty: any character
  std::string_view FillChars = "_  ";  // fill character, left bracket, right bracket
  bool UpperCase = true;
};

struct PageLayout {
  std::string_view Title;
  std::span<const PageField> Fields;
};

// The layout of page 1-5.
const PageLayout& LayoutOfPage(int page);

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
