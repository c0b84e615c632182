// A path on the host, as the host's file calls take it: NUL-terminated, in a fixed buffer
// of the host's longest path, so that the DOS services need no heap. A path that does not
// fit is never cut (a cut path would name a different file): the record says it overflowed,
// and every service treats it as naming nothing.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace host {

inline constexpr std::size_t kHostPathCapacity = 4096;  // PATH_MAX on Linux, NUL included

struct HostPath {
  std::array<char, kHostPathCapacity> chars{};
  std::size_t length = 0;
  bool overflow = false;

  HostPath() = default;
  explicit HostPath(std::string_view s) { Assign(s); }

  // The path as the host's calls take it, NUL-terminated.
  const char* CString() const { return chars.data(); }
  std::string_view View() const { return std::string_view(chars.data(), length); }
  bool Empty() const { return length == 0; }
  bool Usable() const { return !overflow; }

  void Clear() {
    length = 0;
    overflow = false;
    chars[0] = '\0';
  }
  void Assign(std::string_view s) {
    Clear();
    Append(s);
  }
  // Appends all of s, or nothing and marks the path overflowed.
  void Append(std::string_view s) {
    if (overflow) return;
    if (s.size() >= kHostPathCapacity - length) {
      overflow = true;
      return;
    }
    for (char c : s) chars[length++] = c;
    chars[length] = '\0';
  }
  void Append(char c) { Append(std::string_view(&c, 1)); }
  // Keeps the first n characters; clears an overflow, as the kept part did fit.
  void Truncate(std::size_t n) {
    if (n < length) length = n;
    chars[length] = '\0';
    overflow = false;
  }
};

}  // namespace host
