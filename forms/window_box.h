// Window boxes: a framed rectangle of the text screen with a border in one of five styles, an
// optional title set into the top or bottom border and an optional drop shadow. Every cell
// that the box and its shadow cover is saved before the box is drawn, so that closing it
// puts the screen back exactly as it was.
//
// Frames and titles go through the console (window, cursor, colours, text output). The cells
// are read, the last corner and the shadow are written and the screen is put back with
// direct video output, so that nothing scrolls and saved control characters stay characters.
// Columns 1-80 and rows 1-25 count on the whole screen.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/text.h"

namespace forms {

// Border characters, in BoxRecord::BorderChars order.
enum BorderPart : std::uint8_t {
  kHorizontal = 0,
  kVertical = 1,
  kTopLeft = 2,
  kBottomLeft = 3,
  kTopRight = 4,
  kBottomRight = 5,
  kTitleLeft = 6,
  kTitleRight = 7,
};

// Shadow sides: 0 none, 1 right and bottom, 2 left and bottom, 3 right and top, 4 left and
// top. Title positions: 0 none, 1 top border between tee brackets, 2 top border between
// blanks, 3 bottom border between tee brackets, 4 bottom border between blanks. A side or a
// position above 4 counts as 0; a border style above 4 draws as style 0, blank.
struct BoxRecord {
  std::int16_t X1 = 0;  // border rectangle
  std::int16_t Y1 = 0;
  std::int16_t X2 = 0;
  std::int16_t Y2 = 0;
  std::uint16_t FrameColour = 0;  // console foreground of border, title and interior
  std::uint16_t Background = 0;   // console background of the whole box
  std::uint16_t BorderStyle = 0;
  std::uint16_t ShadowSide = 0;
  std::uint16_t ShadowBackground = 0;
  std::uint16_t SavedCursorX = 0;  // console cursor when the box was opened
  std::uint16_t SavedCursorY = 0;
  std::uint16_t TextColour = 0;  // console foreground for text written inside the box
  pc::Text<255> Title;
  std::uint16_t TitlePosition = 0;
  std::array<std::uint8_t, 8> BorderChars{};
  // Saved characters, one text per screen row 1-25 (entry 0 unused), holding the row's saved
  // cells from the saved region's left column on.
  std::array<pc::Text<255>, 26> SavedRows;
  // Saved attribute of each cell, indexed [column 1-80][row 1-25] (entries 0 unused).
  std::array<std::array<std::uint8_t, 26>, 81> SavedAttributes{};
};

// Stores the box; sets BorderChars from the style and empties the save area. Draws nothing.
void DefineBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::uint16_t frameColour, std::uint16_t background, std::uint16_t textColour,
               std::uint16_t borderStyle, std::uint16_t shadowSide, std::uint16_t shadowBackground,
               std::string_view title, std::uint16_t titlePosition, BoxRecord& box);
// Saves the region under the box and its shadow, then draws the box. Leaves the console
// window at the whole screen and the cursor where it was.
void OpenBox(BoxRecord& box);
// Mode 1: console window = the interior; mode 2: the whole box; other modes keep the window.
// The console colours then become TextColour on Background.
void SetBoxWindow(std::uint16_t mode, BoxRecord& box);
// Puts the saved region back and empties the save area. The console window becomes the whole
// screen (the cursor goes to (1, 1)); the console colours are kept.
void CloseBox(BoxRecord& box);
// Steps of OpenBox.
void DrawBoxTitle(BoxRecord& box);
void DrawBoxShadow(BoxRecord& box);

}  // namespace forms
