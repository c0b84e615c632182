// A small program of our own that runs on the terminal machine, for the end-to-end tests.
//
// It draws a known pattern: row 1 a title, rows 2-5 all 256 characters (64 a row, white on
// blue), rows 7-22 columns 1-16 the 256 attributes (attribute 16 * (row - 7) + (column - 1),
// character 'o'), with the blink switch off. Every key it reads is echoed into the key log,
// a console window at columns 21-80 of rows 7-22: an ordinary key as its code ("97 "), a
// special key as 0 and its second code ("0,81 "). Row 24 shows the mouse driver's state.
//
// A few characters are commands instead of being echoed:
//   !  end with exit code 3          #  fatal run-time error 2 (with a report on the screen)
//   *  a 100 ms tone                 +  a 1 ms click
//   {  cursor off    }  block cursor    ]  normal cursor
//   $  toggle the blink switch       %  hide the mouse pointer   &  show it
//   |  clear the key log             `  sleep 300 ms (with the screen brought up to date)
//   ^  BIOS cursor to column 30 of row 1 (clearing the key log puts it back)
//   @  the 256 attributes drawn again with character 'x', so that every attribute goes
//      out in an update after the first frame
//
// --pid=FILE writes the process id to FILE once the pattern stands.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "host/visible_text.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/exit_chain.h"
#include "pc/mouse_driver.h"
#include "pc/speaker.h"
#include "pc/terminal/terminal_machine.h"
#include "pc/video_memory.h"

namespace {

// Recurses until the stack runs out: the crash handler must still give the terminal back.
volatile bool keepRecursing = true;
int Overflow(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (!keepRecursing) return frame[0];
  return Overflow(depth + 1) + frame[0];
}

constexpr int kLogLeft = 21, kLogTop = 7, kLogRight = 80, kLogBottom = 22;

std::string pidFile;
pc::ExitHook previousHook = nullptr;

void WriteDirect(int column, int row, std::uint8_t attribute, std::string_view text) {
  for (char c : text) pc::StoreCell(column++, row, static_cast<std::uint8_t>(c), attribute);
}

void SetCursorType(std::uint16_t type) {
  pc::Registers r;
  r.set_ah(0x01);
  r.cx = type;
  pc::VideoInterrupt(r);
}

void SetBlink(bool on) {
  pc::Registers r;
  r.ax = 0x1003;
  r.set_bl(on ? 1 : 0);
  pc::VideoInterrupt(r);
}

void MouseCall(std::uint16_t function) {
  if (!pc::MouseDriverInstalled()) return;
  pc::Registers r;
  r.ax = function;
  pc::MouseInterrupt(r);
}

void ReportError() {
  pc::SetExitHook(previousHook);
  if (!pc::EndedByRunTimeError()) return;
  pc::SetWindow(1, 1, 80, 25);
  pc::SetTextColour(15);
  pc::SetTextBackground(0);
  pc::EndLine();
  pc::WriteLine("Runtime Error " + std::to_string(pc::ExitCode()) + ": File not found.");
  pc::EndLine();
  pc::WriteLine("    Tell the probe's maker.");
}

void DrawPattern() {
  WriteDirect(1, 1, 0x0F, "PROBE READY");
  for (int c = 0; c < 256; ++c)
    pc::StoreCell(1 + c % 64, 2 + c / 64, static_cast<std::uint8_t>(c), 0x1F);
  for (int a = 0; a < 256; ++a)
    pc::StoreCell(1 + a % 16, 7 + a / 16, 'o', static_cast<std::uint8_t>(a));
  SetBlink(false);
}

void OpenLog() {
  pc::SetWindow(kLogLeft, kLogTop, kLogRight, kLogBottom);
  pc::SetTextAttribute(0x07);
  pc::ClearWindow();
}

struct MouseSeen {
  std::uint16_t X = 0xFFFF, Y = 0xFFFF, Buttons = 0xFFFF;
  int Presses = 0;
};

void ShowMouse(MouseSeen& seen) {
  if (!pc::MouseDriverInstalled()) return;
  pc::Registers r;
  r.ax = 3;
  pc::MouseInterrupt(r);
  if (r.cx == seen.X && r.dx == seen.Y && r.bx == seen.Buttons) return;
  if (seen.Buttons == 0 && r.bx != 0) ++seen.Presses;
  seen.X = r.cx;
  seen.Y = r.dx;
  seen.Buttons = r.bx;
  std::string line = "MOUSE " + std::to_string(r.cx / 8 + 1) + "," + std::to_string(r.dx / 8 + 1) +
                     " b=" + std::to_string(r.bx) + " presses=" + std::to_string(seen.Presses);
  line.resize(40, ' ');
  WriteDirect(1, 24, 0x07, line);
}

void Body() {
  previousHook = pc::CurrentExitHook();
  pc::SetExitHook(ReportError);
  pc::SetBreakCheck(false);
  DrawPattern();
  pc::Registers reset;
  reset.ax = 0;
  bool mouse = false;
  if (pc::MouseDriverInstalled()) {
    pc::MouseInterrupt(reset);
    mouse = reset.ax != 0;
  }
  WriteDirect(13, 1, 0x0F, mouse ? "mouse" : "no mouse");
  if (mouse) MouseCall(1);
  OpenLog();
  pc::ShowScreenNow();
  if (!pidFile.empty()) {
    if (std::FILE* f = std::fopen(pidFile.c_str(), "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(getpid()));
      std::fclose(f);
    }
  }
  MouseSeen seen;
  bool blink = false;
  for (;;) {
    while (!pc::KeyWaiting()) ShowMouse(seen);
    std::uint8_t c = pc::ReadKey();
    if (c == 0) {
      pc::WriteText("0," + std::to_string(pc::ReadKey()) + " ");
      continue;
    }
    switch (c) {
      case '!':
        pc::Halt(3);
      case '#':
        pc::RunTimeError(2);
      case '*':
        pc::StartTone(440);
        pc::Pause(100);
        pc::StopTone();
        break;
      case '+':
        pc::StartTone(1000);
        pc::Pause(1);
        pc::StopTone();
        break;
      case '{':
        SetCursorType(0x2000);
        break;
      case '}':
        SetCursorType(0x000B);
        break;
      case ']':
        SetCursorType(0x0A0B);
        break;
      case '$':
        blink = !blink;
        SetBlink(blink);
        break;
      case '%':
        MouseCall(2);
        break;
      case '&':
        MouseCall(1);
        break;
      case '|':
        pc::ClearWindow();
        break;
      case '^': {
        pc::Registers r;
        r.set_ah(0x02);
        r.dx = 0x001D;
        pc::VideoInterrupt(r);
        break;
      }
      case '`':
        pc::Pause(300);
        break;
      case '@':
        for (int a = 0; a < 256; ++a)
          pc::StoreCell(1 + a % 16, 7 + a / 16, 'x', static_cast<std::uint8_t>(a));
        break;
      case '~':
        Overflow(0);
        break;
      default:
        pc::WriteText(std::to_string(c) + " ");
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.substr(0, 6) == "--pid=") pidFile = arg.substr(6);
  }
  auto machine = pc::terminal::StartTerminalMachine("terminal_probe", host::VisibleText);
  pc::ProgramOutcome outcome = pc::RunProgram(Body);
  return machine->Finish(outcome);
}
