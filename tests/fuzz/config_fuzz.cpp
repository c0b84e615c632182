// Arbitrary bytes as MOXEL.CFG: read them, save them back, and hold the file format's
// promises. The written file has exactly 36 lines, each at most 80 characters ended by CR LF;
// reading it again gives the same values (lines 24-29 cut to their first character); and the
// reader gives the same values whatever pieces the bytes arrive in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "setup/config_format.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const forms::Value& Line(const setup::ConfigPageTable& pages, int line) {
  return setup::SlotValue(pages, setup::SlotOnLine(line));
}

// The page-4 switches that the file keeps as their first character.
bool ShortSwitch(int line) {
  return line >= setup::kTestAgainstAge && line <= setup::kInternalFileId;
}

bool SameValues(const setup::ConfigPageTable& a, const setup::ConfigPageTable& b) {
  for (std::size_t page = 0; page <= setup::kPageCount; ++page) {
    for (std::size_t k = 0; k < a[page].size(); ++k) {
      if (!(a[page][k] == b[page][k])) return false;
    }
  }
  return true;
}

// Static: the tables are large, and the fuzzer runs one input at a time.
setup::ConfigPageTable loaded, again, pieces;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  setup::ParseConfig(bytes, loaded);
  for (std::size_t page = 1; page <= setup::kPageCount; ++page) {
    for (std::size_t k = 0; k <= 25; ++k) {
      const forms::Value& v = loaded[page][k];
      Check(v.Length() <= 80);
      Check(v.View().find('\r') == std::string_view::npos);
      // An LF alone is a character only in a file whose first line end is a CR: the first
      // value ends at that line end, so it never holds one.
      if (page == 1 && k == 1) Check(v.View().find('\n') == std::string_view::npos);
      Check(v.View().find('\x1A') == std::string_view::npos);
      if (k == 0 || k > static_cast<std::size_t>(setup::kPageFieldCount[page])) Check(v.Empty());
    }
  }

  // The same bytes in pieces of a size taken from the input.
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 97;
  setup::ClearPages(pieces);
  setup::ConfigReader reader(pieces);
  for (std::size_t at = 0; at < size; at += piece) reader.Feed(bytes.substr(at, piece));
  Check(SameValues(loaded, pieces));

  const setup::ConfigFileImage image = setup::FormatConfig(loaded);
  const std::string_view out = image.View();
  int lines = 0;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t cr = out.find('\r', start);
    Check(cr != std::string_view::npos && cr + 1 < out.size() && out[cr + 1] == '\n');
    ++lines;
    const std::string_view value = out.substr(start, cr - start);
    Check(value.size() <= 80);
    Check(value == Line(loaded, lines).View().substr(0, ShortSwitch(lines) ? 1 : 80));
    start = cr + 2;
  }
  Check(lines == setup::kConfigLines);

  // Saved and read back: the same values, and the same file once more.
  setup::ParseConfig(out, again);
  for (int line = 1; line <= setup::kConfigLines; ++line) {
    const std::string_view was = Line(loaded, line).View();
    Check(Line(again, line).View() == (ShortSwitch(line) ? was.substr(0, 1) : was));
  }
  Check(setup::FormatConfig(again).View() == out);
  return 0;
}
