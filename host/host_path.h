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

class HostPath {
 public:
  HostPath() = default;
  explicit HostPath(std::string_view s) { Assign(s); }

  // The path as the host's calls take it, NUL-terminated.
  const char* CString() const { return chars_.data(); }
  std::string_view View() const { return std::string_view(chars_.data(), length_); }
  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  bool Usable() const { return !overflow_; }

  void Clear() {
    length_ = 0;
    overflow_ = false;
    chars_[0] = '\0';
  }
  void Assign(std::string_view s) {
    Clear();
    Append(s);
  }
  // Appends all of s, or nothing and marks the path overflowed.
  void Append(std::string_view s) {
    if (overflow_) return;
    if (s.size() >= kHostPathCapacity - length_) {
      overflow_ = true;
      return;
    }
    for (char c : s) chars_[length_++] = c;
    chars_[length_] = '\0';
  }
  void Append(char c) { Append(std::string_view(&c, 1)); }
  // Keeps the first n characters; clears an overflow, as the kept part did fit.
  void Truncate(std::size_t n) {
    if (n < length_) length_ = n;
    chars_[length_] = '\0';
    overflow_ = false;
  }

 private:
  std::array<char, kHostPathCapacity> chars_{};
  std::size_t length_ = 0;
  bool overflow_ = false;
};

}  // namespace host
