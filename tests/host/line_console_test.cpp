#include "host/line_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "tests/support/child_process.h"

namespace {

std::string Drain(int fd) {
  std::string out;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

void WriteTheLines() {
  host::WriteConsoleText("INTERFACING... ");
  host::WriteConsoleLine("Parameters: x");
  host::EndConsoleLine();
}

TEST(LineConsole, WithoutATerminalTheLinesGoToStandardOutput) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  int status = mox_test::RunInChild([&] {
    if (setsid() < 0) return 90;  // a new session has no controlling terminal
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    WriteTheLines();
    return 0;
  });
  close(out[1]);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Drain(out[0]), "INTERFACING... Parameters: x\n\n");
  close(out[0]);
}

TEST(LineConsole, WithATerminalTheLinesGoToItWhateverTheRedirection) {
  // Raw, the terminal passes what it gets; cooked, it turns LF into CR LF itself. Either
  // way a line must end in exactly one CR LF.
  for (bool raw : {true, false}) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios modes{};
    tcgetattr(slave, &modes);
    if (raw) cfmakeraw(&modes);
    modes.c_oflag = raw ? 0 : (OPOST | ONLCR);
    tcsetattr(slave, TCSANOW, &modes);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    int status = mox_test::RunInChild([&] {
      if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) return 90;
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(master);
      WriteTheLines();
      return 0;
    });
    close(out[1]);
    close(slave);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Drain(out[0]), "") << raw;
    // The child has gone, so the master reads what it wrote and then fails (EIO).
    EXPECT_EQ(Drain(master), "INTERFACING... Parameters: x\r\n\r\n") << raw;
    close(master);
    close(out[0]);
  }
}

TEST(LineConsole, ATestsOwnOutputGetsTheLinesInsteadOfTheTerminal) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios modes{};
  tcgetattr(slave, &modes);
  cfmakeraw(&modes);  // where the terminal would get CR LF
  tcsetattr(slave, TCSANOW, &modes);
  int own[2], out[2];
  ASSERT_EQ(pipe(own), 0);
  ASSERT_EQ(pipe(out), 0);
  int status = mox_test::RunInChild([&] {
    if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) return 90;
    dup2(out[1], STDOUT_FILENO);
    close(master);
    if (host::SetConsoleOutput(own[1]) != -1) return 91;
    WriteTheLines();
    // Given back, the lines go to the terminal again.
    if (host::SetConsoleOutput(-1) != own[1]) return 92;
    host::WriteConsoleLine("back");
    return 0;
  });
  close(own[1]);
  close(out[1]);
  close(slave);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Drain(own[0]), "INTERFACING... Parameters: x\n\n");
  EXPECT_EQ(Drain(out[0]), "");
  EXPECT_EQ(Drain(master), "back\r\n");
  close(master);
  close(own[0]);
  close(out[0]);
}

TEST(LineConsole, AReaderThatHasGoneDoesNotEndTheProgram) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);
  int status = mox_test::RunInChild([&] {
    if (setsid() < 0) return 90;
    dup2(out[1], STDOUT_FILENO);
    WriteTheLines();
    return 7;
  });
  close(out[1]);
  EXPECT_EQ(status, 7);
}

}  // namespace
