/*
 * Empties the buffers of curses and stdio before writing a control sequence unbuffered, so bytes
 * reach the terminal in call order.
 */
#include "pc/terminal/terminal_output.h"

#include <curses.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pc::terminal {

void SendControl(std::string_view sequence) {
  doupdate();  // ends by flushing the library's output buffer
  std::fflush(stdout);
  std::size_t done = 0;
  // write() may take only part, say 3 of 8 bytes; the next pass sends the other 5.
  while (done < sequence.size()) {
    ssize_t n = write(STDOUT_FILENO, sequence.data() + done, sequence.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace pc::terminal
