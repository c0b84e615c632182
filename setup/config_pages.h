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
#include "setup/settings_table.h"

namespace setup {

// The page loop's state, which the page that ends changes by the page-end rules.
struct PageLoopState {
  std::int16_t CurrentPage = 1;  // the page shown, 1 to 5
  bool PagesDone = false;        // a page has ended with "QUIT" or "SAVE"
  // A page has ended with "SAVE", or the user answered yes to the save question.
  bool SaveRequested = false;
};

struct PageLayout {
  std::string_view Title;
  std::span<const Setting> Fields;  // field k is element k - 1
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

// The page operation of loop.CurrentPage: the page's form (the one form that every page
// declares afresh) run on its page of pages, what the page does to its values when it is
// left, then the page-end rules applied to loop.
void EditPage(ConfigPageTable& pages, forms::FormRecord& form, PageLoopState& loop);

// The page-end rules for the command word that ended a page's form: PagesDone for "QUIT"
// and "SAVE", SaveRequested for "SAVE", "NEXT" and "PREVIOUS" move CurrentPage within 1-5.
void ApplyPageEnd(std::string_view command, PageLoopState& loop);

// The rule of a value whose row strips a trailing backslash: one is removed.
void StripTrailingBackslash(forms::Value& value);

}  // namespace setup
