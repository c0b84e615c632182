// The floor that moxsetup's idle CPU is measured against: the least a program can do that
// keeps a marquee of 15 steps a second going on its terminal. It waits in poll() on its
// terminal until the next step is due, 15 times a second on an absolute deadline, and then
// writes one step of 24 bytes (the cursor to row 1, a cell deleted there, the new cell at
// the row's end and the cursor back), as moxsetup's own marquee does. Nothing else: no
// screen of its own, no key decoding. It ends when its terminal goes or a signal ends it.
#include <poll.h>
#include <time.h>
#include <unistd.h>

int main() {
  static const char kStep[] = "\033[1;1H\033[P\033[1;80H#\033[11;7H";
  static_assert(sizeof kStep - 1 == 24);
  constexpr long kPeriodNs = 1'000'000'000L / 15;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    next.tv_nsec += kPeriodNs;
    if (next.tv_nsec >= 1'000'000'000L) {
      next.tv_nsec -= 1'000'000'000L;
      ++next.tv_sec;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left =
        (next.tv_sec - now.tv_sec) * 1'000'000'000LL + (next.tv_nsec - now.tv_nsec);
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&fd, 1, left > 0 ? static_cast<int>((left + 999'999) / 1'000'000) : 0);
    if (ready > 0) {
      char buffer[256];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return 0;
    }
    if (write(STDOUT_FILENO, kStep, sizeof kStep - 1) < 0) return 0;
  }
}
