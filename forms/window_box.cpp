#include "forms/window_box.h"

#include <algorithm>
#include <string>

#include "pc/console.h"
#include "screen/direct_video.h"

namespace forms {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// Border characters by style (code page 437), in BorderPart order.
constexpr std::array<std::array<std::uint8_t, 8>, 5> kBorderStyles{{
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xC4, 0xB3, 0xDA, 0xC0, 0xBF, 0xD9, 0xB4, 0xC3},
    {0xCD, 0xBA, 0xC9, 0xC8, 0xBB, 0xBC, 0xB5, 0xC6},
    {0xC4, 0xBA, 0xD6, 0xD3, 0xB7, 0xBD, 0xB4, 0xC3},
    {0xCD, 0xB3, 0xD5, 0xD4, 0xB8, 0xBE, 0xB5, 0xC6},
}};

struct Region {
  int Left, Top, Right, Bottom;
};

bool HasShadowSide(const BoxRecord& box) {
  return box.ShadowSide >= kShadowRightBelow && box.ShadowSide <= kShadowLeftAbove;
}

bool HasTitle(const BoxRecord& box) {
  return box.TitlePosition >= kTitleTopInTees && box.TitlePosition <= kTitleBottomInBlanks;
}

// The border rectangle extended by the shadow, as the shadow side asks for it.
Region ShadowedRegion(const BoxRecord& box) {
  Region r{box.X1, box.Y1, box.X2, box.Y2};
  switch (box.ShadowSide) {
    case kShadowRightBelow:
      r.Bottom += 1, r.Right += 2;
      break;
    case kShadowLeftBelow:
      r.Bottom += 1, r.Left -= 2;
      break;
    case kShadowRightAbove:
      r.Top -= 1, r.Right += 2;
      break;
    case kShadowLeftAbove:
      r.Top -= 1, r.Left -= 2;
      break;
    default:
      break;
  }
  return r;
}

bool OnScreen(const Region& r) {
  return r.Left >= 1 && r.Top >= 1 && r.Right <= kColumns && r.Bottom <= kRows;
}

bool ShadowFits(const BoxRecord& box) {
  return HasShadowSide(box) && OnScreen(ShadowedRegion(box));
}

// The cells that the box saves: its border rectangle, with the shadow's cells when the shadow
// fits on the screen. Kept within the screen even for a box that is not, so that the save
// area is never indexed outside its tables.
Region SavedRegion(const BoxRecord& box) {
  Region r = ShadowFits(box) ? ShadowedRegion(box) : Region{box.X1, box.Y1, box.X2, box.Y2};
  r.Left = std::max(r.Left, 1);
  r.Top = std::max(r.Top, 1);
  r.Right = std::min(r.Right, kColumns);
  r.Bottom = std::min(r.Bottom, kRows);
  return r;
}

void EmptySaveArea(BoxRecord& box) {
  for (auto& row : box.SavedRows) row.Clear();
  for (auto& column : box.SavedAttributes) column.fill(0);
}

void WriteRepeated(std::uint8_t character, int count) {
  for (int i = 0; i < count; ++i) pc::WriteChar(character);
}

// A shadow cell keeps its character and takes the console colours of the moment. It goes
// straight into video memory: through the console, a control character there (CR, LF, BS,
// BEL) would move the cursor or sound instead of being shown, and a shadow cell in the last
// cell of the screen would scroll it.
void ShadeCell(int column, int row) {
  char c = static_cast<char>(screen::CharAt(column, row));
  screen::WriteAttrAt(column, row, pc::TextAttribute(), std::string_view(&c, 1));
}

// Every cell of the saved region, character and attribute, row by row from the top.
void SaveRegion(BoxRecord& box) {
  Region saved = SavedRegion(box);
  for (int row = saved.Top; row <= saved.Bottom; ++row) {
    const auto savedRow = static_cast<std::size_t>(row);
    for (int column = saved.Left; column <= saved.Right; ++column) {
      box.SavedRows[savedRow] += static_cast<char>(screen::CharAt(column, row));
      box.SavedAttributes[static_cast<std::size_t>(column)][savedRow] = screen::AttrAt(column, row);
    }
  }
}

// The border in the frame colours, with a blank interior.
void DrawFrame(const BoxRecord& box) {
  pc::SetTextColour(box.FrameColour);
  pc::SetTextBackground(box.Background);
  const auto& chars = box.BorderChars;
  int inner = std::max(box.X2 - box.X1 - 1, 0);

  pc::MoveCursor(box.X1, box.Y1);
  pc::WriteChar(chars[kTopLeft]);
  WriteRepeated(chars[kHorizontal], inner);
  pc::WriteChar(chars[kTopRight]);

  for (int row = box.Y1 + 1; row < box.Y2; ++row) {
    pc::MoveCursor(box.X1, row);
    pc::WriteChar(chars[kVertical]);
    WriteRepeated(' ', inner);
    pc::WriteChar(chars[kVertical]);
  }

  pc::MoveCursor(box.X1, box.Y2);
  pc::WriteChar(chars[kBottomLeft]);
  WriteRepeated(chars[kHorizontal], inner);
  // Through the console, the last cell of the screen would scroll it.
  char corner = static_cast<char>(chars[kBottomRight]);
  screen::WriteAttrAt(box.X2, box.Y2, screen::AttrAt(box.X1, box.Y2), std::string_view(&corner, 1));
}

}  // namespace

