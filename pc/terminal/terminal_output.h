// Bytes to the terminal: every update, control sequence and restore text goes out here
// (through the machine's device, terminal_device.h, and the crash handler).
#pragma once

#include <string_view>

namespace pc::terminal {

// Writes all of `bytes` to fd in as few writes as the device takes, going on after a
// signal and waiting where a non-blocking device is full; gives up when the device
// refuses. Only write() and poll(), so a crash handler may use it too.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace pc::terminal
