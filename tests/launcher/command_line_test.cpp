#include "launcher/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Build(const std::vector<std::string>& params) {
  auto at = [&](int i) { return std::string_view(params[static_cast<std::size_t>(i - 1)]); };
  return launcher::BuildCommandLine(static_cast<int>(params.size()), at).String();
}

TEST(CommandLine, WorkedExamplesAndEdgeCases) {
  const std::string a130(130, 'a');
  struct Case {
    std::vector<std::string> Params;
    std::string Line;
  } const cases[] = {
      {{"D"}, "DEBUG SKIP"},
      {{"D", "a", "b"}, "DEBUG SKIP"},
      {{}, "/F: /B: SKIP"},
      {{"a"}, "/F:a /B: SKIP"},
      {{"a", "b"}, "/F:a /B:b SKIP"},
      {{"a", "b", "c", "d"}, "/F:a /B:b c d SKIP"},
      // Only exactly "D" selects the debug call.
      {{"d"}, "/F:d /B: SKIP"},
      {{"DX", "b"}, "/F:DX /B:b SKIP"},
      {{"", "D"}, "/F: /B:D SKIP"},
      {{"a", "", "", "c"}, "/F:a /B:  c SKIP"},
      // Past 126 characters the line is whole here; the program start cuts it.
      {{a130}, "/F:" + a130 + " /B: SKIP"},
  };
  for (const Case& k : cases) {
    std::string shown;
    for (const auto& p : k.Params) shown += "<" + p + ">";
    EXPECT_EQ(Build(k.Params), k.Line) << shown;
  }
}

TEST(CommandLine, EveryAppendIsCutAt255Characters) {
  // "SKIP" is lost when the parameters fill the line.
  const std::string p1(250, '1');
  EXPECT_EQ(Build({p1, "bb"}), ("/F:" + p1 + " /B:bb SKIP").substr(0, 255));
  // The cut falls inside the parameter that passes the limit.
  std::vector<std::string> many(60, "abcd");
  std::string whole = "/F:abcd /B:abcd ";
  for (int i = 3; i <= 60; ++i) whole += "abcd ";
  whole += "SKIP";
  ASSERT_GT(whole.size(), 255u);
  EXPECT_EQ(Build(many), whole.substr(0, 255));
  // A BBS that passes thousands of parameters gets the same first 255 characters.
  std::vector<std::string> lots(5000, "x");
  std::string line = Build(lots);
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.substr(0, 13), "/F:x /B:x x x");
}

}  // namespace
