#include "update_floor.h"

// clang-format off
#include <curses.h>
#include <term.h>
// clang-format on

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace bench {

namespace {

// The DEC special graphics set for 0x5F-0x7E, as terminals draw it (as pty_screen.cpp).
constexpr char32_t kLineDrawing[32] = {
    U' ',      U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
    U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
    U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
    U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7',
};

// The length of a string as the terminal gets it, less its delays ($<...>), which may go as
// nothing at all.
std::size_t Bytes(const char* s) {
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return 0;
  std::size_t n = 0;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p;
      while (*end != '\0' && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    ++n;
  }
  return n;
}

const char* String(const char* name) {
  return tigetstr(const_cast<char*>(name));
}

std::size_t Formatted(const char* name, int a, int b = 0) {
  const char* s = String(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return 0;
  return Bytes(tiparm(s, a, b));
}

std::size_t Utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The SGR parameters that set one part of a rendition, as the shortest form writes them.
std::size_t ColourParameter(int colour) {
  if (colour < 16) return 2;                            // 30-37, 90-97 and their backgrounds
  if (colour < 256) return 5 + (colour < 100 ? 2 : 3);  // 38;5;n
  return 12;                                            // 38;2;r;g;b at the least
}

// The least that an SGR taking the terminal from `from` to `to` can take: CSI, for each part
// that changes to something of its own its parameter and a separator (the last one `m`), and
// for parts that go back to the terminal's own one byte more (a 0, or the `m` of CSI m).
std::size_t PenBytes(const Rendition& from, const Rendition& to) {
  if (from == to) return 0;
  std::size_t n = 2;
  bool back = false;
  auto part = [&](bool differs, bool own, std::size_t parameter) {
    if (!differs) return;
    if (own) {
      back = true;
    } else {
      n += parameter + 1;
    }
  };
  part(from.foreground != to.foreground, to.foreground == Rendition::kDefaultColour,
       ColourParameter(to.foreground));
  part(from.background != to.background, to.background == Rendition::kDefaultColour,
       ColourParameter(to.background));
  part(from.bold != to.bold, !to.bold, 1);
  part(from.dim != to.dim, !to.dim, 1);
  part(from.italic != to.italic, !to.italic, 1);
  part(from.underline != to.underline, !to.underline, 1);
  part(from.blink != to.blink, !to.blink, 1);
  part(from.reverse != to.reverse, !to.reverse, 1);
  part(from.invisible != to.invisible, !to.invisible, 1);
  return n + (back ? 1 : 0);
}

}  // namespace

EntryCosts::EntryCosts(const std::string& term, bool utf8) : utf8_(utf8) {
  int error = 0;
  TERMINAL* saved = cur_term;
  if (setupterm(term.c_str(), 1, &error) != OK) {
    set_curterm(saved);
    return;
  }
  known_ = true;
  backgroundErase_ = tigetflag(const_cast<char*>("bce")) > 0;
  const char* acsc = String("acsc");
  if (Bytes(String("smacs")) > 0 && acsc != nullptr && acsc != reinterpret_cast<const char*>(-1)) {
    for (const char* p = acsc; p[0] != '\0' && p[1] != '\0'; p += 2) {
      const auto letter = static_cast<unsigned char>(p[0]);
      if (letter >= 0x5F && letter <= 0x7E) lineDrawing_.insert(kLineDrawing[letter - 0x5F]);
    }
  }
  cup_.assign(static_cast<std::size_t>(columns_ * rows_), 0);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      cup_[static_cast<std::size_t>(r * columns_ + c)] = Formatted("cup", r, c);
    }
  }
  const int most = std::max(columns_, rows_) + 1;
  for (auto* v : {&hpa_, &vpa_, &cuf_, &cub_, &cud_, &cuu_, &ech_, &rep_}) {
    v->assign(static_cast<std::size_t>(most), 0);
  }
  for (int n = 0; n < most; ++n) {
    const auto i = static_cast<std::size_t>(n);
    hpa_[i] = Formatted("hpa", n);
    vpa_[i] = Formatted("vpa", n);
    if (n == 0) continue;
    cuf_[i] = Formatted("cuf", n);
    cub_[i] = Formatted("cub", n);
    cud_[i] = Formatted("cud", n);
    cuu_[i] = Formatted("cuu", n);
    ech_[i] = Formatted("ech", n);
    // rep's string holds the character it repeats, which the glyph's own bytes stand for.
    const std::size_t rep = Formatted("rep", 'x', n);
    rep_[i] = rep > 0 ? rep - 1 : 0;
  }
  cuf1_ = Bytes(String("cuf1"));
  cub1_ = Bytes(String("cub1"));
  cud1_ = Bytes(String("cud1"));
  cuu1_ = Bytes(String("cuu1"));
  cr_ = Bytes(String("cr"));
  nel_ = Bytes(String("nel"));
  home_ = Bytes(String("home"));
  ht_ = Bytes(String("ht"));
  cbt_ = Bytes(String("cbt"));
  el_ = Bytes(String("el"));
  TERMINAL* loaded = cur_term;
  set_curterm(saved);
  del_curterm(loaded);
}

