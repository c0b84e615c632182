// The top-line ticker: a marquee that scrolls a message from right to left across one screen
// row. It has no timer: the field editor's idle loop hands it one tick per pass, and every
// TickerInterval + 1 ticks it moves the message one column left with one direct write, so the
// editing cursor never moves. The interval is the marquee's one setting of pace: a tick comes
// with each of the idle loop's key-waiting asks, which the machine answers 7,500 times a
// second, so the setup program's 500 moves it 15 columns a second on any CPU.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen {

// The word every tick must carry to be able to step the marquee; compared exactly (length
// and case). The field editor passes this same constant on each idle pass.
inline constexpr std::string_view kTickWord = "TICKER";

// Ticks counted between two steps: a step comes on the tick after the count has reached it.
// Set directly by the caller that configures the ticker; ResetTicker makes it 1.
extern std::uint16_t TickerInterval;

// Every item of the ticker to its start value: no message, interval 1, count 0, row 1,
// colour "F", nothing shown, column 81, position 0.
void ResetTicker();
// Replaces row, colour code and message; the scroll (count, position, column, shown text)
// and TickerInterval stay as they are, so the marquee goes on without a jump.
void SetTicker(int row, std::string_view colour, std::string_view message);
// One tick: counts, or makes a step when the count has reached TickerInterval and word is
// kTickWord.
void TickTicker(std::string_view word);

}  // namespace screen
