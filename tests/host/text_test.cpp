/*
 * Checks a text of bounded length: what exceeds the capacity is dropped without an error, and an
 * erase past the end changes nothing.
 */
#include "host/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Text, AssignmentAndAppendCutToCapacity) {
  host::Text<5> t = "abcdefgh";
  EXPECT_EQ(t.View(), "abcde");
  t = "ab";
  // With two of five places taken, only "cde" still fits.
  t += "cdefg";
  EXPECT_EQ(t.View(), "abcde");
  host::Text<3> small = t;
  EXPECT_EQ(small.View(), "abc");
  host::Text<255> big(std::string(300, 'x'));
  EXPECT_EQ(big.Length(), 255u);
}

TEST(Text, HoldsNulAndEditsInPlace) {
  // The explicit length keeps the leading NUL, where a plain literal would end at once.
  host::Text<4> code(std::string_view("\0Q", 2));
  EXPECT_EQ(code.Length(), 2u);
  EXPECT_EQ(code.Byte(0), 0);
  EXPECT_EQ(code.Byte(1), 'Q');

  host::Text<4> t = "abd";
  t.Insert(2, 'c');
  EXPECT_EQ(t.View(), "abcd");
  t.Insert(0, 'z');  // full: the last character falls off
  EXPECT_EQ(t.View(), "zabc");
  t.Erase(1);
  EXPECT_EQ(t.View(), "zbc");
  t.Erase(7);
  EXPECT_EQ(t.View(), "zbc");
  t.Truncate(1);
  EXPECT_EQ(t.View(), "z");
}

}  // namespace