std::size_t EntryCosts::GlyphBytes(char32_t glyph) const {
  if (!utf8_ || glyph < 0x80 || lineDrawing_.count(glyph) > 0) return 1;
  return Utf8Length(glyph);
}

std::size_t EntryCosts::RowGlyphBytes(const PtyScreen& after, int row,
                                      const std::vector<bool>& changed,
                                      std::set<std::size_t>& penCells) const {
  const int width = after.Columns();
  auto at = [&](int c) { return changed[static_cast<std::size_t>(row * width + c)]; };
  std::size_t bytes = 0;
  for (int c = 0; c < width;) {
    if (!at(c)) {
      ++c;
      continue;
    }
    const char32_t glyph = after.Cell(c, row);
    const Rendition pen = after.CellRendition(c, row);
    int end = c + 1;
    while (end < width && at(end) && after.Cell(end, row) == glyph &&
           after.CellRendition(end, row) == pen) {
      ++end;
    }
    const auto n = static_cast<std::size_t>(end - c);
    std::size_t cost = n * GlyphBytes(glyph);
    if (n > 1 && rep_[std::min(n, rep_.size() - 1)] > 0) {
      cost = std::min(cost, GlyphBytes(glyph) + rep_[std::min(n, rep_.size() - 1)]);
    }
    const bool erasable = glyph == U' ' && pen.foreground == Rendition::kDefaultColour &&
                          !pen.bold && !pen.dim && !pen.italic && !pen.underline && !pen.blink &&
                          !pen.reverse && !pen.invisible &&
                          (pen.background == Rendition::kDefaultColour || backgroundErase_);
    bool erased = false;
    if (erasable) {
      std::size_t erase = ech_[std::min(n, ech_.size() - 1)];
      if (end == width && el_ > 0) erase = erase > 0 ? std::min(erase, el_) : el_;
      if (erase > 0 && erase < cost) {
        cost = erase;
        erased = true;
      }
    }
    if (!erased) penCells.insert(static_cast<std::size_t>(row * width + c));
    bytes += cost;
    c = end;
  }
  return bytes;
}

