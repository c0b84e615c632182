#include "update_floor.h"

// clang-format off
#include <curses.h>
#include <term.h>
// clang-format on

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <tuple>
#include <utility>

namespace bench {

namespace {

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
  part(from.Foreground != to.Foreground, to.Foreground == Rendition::kDefaultColour,
       ColourParameter(to.Foreground));
  part(from.Background != to.Background, to.Background == Rendition::kDefaultColour,
       ColourParameter(to.Background));
  part(from.Bold != to.Bold, !to.Bold, 1);
  part(from.Dim != to.Dim, !to.Dim, 1);
  part(from.Italic != to.Italic, !to.Italic, 1);
  part(from.Underline != to.Underline, !to.Underline, 1);
  part(from.Blink != to.Blink, !to.Blink, 1);
  part(from.Reverse != to.Reverse, !to.Reverse, 1);
  part(from.Invisible != to.Invisible, !to.Invisible, 1);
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
  dch1_ = Bytes(String("dch1"));
  if (dch1_ == 0) dch1_ = Formatted("dch", 1);
  ich1_ = Bytes(String("ich1"));
  if (ich1_ == 0) ich1_ = Formatted("ich", 1);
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
    const bool erasable = glyph == U' ' && pen.Foreground == Rendition::kDefaultColour &&
                          !pen.Bold && !pen.Dim && !pen.Italic && !pen.Underline && !pen.Blink &&
                          !pen.Reverse && !pen.Invisible &&
                          (pen.Background == Rendition::kDefaultColour || backgroundErase_);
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
                                  const std::vector<bool>& changed,
                                  const std::vector<std::pair<int, int>>& landings) const {
  const int width = after.Columns(), height = after.Rows();
  const auto cells = static_cast<std::size_t>(width * height);
  auto index = [&](int r, int c) { return static_cast<std::size_t>(r * width + c); };
  // The runs of changed cells: [from, to) in a row; each cell's run, -1 for none.
  struct Run {
    int Row, From, To;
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
  // A shift is made with the cursor on its cell, which it leaves there.
  for (const auto& [r, c] : landings) {
    if (runOf[index(r, c)] >= 0 && runs[static_cast<std::size_t>(runOf[index(r, c)])].From == c) {
      continue;
    }
    runs.push_back({r, c, c + 1});
  }
  constexpr std::size_t kFar = std::numeric_limits<std::size_t>::max() / 4;
  // The shortest ways to every cell from the places the cursor may stand before a landing,
  // each place labelled with the run whose cell it stands right of (kStart for where the
  // cursor stood, kAnywhere for what cup and home reach from any place). Each cell keeps
  // its three nearest places of different labels, so that a run's landing is weighed from the
  // nearest place outside it, with and without the cursor's first place, in one search for
  // all runs.
  constexpr int kStart = -2, kAnywhere = -3, kNone = -4;
  constexpr int kKept = 3;
  struct Nearest {
    std::size_t Cost[kKept] = {kFar, kFar, kFar};
    int Label[kKept] = {kNone, kNone, kNone};
  };
  std::vector<Nearest> d(cells);
  using Item = std::tuple<std::size_t, std::size_t, int>;  // cost, cell, label
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  auto reach = [&](std::size_t at, std::size_t cost, int label) {
    Nearest& n = d[at];
    int k = 0;
    while (k < kKept && n.Label[k] != label) ++k;
    if (k == kKept) k = kKept - 1;
    if (cost >= n.Cost[k]) return;
    // Into place, nearest first.
    n.Cost[k] = cost;
    n.Label[k] = label;
    for (; k > 0 && n.Cost[k] < n.Cost[k - 1]; --k) {
      std::swap(n.Cost[k], n.Cost[k - 1]);
      std::swap(n.Label[k], n.Label[k - 1]);
    }
    queue.push({cost, at, label});
  };
  auto source = [&](int r, int c, int label) {
    if (r < 0 || r >= height || c < 0 || c >= width) return;
    reach(index(r, c), 0, label);
  };
  source(before.CursorRow(), before.CursorColumn(), kStart);
  for (int r = firstRow; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const int run = runOf[index(r, c)];
      if (run < 0) continue;
      if (c + 1 < width) {
        source(r, c + 1, run);
      } else {
        source(r, c, run);  // at the margin, where a wrap waits
        source(r + 1, 0, run);
      }
    }
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // A shift's landing: the cursor stays where the shift is made.
    if (runs[i].To == runs[i].From + 1 && runOf[index(runs[i].Row, runs[i].From)] < 0) {
      source(runs[i].Row, runs[i].From, static_cast<int>(i));
    }
  }
  for (std::size_t i = 0; i < cells; ++i) {
    if (cup_[i] > 0) reach(i, cup_[i], kAnywhere);
  }
  if (home_ > 0) reach(0, home_, kAnywhere);
  while (!queue.empty()) {
    const auto [cost, at, label] = queue.top();
    queue.pop();
    const Nearest& n = d[at];
    bool current = false;
    for (int k = 0; k < kKept; ++k) current = current || (n.Label[k] == label && n.Cost[k] == cost);
    if (!current) continue;
    const int r = static_cast<int>(at) / width, c = static_cast<int>(at) % width;
    // A lambda may not capture structured bindings under clang 14: copies of them.
    auto edge = [&, cost = cost, label = label](int tr, int tc, std::size_t bytes) {
      if (bytes == 0 || tr < 0 || tr >= height || tc < 0 || tc >= width) return;
      reach(index(tr, tc), cost + bytes, label);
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
      reach(index(r, c + 1), cost + write, label);
    } else if (r + 1 < height) {
      reach(index(r + 1, 0), cost + write, label);
    }
  }
  // The nearest place with neither label.
  auto from = [&](std::size_t at, int run, int other) {
    const Nearest& n = d[at];
    for (int k = 0; k < kKept; ++k) {
      if (n.Label[k] != run && n.Label[k] != other) return n.Cost[k];
    }
    return kFar;
  };
  // Each landing from the nearest place outside its run; the cursor's first place serves
  // one of them at most (the first move starts there), so all are weighed without it and the
  // one that gains most by it takes it.
  std::size_t bytes = 0, gain = 0;
  auto land = [&](std::size_t with, std::size_t without) {
    bytes += without;
    gain = std::max(gain, without - std::min(with, without));
  };
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    const int label = static_cast<int>(i);
    std::size_t with = from(index(run.Row, run.From), label, kNone);
    std::size_t without = from(index(run.Row, run.From), label, kStart);
    for (int c = run.From + 1; c < run.To; ++c) {
      with = std::min(with, 1 + from(index(run.Row, c), label, kNone));
      without = std::min(without, 1 + from(index(run.Row, c), label, kStart));
    }
    land(with, without);
  }
  // Where the cursor ends.
  const int endRow = after.CursorRow(), endColumn = after.CursorColumn();
  if (!runs.empty() || endRow != before.CursorRow() || endColumn != before.CursorColumn()) {
    const std::size_t at = index(endRow, endColumn);
    land(from(at, kNone, kNone), runs.empty() ? from(at, kNone, kNone) : from(at, kStart, kNone));
  }
  bytes -= gain;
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
        ++f.ChangedCells;
      }
    }
  }
  // Rows that moved by a cell go shifted where that leaves fewer cells to write.
  std::vector<std::pair<int, int>> landings;
  auto same = [&](int c, int r, int from) {
    return after.Cell(c, r) == before.Cell(from, r) &&
           after.CellRendition(c, r) == before.CellRendition(from, r);
  };
  for (int r = firstRow; r < height; ++r) {
    auto cell = [&](int c) { return changed[static_cast<std::size_t>(r * width + c)]; };
    int first = 0;
    while (first < width && !cell(first)) ++first;
    if (first >= width - 1) continue;
    std::size_t many = 0;
    for (int c = first; c < width; ++c) many += cell(c) ? 1 : 0;
    for (const bool left : {true, false}) {
      const std::size_t shift = left ? dch1_ : ich1_;
      if (shift == 0) continue;
      std::vector<bool> rest(static_cast<std::size_t>(width), false);
      std::size_t left_over = 0;
      for (int c = first; c < width; ++c) {
        const bool differs =
            left ? (c == width - 1 || !same(c, r, c + 1)) : (c == first || !same(c, r, c - 1));
        rest[static_cast<std::size_t>(c)] = differs;
        left_over += differs ? 1 : 0;
      }
      if (left_over + shift >= many) continue;
      for (int c = first; c < width; ++c) {
        changed[static_cast<std::size_t>(r * width + c)] = rest[static_cast<std::size_t>(c)];
      }
      f.Bytes += shift;
      landings.emplace_back(r, first);
      break;
    }
  }
  std::set<std::size_t> penCells;
  for (int r = firstRow; r < height; ++r) f.Bytes += RowGlyphBytes(after, r, changed, penCells);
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
    f.Bytes += least;
  }
  f.Bytes += MoveBytes(before, after, firstRow, changed, landings);
  return f;
}

}  // namespace bench
