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

#include "host/text.h"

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

// The numbers that BoxRecord holds for its border style, shadow side and title position. A
// side or a position above 4 counts as none; a border style above 4 draws as a blank one.
enum BorderStyleNumber : std::uint16_t {
  kBlankBorder = 0,
  kSingleBorder = 1,
  kDoubleBorder = 2,
  kDoubleSidesBorder = 3,  // single lines across, double lines down
  kDoubleTopBorder = 4,    // double lines across, single lines down
};
enum ShadowSideNumber : std::uint16_t {
  kNoShadow = 0,
  kShadowRightBelow = 1,
  kShadowLeftBelow = 2,
  kShadowRightAbove = 3,
  kShadowLeftAbove = 4,
};
enum TitlePositionNumber : std::uint16_t {
  kNoTitle = 0,
  kTitleTopInTees = 1,  // set into the top border between the style's tee brackets
  kTitleTopInBlanks = 2,
  kTitleBottomInTees = 3,
  kTitleBottomInBlanks = 4,
};

// What a caller decides about a box: the arguments of DefineBox by name, so that a caller's
// table of boxes says what each number is. Colours are console colours (foreground 0-15,
// background 0-7). What a caller leaves out is 0: black, no shadow, no title.
struct BoxDefinition {
  std::int16_t X1 = 0;  // border rectangle
  std::int16_t Y1 = 0;
  std::int16_t X2 = 0;
  std::int16_t Y2 = 0;
  std::uint16_t FrameColour = 0;  // console foreground of border, title and interior
  std::uint16_t Background = 0;   // console background of the whole box
  std::uint16_t TextColour = 0;   // console foreground for text written inside the box
  std::uint16_t BorderStyle = kBlankBorder;
  std::uint16_t ShadowSide = kNoShadow;
  std::uint16_t ShadowBackground = 0;
  host::Text<255> Title = {};
  std::uint16_t TitlePosition = kNoTitle;
};

// One box: its definition as DefineBox stored it, and what opening it saved.
struct BoxRecord : BoxDefinition {
  std::uint16_t SavedCursorX = 0;  // console cursor when the box was opened
  std::uint16_t SavedCursorY = 0;
  std::array<std::uint8_t, 8> BorderChars{};
  // Saved characters, one text per screen row 1-25 (entry 0 unused), holding the row's saved
  // cells from the saved region's left column on.
  std::array<host::Text<255>, 26> SavedRows;
  // Saved attribute of each cell, indexed [column 1-80][row 1-25] (entries 0 unused).
  std::array<std::array<std::uint8_t, 26>, 81> SavedAttributes{};
};

// Stores the box; sets BorderChars from the style and empties the save area. Draws nothing.
void DefineBox(const BoxDefinition& definition, BoxRecord& box);
// The same, with the arguments one by one in the operation's long-standing order.
void DefineBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::uint16_t frameColour, std::uint16_t background, std::uint16_t textColour,
               std::uint16_t borderStyle, std::uint16_t shadowSide, std::uint16_t shadowBackground,
               std::string_view title, std::uint16_t titlePosition, BoxRecord& box);
// Saves the region under the box and its shadow, then draws the box. Leaves the console
// window at the whole screen and the cursor where it was.
void OpenBox(BoxRecord& box);
// The modes of SetBoxWindow: the console window becomes the box's interior or the whole box;
// any other mode keeps the window as it is.
enum BoxWindowMode : std::uint16_t {
  kBoxInterior = 1,
  kWholeBox = 2,
};
// Sets the console window by mode; the console colours then become TextColour on Background.
void SetBoxWindow(std::uint16_t mode, BoxRecord& box);
// Puts the saved region back and empties the save area. The console window becomes the whole
// screen (the cursor goes to (1, 1)); the console colours are kept.
void CloseBox(BoxRecord& box);
// Steps of OpenBox.
void DrawBoxTitle(BoxRecord& box);
void DrawBoxShadow(BoxRecord& box);

}  // namespace forms
