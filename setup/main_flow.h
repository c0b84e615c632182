// The setup program's outer control flow: the start of the services in their order, the main
// screen, the loop over the five configuration pages, the question whether to save, and the
// end of the program's screen work.
#pragma once

#include <cstdint>

#include "forms/window_box.h"

namespace setup {

// The page shown, 1 to 5.
extern std::int16_t CurrentPage;
// A page has ended with "QUIT" or "SAVE".
extern bool PagesDone;
// A page has ended with "SAVE", or the user answered yes to the save question.
extern bool SaveRequested;
// The program's one box record: every window box is defined in it, so boxes never nest.
// Allocated at start and freed at the end by RunSetupProgram.
extern forms::BoxRecord* SharedBox;

// The whole program on the current machine, to be run inside pc::RunProgram: the screen,
// display and mouse services start, the configuration is loaded, the main screen drawn and
// the pages run until the user leaves; then SharedBox is freed and the program ends with
// exit code 0.
void RunSetupProgram();

// The whole main screen: shaded background, blank ticker row, title box, page frame and
// help bar.
void DrawMainScreen();
void DrawTitleBox();

// Runs the pages until the program is to end (the save question, the path check and the
// save included), then hides the mouse pointer and wipes the screen.
void RunPages();

// Asks "Would you like to save config? " in a box and waits for Y or N (either case); the
// box is closed again. True for Y.
bool AskSaveConfig();

// Reads keys until one is Y or N, either case, and tells which. Every other key is ignored,
// a special key (no character, only a scan code) with both of its codes.
bool ReadYesOrNo();

}  // namespace setup