void DefineBox(const BoxDefinition& definition, BoxRecord& box) {
  static_cast<BoxDefinition&>(box) = definition;
  // A style outside the table draws a blank frame, as style 0 does.
  box.BorderChars =
      kBorderStyles[definition.BorderStyle < kBorderStyles.size() ? definition.BorderStyle : 0];
  EmptySaveArea(box);
}

void DefineBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::uint16_t frameColour, std::uint16_t background, std::uint16_t textColour,
               std::uint16_t borderStyle, std::uint16_t shadowSide, std::uint16_t shadowBackground,
               std::string_view title, std::uint16_t titlePosition, BoxRecord& box) {
  DefineBox({x1, y1, x2, y2, frameColour, background, textColour, borderStyle, shadowSide,
             shadowBackground, title, titlePosition},
            box);
}

void OpenBox(BoxRecord& box) {
  box.SavedCursorX = static_cast<std::uint16_t>(pc::WhereColumn());
  box.SavedCursorY = static_cast<std::uint16_t>(pc::WhereRow());
  pc::SetWindow(1, 1, kColumns, kRows);
  SaveRegion(box);
  DrawFrame(box);
  if (HasTitle(box)) DrawBoxTitle(box);
  if (ShadowFits(box)) DrawBoxShadow(box);
  pc::MoveCursor(box.SavedCursorX, box.SavedCursorY);
}

void SetBoxWindow(std::uint16_t mode, BoxRecord& box) {
  if (mode == kBoxInterior) {
    pc::SetWindow(box.X1 + 1, box.Y1 + 1, box.X2 - 1, box.Y2 - 1);
  } else if (mode == kWholeBox) {
    pc::SetWindow(box.X1, box.Y1, box.X2, box.Y2);
  }
  pc::SetTextColour(box.TextColour);
  pc::SetTextBackground(box.Background);
}

void CloseBox(BoxRecord& box) {
  pc::SetWindow(1, 1, kColumns, kRows);
  // Put back straight into video memory: the console would scroll at the last cell of the
  // screen and would act on saved control characters instead of showing them.
  Region saved = SavedRegion(box);
  for (int row = saved.Top; row <= saved.Bottom; ++row) {
    const auto savedRow = static_cast<std::size_t>(row);
    const host::Text<255>& chars = box.SavedRows[savedRow];
    for (std::size_t k = 0; k < chars.Length(); ++k) {
      int column = saved.Left + static_cast<int>(k);
      if (column > saved.Right) break;
      screen::WriteAttrAt(column, row,
                          box.SavedAttributes[static_cast<std::size_t>(column)][savedRow],
                          chars.View().substr(k, 1));
    }
  }
  EmptySaveArea(box);
}

void DrawBoxTitle(BoxRecord& box) {
  if (!HasTitle(box)) return;
  bool tees = box.TitlePosition == kTitleTopInTees || box.TitlePosition == kTitleBottomInTees;
  std::string text;
  text += tees ? static_cast<char>(box.BorderChars[kTitleLeft]) : ' ';
  text += box.Title.View();
  text += tees ? static_cast<char>(box.BorderChars[kTitleRight]) : ' ';
  int row = box.TitlePosition <= kTitleTopInBlanks ? box.Y1 : box.Y2;
  int width = box.X1 + box.X2;

  pc::MoveCursor(box.X1, row);
  // Where WriteCentred would start: its column, or the cursor when that lies off the window.
  int length = static_cast<int>(text.size());
  int start = (width - length) / 2 + 1;
  if (start < 1 || start > kColumns) start = pc::WhereColumn();
  if (row == kRows && start + length - 1 >= kColumns) {
    // A title reaching the last cell of the screen would make the console scroll: that cell
    // goes straight into video memory, and what would run off the screen is dropped.
    pc::MoveCursor(start, row);
    std::size_t before = static_cast<std::size_t>(kColumns - start);
    pc::WriteText(std::string_view(text).substr(0, before));
    screen::WriteAttrAt(kColumns, kRows, pc::TextAttribute(),
                        std::string_view(text).substr(before, 1));
    return;
  }
  screen::WriteCentred(static_cast<std::uint16_t>(width), text);
}

void DrawBoxShadow(BoxRecord& box) {
  if (!ShadowFits(box)) return;
  bool lightBackground = box.ShadowBackground == 7 || box.ShadowBackground == 15;
  pc::SetTextColour(lightBackground ? 8 : 7);
  pc::SetTextBackground(box.ShadowBackground);

  bool below = box.ShadowSide == kShadowRightBelow || box.ShadowSide == kShadowLeftBelow;
  bool right = box.ShadowSide == kShadowRightBelow || box.ShadowSide == kShadowRightAbove;
  int shift = right ? 2 : -2;
  int shadowRow = below ? box.Y2 + 1 : box.Y1 - 1;
  for (int column = box.X1 + shift; column <= box.X2 + shift; ++column) {
    ShadeCell(column, shadowRow);
  }
  int firstColumn = right ? box.X2 + 1 : box.X1 - 2;
  int firstRow = below ? box.Y1 + 1 : box.Y1;
  int lastRow = below ? box.Y2 : box.Y2 - 1;
  for (int row = firstRow; row <= lastRow; ++row) {
    ShadeCell(firstColumn, row);
    ShadeCell(firstColumn + 1, row);
  }
}

}  // namespace forms
