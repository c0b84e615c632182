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
  std::string_view Bytes;
  Duration After;
};

// Buffers kept from one input to the next: the fuzzer runs millions of inputs, and building
// them afresh (strings of the events, a vector of reads) took most of its time.
std::vector<Read> reads;
std::string all;

void CutIntoReads(std::string_view data) {
  reads.clear();
  std::size_t at = 0;
  while (at < data.size()) {
    const auto header = static_cast<unsigned char>(data[at++]);
    const std::size_t length = (header & 0x1F) + 1u;
    const Duration after = std::chrono::milliseconds(8 * (header >> 5));
    reads.push_back({data.substr(at, length), after});
    at += length;
  }
}

// One event as a comparable record.
struct Event {
  int Kind, A, B, C, D;
  bool operator==(const Event&) const = default;
};

// The decoder's events appended to out, checked on the way.
void Take(KeyDecoder& decoder, std::vector<Event>& out) {
  bool anyKey = false;
  for (const InputEvent& e : decoder.Events()) anyKey = anyKey || e.Kind == InputEvent::Kind::kKey;
  Check(anyKey == decoder.HasKeyEvent());
  while (decoder.HasEvent()) {
    const InputEvent e = decoder.TakeEvent();
    if (e.Kind == InputEvent::Kind::kMouse) {
      Check(e.Column >= 0 && e.Column < pc::terminal::kLargestParameter);
      Check(e.Row >= 0 && e.Row < pc::terminal::kLargestParameter);
      Check((e.Pressed & ~7) == 0 && (e.Released & ~7) == 0);
      Check((e.Pressed & e.Released) == 0);
      out.push_back({1, e.Column, e.Row, e.Pressed, e.Released});
    } else {
      out.push_back({0, e.Key.Character, e.Key.Scan, 0, 0});
    }
  }
  Check(!decoder.HasKeyEvent());
}

std::vector<Event> timedEvents, piecewise, wholeEvents;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CutIntoReads(input);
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
  // Half the inputs come while the start's answers are awaited, as the first bytes of a
  // run do.
  if (size % 4 >= 2) {
    for (KeyDecoder* decoder : {&timed, &pieces, &whole}) decoder->AwaitAnswers();
  }
  timedEvents.clear();
  piecewise.clear();
  wholeEvents.clear();

  // With the pauses as given, and a settling quiet spell at the end.
  for (const Read& r : reads) {
    timed.Feed(r.Bytes, r.After);
    Take(timed, timedEvents);
  }
  timed.Quiet(timed.SettleDelay());
  Take(timed, timedEvents);
  Check(!timed.Waiting());

  // The same bytes with no pause worth the name: in the reads given, and all at once.
  all.clear();
  for (const Read& r : reads) {
    all += r.Bytes;
    pieces.Feed(r.Bytes, Duration(1));
    Take(pieces, piecewise);
  }
  pieces.Quiet(pieces.SettleDelay());
  Take(pieces, piecewise);
  whole.Feed(all, Duration(0));
  whole.Quiet(whole.SettleDelay());
  Take(whole, wholeEvents);
  Check(wholeEvents == piecewise);
  Check(!pieces.Waiting() && !whole.Waiting());
  return 0;
}
