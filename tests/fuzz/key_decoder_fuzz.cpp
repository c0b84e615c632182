// Arbitrary bytes as what a terminal sends, cut into reads with pauses between them, through
// the key decoder. Its promises: nothing it does is undefined or out of bounds (the
// sanitizers watch); a mouse report's cell lies within the coordinate limit and names only
// the three buttons; after a quiet spell of the escape delay nothing is left waiting; and
// bytes that arrive within the escape delay of each other decode the same whatever reads
// they come in.
//
// The input: each read is one header byte (low 5 bits: length - 1; high 3 bits: the pause
// before it, in steps of 8 ms, so that some pauses pass the 25 ms delay) and its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pc/terminal_core/key_decoder.h"

namespace {

using pc::terminal::Duration;
using pc::terminal::EightBitMeta;
using pc::terminal::InputEvent;
using pc::terminal::KeyDecoder;

constexpr auto kEscapeDelay = std::chrono::milliseconds(25);

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Read {
  std::string_view bytes;
  Duration after;
};

std::vector<Read> Reads(std::string_view data) {
  std::vector<Read> reads;
  std::size_t at = 0;
  while (at < data.size()) {
    const auto header = static_cast<unsigned char>(data[at++]);
    const std::size_t length = (header & 0x1F) + 1u;
    const Duration after = std::chrono::milliseconds(8 * (header >> 5));
    reads.push_back({data.substr(at, length), after});
    at += length;
  }
  return reads;
}

// Events as comparable text, checked on the way.
std::string Take(KeyDecoder& decoder) {
  std::string out;
  bool anyKey = false;
  for (const InputEvent& e : decoder.Events()) anyKey = anyKey || e.kind == InputEvent::Kind::kKey;
  Check(anyKey == decoder.HasKeyEvent());
  while (decoder.HasEvent()) {
    const InputEvent e = decoder.TakeEvent();
    if (e.kind == InputEvent::Kind::kMouse) {
      Check(e.column >= 0 && e.column < pc::terminal::kLargestParameter);
      Check(e.row >= 0 && e.row < pc::terminal::kLargestParameter);
      Check((e.pressed & ~7) == 0 && (e.released & ~7) == 0);
      Check((e.pressed & e.released) == 0);
      out += "M" + std::to_string(e.column) + "," + std::to_string(e.row) + "," +
             std::to_string(e.pressed) + "," + std::to_string(e.released) + ";";
    } else {
      out += "K" + std::to_string(e.key.character) + "," + std::to_string(e.key.scan) + ";";
    }
  }
  Check(!decoder.HasKeyEvent());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<Read> reads = Reads(input);
  // Settled and emptied at the end of each input, so the next one finds them as new; one
  // set without a Meta key and one with.
  const bool meta = size % 2 == 1;
  static KeyDecoder plain[3] = {KeyDecoder(kEscapeDelay), KeyDecoder(kEscapeDelay),
                                KeyDecoder(kEscapeDelay)};
  static KeyDecoder withMeta[3] = {
      KeyDecoder(kEscapeDelay, pc::terminal::KeyTable(), EightBitMeta::kStrayBytes),
      KeyDecoder(kEscapeDelay, pc::terminal::KeyTable(), EightBitMeta::kStrayBytes),
      KeyDecoder(kEscapeDelay, pc::terminal::KeyTable(), EightBitMeta::kStrayBytes)};
  KeyDecoder* set = meta ? withMeta : plain;
  KeyDecoder &timed = set[0], &pieces = set[1], &whole = set[2];

  // With the pauses as given, and a settling quiet spell at the end.
  for (const Read& r : reads) {
    timed.Feed(r.bytes, r.after);
    Take(timed);
  }
  timed.Quiet(timed.SettleDelay());
  Take(timed);
  Check(!timed.Waiting());

  // The same bytes with no pause worth the name: in the reads given, and all at once.
  std::string all;
  std::string piecewise;
  for (const Read& r : reads) {
    all += r.bytes;
    pieces.Feed(r.bytes, Duration(1));
    piecewise += Take(pieces);
  }
  pieces.Quiet(pieces.SettleDelay());
  piecewise += Take(pieces);
  whole.Feed(all, Duration(0));
  whole.Quiet(whole.SettleDelay());
  Check(Take(whole) == piecewise);
  Check(!pieces.Waiting() && !whole.Waiting());
  return 0;
}
