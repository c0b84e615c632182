// A length-counted text of 8-bit characters with a fixed capacity. Assigning or appending
// more than the capacity keeps only the first N characters, which is how every text of the
// programs behaves; callers never truncate by hand. Characters are code page 437 bytes and
// may include NUL (hot-key codes hold one), so the length is counted, not terminated.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

template <std::size_t N>
class Text {
  static_assert(N > 0 && N <= 255, "texts hold at most 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  constexpr Text() = default;
  constexpr Text(std::string_view s) { Assign(s); }  // NOLINT: implicit on purpose
  constexpr Text(const char* s) : Text(std::string_view(s)) {}
  template <std::size_t M>
  constexpr Text(const Text<M>& other) {  // NOLINT: cuts like any assignment
    Assign(other.View());
  }

  constexpr Text& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  constexpr Text& operator=(const char* s) { return *this = std::string_view(s); }
  template <std::size_t M>
  constexpr Text& operator=(const Text<M>& other) {
    Assign(other.View());
    return *this;
  }

  constexpr void Assign(std::string_view s) {
    length_ = static_cast<std::uint8_t>(std::min(s.size(), N));
    std::copy_n(s.data(), length_, chars_.data());
  }

  // Appends as much of s as fits.
  constexpr Text& operator+=(std::string_view s) {
    std::size_t room = N - length_;
    std::size_t take = std::min(room, s.size());
    std::copy_n(s.data(), take, chars_.data() + length_);
    length_ = static_cast<std::uint8_t>(length_ + take);
    return *this;
  }
  constexpr Text& operator+=(char c) { return *this += std::string_view(&c, 1); }
  template <std::size_t M>
  constexpr Text& operator+=(const Text<M>& other) {
    return *this += other.View();
  }

  constexpr std::size_t Length() const { return length_; }
  constexpr bool Empty() const { return length_ == 0; }
  constexpr bool Full() const { return length_ == N; }

  // 0-based access; the caller keeps the index below Length().
  constexpr char operator[](std::size_t i) const { return chars_[i]; }
  constexpr char& operator[](std::size_t i) { return chars_[i]; }
  // The byte value of a character, 0-255.
  constexpr std::uint8_t Byte(std::size_t i) const { return static_cast<std::uint8_t>(chars_[i]); }
  // The last character; the caller keeps the text non-empty.
  constexpr char Last() const { return chars_[length_ - 1]; }

  constexpr std::string_view View() const { return std::string_view(chars_.data(), length_); }
  std::string String() const { return std::string(View()); }
  constexpr operator std::string_view() const { return View(); }  // NOLINT

  constexpr void Clear() { length_ = 0; }

  // Inserts c before position pos (0-based); the last character falls off when full.
  constexpr void Insert(std::size_t pos, char c) {
    if (pos > length_) pos = length_;
    std::size_t end = length_ < N ? length_ : N - 1;
    for (std::size_t i = end; i > pos; --i) chars_[i] = chars_[i - 1];
    if (pos < N) chars_[pos] = c;
    if (length_ < N) ++length_;
  }

  // Removes count characters from position pos (0-based).
  constexpr void Erase(std::size_t pos, std::size_t count = 1) {
    // The length never exceeds N; bounding it here lets the optimiser see that every index
    // of the loop stays inside the array (gcc 14 warned of a read past it otherwise).
    const std::size_t length = std::min<std::size_t>(length_, N);
    if (pos >= length) return;
    count = std::min(count, length - pos);
    for (std::size_t i = pos; i + count < length; ++i) chars_[i] = chars_[i + count];
    length_ = static_cast<std::uint8_t>(length - count);
  }

  // Keeps the first n characters.
  constexpr void Truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<std::uint8_t>(n);
  }

  friend constexpr bool operator==(const Text& a, std::string_view b) { return a.View() == b; }
  template <std::size_t M>
  friend constexpr bool operator==(const Text& a, const Text<M>& b) {
    return a.View() == b.View();
  }

 private:
  std::array<char, N> chars_{};
  std::uint8_t length_ = 0;
};

using Text255 = Text<255>;

}  // namespace host
