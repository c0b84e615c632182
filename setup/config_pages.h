// The five configuration pages. Each draws its title inside the page frame, declares the one
// form afresh with the four hot keys and one field per value of its page, runs the form on
// its page of the configuration and turns the hot key that ended it into the page loop's
// state.
//
// The pages expect the page area (columns 6-74, rows 9-19) cleared and the console colours
// light green on blue, as the page loop leaves them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "forms/form_definition.h"
#include "setup/config_slots.h"

namespace setup {

// The page loop's state, which the page that ends changes by the page-end rules.
struct PageLoopState {
  std::int16_t CurrentPage = 1;  // the page shown, 1 to 5
  bool PagesDone = false;        // a page has ended with "QUIT" or "SAVE"
  // A page has ended with "SAVE", or the user answered yes to the save question.
  bool SaveRequested = false;
};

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

// The page operations: each runs its page's form (the one form that every page declares
// afresh) on its page of pages, then applies the page-end rules to loop.
void EditGeneralPage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop);
void EditArchivePage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop);
void EditGifTestPage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop);
void EditOtherMiscPage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop);
void EditExtendedPage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop);

// The page operation of loop.CurrentPage.
void EditPage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop);

// The page-end rules for the command word that ended a page's form: PagesDone for "QUIT"
// and "SAVE", SaveRequested for "SAVE", "NEXT" and "PREVIOUS" move CurrentPage within 1-5.
void ApplyPageEnd(std::string_view command, PageLoopState& loop);

// Page 1's rule for a path value: one trailing backslash is removed.
void StripTrailingBackslash(forms::Value& value);

}  // namespace setup
