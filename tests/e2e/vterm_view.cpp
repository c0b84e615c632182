// A terminal that we did not write, for the end-to-end tests: the bytes a program sent to its
// terminal (standard input) go into libvterm set to COLUMNS x ROWS, and what that terminal
// then shows is printed as one JSON object:
//
//   {"cursor": {"x": 0, "y": 0, "visible": true, "shape": "block", "blink": true,
//               "shape_set": false},
//    "rows": [[["a", fg, bg, bold, blink, reverse], ...], ...]}
//
// x and y count from 0. shape is "block", "underline" or "bar"; shape_set says whether the
// program ever chose one (libvterm's start-up cursor is a blinking block). A colour is null
// for the terminal's default, a number for a palette index (0-255) or "#rrggbb" for a direct
// colour, as the program sent it.
//
//   vterm_view COLUMNS ROWS < bytes
#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/code_page.h"

namespace {

struct CursorState {
  bool Visible = true;
  bool Blink = true;
  int Shape = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool ShapeSet = false;
};

int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* cursor = static_cast<CursorState*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      cursor->Visible = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORBLINK:
      cursor->Blink = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE:
      cursor->Shape = value->number;
      cursor->ShapeSet = true;
      break;
    default:
      break;
  }
  return 1;
}

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
      out += escaped;
    } else {
      out += ch;
    }
  }
  out += '"';
}

void AppendColour(std::string& out, const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    out += "null";
  } else if (VTERM_COLOR_IS_INDEXED(&colour)) {
    out += std::to_string(colour.indexed.idx);
  } else {
    char rgb[16];
    std::snprintf(rgb, sizeof rgb, "\"#%02x%02x%02x\"", colour.rgb.red, colour.rgb.green,
                  colour.rgb.blue);
    out += rgb;
  }
}

const char* ShapeName(int shape) {
  switch (shape) {
    case VTERM_PROP_CURSORSHAPE_UNDERLINE:
      return "underline";
    case VTERM_PROP_CURSORSHAPE_BAR_LEFT:
      return "bar";
    default:
      return "block";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vterm_view COLUMNS ROWS < bytes\n");
    return 2;
  }
  const int columns = std::atoi(argv[1]), rows = std::atoi(argv[2]);
  if (columns <= 0 || rows <= 0) {
    std::fprintf(stderr, "vterm_view: bad size %s x %s\n", argv[1], argv[2]);
    return 2;
  }
  VTerm* vt = vterm_new(rows, columns);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  CursorState cursor;
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = SetTermProp;
  vterm_screen_set_callbacks(screen, &callbacks, &cursor);
  vterm_screen_reset(screen, 1);

  std::vector<char> buffer(65536);
  for (;;) {
    std::size_t n = std::fread(buffer.data(), 1, buffer.size(), stdin);
    if (n == 0) break;
    vterm_input_write(vt, buffer.data(), n);
  }
  vterm_screen_flush_damage(screen);

  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &position);
  std::string out = "{\"cursor\": {\"x\": " + std::to_string(position.col) +
                    ", \"y\": " + std::to_string(position.row) +
                    ", \"visible\": " + (cursor.Visible ? "true" : "false") + ", \"shape\": \"" +
                    ShapeName(cursor.Shape) +
                    "\", \"blink\": " + (cursor.Blink ? "true" : "false") +
                    ", \"shape_set\": " + (cursor.ShapeSet ? "true" : "false") + "},\n \"rows\": [";
  for (int row = 0; row < rows; ++row) {
    out += row == 0 ? "\n  [" : ",\n  [";
    for (int column = 0; column < columns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      std::string text;
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        pc::AppendUtf8(text, static_cast<char32_t>(cell.chars[i]));
      }
      if (text.empty()) text = " ";
      if (column > 0) out += ", ";
      out += '[';
      AppendJsonString(out, text);
      out += ", ";
      AppendColour(out, cell.fg, true);
      out += ", ";
      AppendColour(out, cell.bg, false);
      out += cell.attrs.bold ? ", true" : ", false";
      out += cell.attrs.blink ? ", true" : ", false";
      out += cell.attrs.reverse ? ", true]" : ", false]";
    }
    out += ']';
  }
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
  vterm_free(vt);
  return 0;
}
