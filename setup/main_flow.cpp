/*
 * Starts the screen services, loads the configuration and draws the fixed screen, then shows one
 * page at a time until a page ends the loop. A save passes through the path check, which can send
 * the user back to page 1. One box record serves the title, frame, help bar and save question in
 * turn, so each use defines it anew before opening it.
 */
#include "setup/main_flow.h"

#include <string>

#include "devices/display.h"
#include "devices/mouse.h"
#include "pc/console.h"
#include "screen/direct_video.h"
#include "setup/config_file.h"
#include "setup/config_pages.h"
#include "setup/path_check.h"
#include "setup/save_notice.h"
#include "setup/shared_box.h"
#include "setup/version.h"

namespace setup {

namespace {

constexpr std::uint8_t kLightShade = 176;
constexpr std::string_view kHelpText =
    "ESC-Quit  ALT+S-Save  PAGEDOWN-Next Screen  PAGEUP-Prev Screen";

void WholeScreenWindow() {
  pc::SetWindow(1, 1, pc::kScreenColumns, pc::kScreenRows);
}

// Leaves the text colour light green, which the page drawn next relies on; for page 2 it writes
// "Page 2 of 5".
void ShowPageIndicator(int page) {
  WholeScreenWindow();
  pc::MoveCursor(35, 20);
  pc::SetTextColour(kWhite);
  pc::WriteText(" Page ");
  pc::SetTextColour(kLightGreen);
  pc::WriteText(std::to_string(page));
  pc::SetTextColour(kWhite);
  pc::WriteText(" of ");
  pc::SetTextColour(kLightGreen);
  pc::WriteText(std::to_string(kPageCount) + " ");
}

void ClearPageArea() {
  pc::SetWindow(6, 9, 74, 19);
  pc::ClearWindow();
  WholeScreenWindow();
}

}  // namespace

void DrawTitleBox(forms::BoxRecord& sharedBox) {
  forms::DefineBox(kTitleBox, sharedBox);
  forms::OpenBox(sharedBox);
  forms::SetBoxWindow(forms::kBoxInterior, sharedBox);
  screen::WriteCentredLine(40, "Moxel Setup Utility");
  screen::WriteCentredLine(40, kVersionText);
}

// The boxes are opened but not closed here, so they stay on the screen while the record goes on to
// describe the next one.
void DrawMainScreen(forms::BoxRecord& sharedBox) {
  screen::FillScreen("1F", kLightShade);
  WholeScreenWindow();
  pc::MoveCursor(1, 1);
  pc::SetTextBackground(kBlue);
  pc::ClearToEndOfRow();
  DrawTitleBox(sharedBox);
  forms::DefineBox(kPageFrame, sharedBox);
  forms::OpenBox(sharedBox);
  forms::DefineBox(kHelpBar, sharedBox);
  forms::OpenBox(sharedBox);
  forms::SetBoxWindow(forms::kBoxInterior, sharedBox);
  screen::WriteCentred(70, kHelpText);
}

bool AskSaveConfig(forms::BoxRecord& sharedBox) {
  forms::DefineBox(kSavePrompt, sharedBox);
  forms::OpenBox(sharedBox);
  forms::SetBoxWindow(forms::kBoxInterior, sharedBox);
  pc::MoveCursor(pc::WhereColumn(), pc::WhereRow() + 1);
  screen::WriteCentred(40, "Would you like to save config? ");
  const bool yes = ReadYesOrNo();
  forms::CloseBox(sharedBox);
  return yes;
}

void RunPages(SetupState& state) {
  PageLoopState& loop = state.PageLoop;
  forms::BoxRecord& sharedBox = *state.SharedBox;
  for (;;) {
    // SaveRequested is not reset: after a return for corrections, ending the pages leads straight
    // to the path check, without the save question.
    loop.CurrentPage = 1;
    loop.PagesDone = false;
    while (!loop.PagesDone) {
      ShowPageIndicator(loop.CurrentPage);
      ClearPageArea();
      EditPage(state.ConfigPages, state.PageForm, loop);
    }
    if (!loop.SaveRequested) loop.SaveRequested = AskSaveConfig(sharedBox);
    if (loop.SaveRequested) {
      // Back to page 1 with the values as edited when the user wants to correct problems.
      state.PathsChecked = true;
      // False means no problems, or that the user declined to correct them; either way the save
      // follows. The continue restarts the outer loop.
      if (CheckPaths(state.ConfigPages, sharedBox)) continue;
      SaveConfig(state.ConfigPages, sharedBox);
      state.Saved = true;
    }
    break;
  }
  devices::HideMousePointer();
  screen::WipeScreen();
}

void RunSetupProgram(SetupState& state) {
  screen::InitScreenServices();
  devices::StartDisplay();
  devices::StartMouse();
  screen::HideCursor();
  // Lives until this function returns, so the early return at the notice frees the box too.
  SharedBoxOwner sharedBox(state.SharedBox);
  LoadConfig(state.ConfigPages);
  // Before anything is edited: a save that will be refused loses every edit.
  state.SaveRefusal = ConfigSaveRefusal();
  if (!state.SaveRefusal.empty() && !EditDespiteSaveRefusal(state.SaveRefusal)) {
    state.LeftAtNotice = true;
    return;
  }
  DrawMainScreen(*state.SharedBox);
  screen::ShowCursor();
  RunPages(state);
}

}  // namespace setup
