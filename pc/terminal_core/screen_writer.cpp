#include "pc/terminal_core/screen_writer.h"

#include <algorithm>

namespace pc::terminal {

ScreenWriter::ScreenWriter(const ControlStrings& strings, const TerminalTraits& traits)
    : strings_(strings), rowWriter_(strings, traits), planner_(rowWriter_, traits.BoldSmears) {}

void ScreenWriter::Resize(int columns, int rows) {
  columns_ = columns > 0 ? columns : 0;
  rows_ = rows > 0 ? rows : 0;
  rowWriter_.Resize(columns_, rows_);
  shown_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), kUnknownCell);
  rowChanged_.assign(static_cast<std::size_t>(rows_), 1);
  Forget();
}

void ScreenWriter::Forget() {
  known_ = false;
  state_ = TerminalState{};
  shownShape_.reset();
  shownColour_ = -1;
}

std::string ScreenWriter::Update() {
  std::string out;
  const bool cleared = !known_;
  if (cleared) ClearAll(out);
  std::vector<int> rows;
  for (int row = 0; row < rows_; ++row) {
    if (!rowChanged_[static_cast<std::size_t>(row)]) continue;
    rowChanged_[static_cast<std::size_t>(row)] = 0;
    rows.push_back(row);
  }
  const Draft& draft = planner_.Plan(shown_, state_, rows, cleared);
  out += draft.Bytes;
  state_ = draft.State;
  for (std::size_t i = 0; i < draft.Rows.size(); ++i) {
    const std::vector<Cell>& cells = draft.Shown[i];
    std::copy(cells.begin(), cells.end(),
              shown_.begin() + static_cast<std::ptrdiff_t>(Index(draft.Rows[i], 0)));
  }
  ShowCursor(out);
  return out;
}

void ScreenWriter::ClearAll(std::string& out) {
  // In the terminal's own colours, so that what lies beside the screen is blank.
  rowWriter_.SetPen(out, state_, Pen{});
  const std::string& clear = rowWriter_.Get(Control::kClearScreen);
  out += clear;
  shown_.assign(shown_.size(), clear.empty() ? kUnknownCell : Cell{});
  if (!clear.empty()) state_.Row = state_.Column = 0;
  rowChanged_.assign(rowChanged_.size(), 1);
  known_ = true;
}

void ScreenWriter::ShowCursor(std::string& out) {
  const CursorState& wanted = wantedCursor_;
  const bool onScreen = wanted.At && wanted.At->Row >= 0 && wanted.At->Row < rows_ &&
                        wanted.At->Column >= 0 && wanted.At->Column < columns_;
  const CursorShape shape = onScreen ? wanted.Shape : CursorShape::kHidden;
  if (shape != CursorShape::kHidden)
    rowWriter_.MoveTo(out, state_, wanted.At->Row, wanted.At->Column);
  // A terminal that draws its cursor by reversing the cell shows nothing on a cell whose
  // colours it was given (rxvt-unicode): there the cursor gets the cell's foreground as a
  // colour of its own, as the PC's cursor has, sent again only when that colour changes.
  if (shape != CursorShape::kHidden && wanted.Colour >= 0 && wanted.Colour != shownColour_ &&
      strings_.Has(Parameterised::kCursorColour)) {
    out += strings_.Format(Parameterised::kCursorColour, wanted.Colour);
    shownColour_ = wanted.Colour;
  }
  if (shownShape_ && *shownShape_ == shape) return;
  if (shape == CursorShape::kHidden) {
    out += rowWriter_.Get(Control::kHideCursor);
  } else {
    const bool styles = strings_.Has(Parameterised::kCursorStyle);
    const std::string& block = rowWriter_.Get(Control::kBlockCursor);
    const bool wasHidden = !shownShape_ || *shownShape_ == CursorShape::kHidden;
    if (!styles && shape == CursorShape::kBlock && !block.empty()) {
      // Not every terminal's very visible cursor undoes a hidden one (screen's `CSI 34 l`
      // does not): the normal cursor comes back first.
      if (wasHidden) out += rowWriter_.Get(Control::kShowCursor);
      out += block;
    } else if (!styles || wasHidden) {
      // The normal cursor's string may reset the blinking too: the style goes after it.
      out += rowWriter_.Get(Control::kShowCursor);
    }
    if (styles) {
      // The PC's cursors blink: a block from the top scan line, an underline otherwise.
      out += strings_.Format(Parameterised::kCursorStyle, shape == CursorShape::kBlock ? 1 : 3);
      styled_ = true;
    }
  }
  shownShape_ = shape;
}

}  // namespace pc::terminal
