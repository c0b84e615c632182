#include "setup/main_flow.h"

#include <memory>
#include <new>
#include <string>

#include "devices/display.h"
#include "devices/mouse.h"
#include "pc/console.h"
#include "pc/exit_chain.h"
#include "screen/direct_video.h"
#include "setup/config_file.h"
#include "setup/config_pages.h"
#include "setup/path_check.h"
#include "setup/version.h"

namespace setup {

std::int16_t CurrentPage = 1;
bool PagesDone = false;
bool SaveRequested = false;
forms::BoxRecord* SharedBox = nullptr;

namespace {

constexpr int kHeapOverflow = 203;

constexpr std::uint8_t kLightShade = 176;
constexpr std::string_view kHelpText =
    "ESC-Quit  ALT+S-Save  PAGEDOWN-Next Screen  PAGEUP-Prev Screen";

constexpr int kWhite = 15;
constexpr int kLightGreen = 10;
constexpr int kBlue = 1;

// clang-format off
constexpr forms::BoxDefinition kTitleBox{.X1 = 20, .Y1 = 2, .X2 = 60, .Y2 = 6,
                                         .FrameColour = 15, .Background = 1, .TextColour = 15,
                                         .BorderStyle = forms::kSingleBorder,
                                         .ShadowSide = forms::kShadowRightBelow};
// The pages draw inside it.
constexpr forms::BoxDefinition kPageFrame{.X1 = 5, .Y1 = 8, .X2 = 75, .Y2 = 20,
                                          .FrameColour = 14, .Background = 1, .TextColour = 15,
                                          .BorderStyle = forms::kDoubleBorder,
                                          .ShadowSide = forms::kShadowRightBelow};
// The help bar along the foot of the screen: no shadow, which would leave the screen.
constexpr forms::BoxDefinition kHelpBar{.X1 = 5, .Y1 = 23, .X2 = 75, .Y2 = 25,
                                        .FrameColour = 3, .Background = 1, .TextColour = 15,
                                        .BorderStyle = forms::kSingleBorder,
                                        .ShadowSide = forms::kNoShadow};
constexpr forms::BoxDefinition kSavePrompt{.X1 = 20, .Y1 = 10, .X2 = 60, .Y2 = 14,
                                           .FrameColour = 15, .Background = 3, .TextColour = 15,
                                           .BorderStyle = forms::kDoubleSidesBorder,
                                           .ShadowSide = forms::kShadowRightBelow};
// clang-format on

// SharedBox points into the owner only while the program runs; a fatal error unwinds
// through here, and the exit chain must never see a pointer to freed memory.
class SharedBoxOwner {
 public:
  SharedBoxOwner() : box_(new (std::nothrow) forms::BoxRecord) {
    if (!box_) pc::RunTimeError(kHeapOverflow);
    SharedBox = box_.get();
  }
  ~SharedBoxOwner() { SharedBox = nullptr; }
  SharedBoxOwner(const SharedBoxOwner&) = delete;
  SharedBoxOwner& operator=(const SharedBoxOwner&) = delete;

 private:
  std::unique_ptr<forms::BoxRecord> box_;
};

void WholeScreenWindow() {
  pc::SetWindow(1, 1, pc::kScreenColumns, pc::kScreenRows);
}

void ShowPageIndicator() {
  WholeScreenWindow();
  pc::MoveCursor(35, 20);
  pc::SetTextColour(kWhite);
  pc::WriteText(" Page ");
  pc::SetTextColour(kLightGreen);
  pc::WriteText(std::to_string(CurrentPage));
  pc::SetTextColour(kWhite);
  pc::WriteText(" of ");
  pc::SetTextColour(kLightGreen);
  pc::WriteText("5 ");
}

void ClearPageArea() {
  pc::SetWindow(6, 9, 74, 19);
  pc::ClearWindow();
  WholeScreenWindow();
}

}  // namespace

void DrawTitleBox() {
  forms::DefineBox(kTitleBox, *SharedBox);
  forms::OpenBox(*SharedBox);
  forms::SetBoxWindow(forms::kBoxInterior, *SharedBox);
  screen::WriteCentredLine(40, "Moxel Setup Utility");
  screen::WriteCentredLine(40, kVersionText);
}

void DrawMainScreen() {
  screen::FillScreen("1F", kLightShade);
  WholeScreenWindow();
  pc::MoveCursor(1, 1);
  pc::SetTextBackground(kBlue);
  pc::ClearToEndOfRow();
  DrawTitleBox();
  forms::DefineBox(kPageFrame, *SharedBox);
  forms::OpenBox(*SharedBox);
  forms::DefineBox(kHelpBar, *SharedBox);
  forms::OpenBox(*SharedBox);
  forms::SetBoxWindow(forms::kBoxInterior, *SharedBox);
  screen::WriteCentred(70, kHelpText);
}

bool AskSaveConfig() {
  forms::DefineBox(kSavePrompt, *SharedBox);
  forms::OpenBox(*SharedBox);
  forms::SetBoxWindow(forms::kBoxInterior, *SharedBox);
  pc::MoveCursor(pc::WhereColumn(), pc::WhereRow() + 1);
  screen::WriteCentred(40, "Would you like to save config? ");
  const bool yes = ReadYesOrNo();
  forms::CloseBox(*SharedBox);
  return yes;
}

bool ReadYesOrNo() {
  for (;;) {
    std::uint8_t key = pc::ReadKey();
    if (key == 0) {
      // The scan code of a special key must not pass for a letter: Shift+F6 reads as 0, 89
      // and 89 is "Y".
      pc::ReadKey();
      continue;
    }
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

void RunPages() {
  for (;;) {
    CurrentPage = 1;
    PagesDone = false;
    while (!PagesDone) {
      ShowPageIndicator();
      ClearPageArea();
      EditPage(CurrentPage);
    }
    if (!SaveRequested) SaveRequested = AskSaveConfig();
    if (SaveRequested) {
      // Back to page 1 with the values as edited when the user wants to correct problems.
      if (CheckPaths()) continue;
      SaveConfig();
    }
    break;
  }
  devices::HideMousePointer();
  screen::WipeScreen();
}

void RunSetupProgram() {
  screen::InitScreenServices();
  devices::StartDisplay();
  devices::StartMouse();
  screen::HideCursor();
  SharedBoxOwner sharedBox;
  LoadConfig();
  DrawMainScreen();
  screen::ShowCursor();
  RunPages();
}

}  // namespace setup