std::size_t EntryCosts::MoveBytes(const PtyScreen& before, const PtyScreen& after, int firstRow,
                                  const std::vector<bool>& changed) const {
  const int width = after.Columns(), height = after.Rows();
  const auto cells = static_cast<std::size_t>(width * height);
  auto index = [&](int r, int c) { return static_cast<std::size_t>(r * width + c); };
  // The runs of changed cells: [from, to) in a row; each cell's run, -1 for none.
  struct Run {
    int row, from, to;
  };
  std::vector<Run> runs;
  std::vector<int> runOf(cells, -1);
  for (int r = firstRow; r < height; ++r) {
    for (int c = 0; c < width;) {
      if (!changed[index(r, c)]) {
        ++c;
        continue;
      }
      int end = c;
      while (end < width && changed[index(r, end)])
        runOf[index(r, end++)] = static_cast<int>(runs.size());
      runs.push_back({r, c, end});
      c = end;
    }
  }
  constexpr std::size_t kFar = std::numeric_limits<std::size_t>::max() / 4;
  // The shortest ways from every place the cursor may stand before (all but the cells of
  // run `skip`) to every cell.
  auto distances = [&](int skip) {
    std::vector<std::size_t> d(cells, kFar);
    using Item = std::pair<std::size_t, std::size_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    auto reach = [&](std::size_t at, std::size_t cost) {
      if (cost < d[at]) {
        d[at] = cost;
        queue.push({cost, at});
      }
    };
    auto source = [&](int r, int c) {
      if (r < 0 || r >= height || c < 0 || c >= width) return;
      reach(index(r, c), 0);
    };
    source(before.CursorRow(), before.CursorColumn());
    for (int r = firstRow; r < height; ++r) {
      for (int c = 0; c < width; ++c) {
        const int run = runOf[index(r, c)];
        if (run < 0 || run == skip) continue;
        if (c + 1 < width) {
          source(r, c + 1);
        } else {
          source(r, c);  // at the margin, where a wrap waits
          source(r + 1, 0);
        }
      }
    }
    // cup and home reach a cell from anywhere: from a place of the cursor at once.
    for (std::size_t i = 0; i < cells; ++i) {
      if (cup_[i] > 0) reach(i, cup_[i]);
    }
    if (home_ > 0) reach(0, home_);
    while (!queue.empty()) {
      const auto [cost, at] = queue.top();
      queue.pop();
      if (cost != d[at]) continue;
      const int r = static_cast<int>(at) / width, c = static_cast<int>(at) % width;
      auto edge = [&](int tr, int tc, std::size_t bytes) {
        if (bytes == 0 || tr < 0 || tr >= height || tc < 0 || tc >= width) return;
        reach(index(tr, tc), cost + bytes);
      };
      for (int tc = 0; tc < width; ++tc) {
        edge(r, tc, hpa_[static_cast<std::size_t>(tc)]);
        if (tc > c) edge(r, tc, cuf_[static_cast<std::size_t>(tc - c)]);
        if (tc < c) edge(r, tc, cub_[static_cast<std::size_t>(c - tc)]);
      }
      for (int tr = 0; tr < height; ++tr) {
        edge(tr, c, vpa_[static_cast<std::size_t>(tr)]);
        if (tr > r) edge(tr, c, cud_[static_cast<std::size_t>(tr - r)]);
        if (tr < r) edge(tr, c, cuu_[static_cast<std::size_t>(r - tr)]);
      }
      edge(r, c + 1, cuf1_);
      edge(r, c - 1, cub1_);
      edge(r + 1, c, cud1_);
      edge(r - 1, c, cuu1_);
      edge(r, 0, cr_);
      edge(r + 1, 0, nel_);
      edge(r, std::min(width - 1, (c / 8 + 1) * 8), ht_);
      edge(r, c > 0 ? (c - 1) / 8 * 8 : 0, cbt_);
      // Writing a cell moves on by one: a changed one costs nothing more here (its glyph is
      // counted), an unchanged one its glyph again.
      const std::size_t write = changed[at] ? 0 : GlyphBytes(after.Cell(c, r));
      if (c + 1 < width) {
        reach(index(r, c + 1), cost + write);
      } else if (r + 1 < height) {
        reach(index(r + 1, 0), cost + write);
      }
    }
    return d;
  };
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::vector<std::size_t> d = distances(static_cast<int>(i));
    const Run& run = runs[i];
    std::size_t landing = d[index(run.row, run.from)];
    for (int c = run.from + 1; c < run.to; ++c)
      landing = std::min(landing, 1 + d[index(run.row, c)]);
    bytes += landing;
  }
  // Where the cursor ends.
  const int endRow = after.CursorRow(), endColumn = after.CursorColumn();
  if (!runs.empty() || endRow != before.CursorRow() || endColumn != before.CursorColumn()) {
    const std::vector<std::size_t> d = distances(-1);
    bytes += d[index(endRow, endColumn)];
  }
  return bytes;
}

UpdateFloor EntryCosts::Floor(const PtyScreen& before, const PtyScreen& after, int firstRow) const {
  UpdateFloor f;
  const int width = after.Columns(), height = after.Rows();
  std::vector<bool> changed(static_cast<std::size_t>(width * height), false);
  for (int r = firstRow; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      if (before.Cell(c, r) != after.Cell(c, r) ||
          !(before.CellRendition(c, r) == after.CellRendition(c, r))) {
        changed[static_cast<std::size_t>(r * width + c)] = true;
        ++f.changedCells;
      }
    }
  }
  std::set<std::size_t> penCells;
  for (int r = firstRow; r < height; ++r) f.bytes += RowGlyphBytes(after, r, changed, penCells);
  // Each rendition to set, from the cheapest of the others and the one in force.
  std::vector<Rendition> pens;
  for (std::size_t i : penCells) {
    const Rendition pen =
        after.CellRendition(static_cast<int>(i) % width, static_cast<int>(i) / width);
    if (std::find(pens.begin(), pens.end(), pen) == pens.end()) pens.push_back(pen);
  }
  for (const Rendition& pen : pens) {
    std::size_t least = PenBytes(before.Pen(), pen);
    for (const Rendition& other : pens) {
      if (!(other == pen)) least = std::min(least, PenBytes(other, pen));
    }
    f.bytes += least;
  }
  f.bytes += MoveBytes(before, after, firstRow, changed);
  return f;
}

}  // namespace bench
