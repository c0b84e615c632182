// Bytes to the terminal: every byte of an update arrives, however the device takes them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "pc/terminal/terminal_output.h"

namespace pc::terminal {
namespace {

// A device that takes its bytes slowly and in pieces, written to without blocking (a
// terminal whose file another program left non-blocking: the flag belongs to the open file
// that the shell and all its programs share). Each full frame must still arrive whole, or
// the writer would take the terminal to show what it never got.
TEST(WriteAll, EveryByteReachesADeviceThatIsFullAtTimes) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
  std::string frame;
  for (int i = 0; frame.size() < 300'000; ++i) frame += "\033[1;" + std::to_string(i % 80) + "Hx";
  std::string arrived;
  std::thread reader([&] {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(ends[0], buffer, sizeof buffer);
      if (n <= 0) break;
      arrived.append(buffer, static_cast<std::size_t>(n));
      usleep(200);  // slower than the writer: the pipe fills
    }
  });
  const bool written = WriteAll(ends[1], frame);
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_TRUE(written);
  EXPECT_EQ(arrived.size(), frame.size());
  EXPECT_TRUE(arrived == frame);
}

TEST(WriteAll, GivesUpOnADeviceThatIsGone) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  // No reader: the write fails (EPIPE; SIGPIPE ignored here so that the failure is seen).
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  EXPECT_FALSE(WriteAll(ends[1], "bytes"));
  sigaction(SIGPIPE, &old, nullptr);
  close(ends[1]);
}

}  // namespace
}  // namespace pc::terminal
