// The setup program's outer control flow: the start of the services in their order, the main
// screen, the loop over the five configuration pages, the question whether to save, and the
// end of the program's screen work.
#pragma once

#include <string>

#include "forms/form_definition.h"
#include "forms/window_box.h"
#include "setup/config_pages.h"
#include "setup/settings_table.h"

namespace setup {

// What the setup program works on for the whole run. The main flow owns it and hands each
// service the part that the service works on.
struct SetupState {
  // The configuration being edited.
  ConfigPageTable ConfigPages;
  // The one form that every page declares and runs.
  forms::FormRecord PageForm;
  // CurrentPage, PagesDone and SaveRequested.
  PageLoopState PageLoop;
  // The path check has run (the user asked to save), so its "Not Found!" lines were seen.
  bool PathsChecked = false;
  // MOXEL.CFG was saved: the program ended with the save.
  bool Saved = false;
  // Why MOXEL.CFG could not be saved when the program started (config_file.h), said before
  // any editing; empty when it could.
  std::string SaveRefusal;
  // The user ended the program at that notice: nothing was drawn, edited or saved.
  bool LeftAtNotice = false;
  // The program's one box record (shared_box.h): set by RunSetupProgram while the program
  // runs, null before and after.
  forms::BoxRecord* SharedBox = nullptr;
};

// The whole program on the current machine, to be run inside pc::RunProgram: the screen,
// display and mouse services start, the shared box is allocated, the configuration is
// loaded, the main screen drawn and the pages run until the user leaves; then the shared box
// is freed and the program ends with exit code 0. A MOXEL.CFG that could not be saved is
// said first (save_notice.h), and the program ends there when the user says so.
void RunSetupProgram(SetupState& state);

// The whole main screen: shaded background, blank ticker row, title box, page frame and
// help bar.
void DrawMainScreen(forms::BoxRecord& sharedBox);
void DrawTitleBox(forms::BoxRecord& sharedBox);

// Runs the pages until the program is to end (the save question, the path check and the
// save included), then hides the mouse pointer and wipes the screen.
void RunPages(SetupState& state);

// Asks "Would you like to save config? " in a box and waits for Y or N (either case); the
// box is closed again. True for Y.
bool AskSaveConfig(forms::BoxRecord& sharedBox);

}  // namespace setup
