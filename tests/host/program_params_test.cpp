#include "host/program_params.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

using mox_test::ScopedCurrentFolder;
using mox_test::TempFolder;

std::string OwnExecutable() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink adds no terminating NUL, so the length must be passed on; a failure (-1) gives an
  // empty text.
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

TEST(ProgramParams, TheParametersAreTheWordsOfTheJoinedCommandTail) {
  // The arguments stand in one DOS command tail, separated by single spaces, and the tail is
  // split at every character up to and including the space; there is no quoting.
  // clang-format off
  struct Case {
    std::vector<std::string> Args;
    std::vector<std::string> Words;
  } const cases[] = {
      {{"D", "a b"},              {"D", "a", "b"}},
      {{"a b", "c"},              {"a", "b", "c"}},
      {{"", "x", ""},             {"x"}},
      {{"  lead", "trail  "},     {"lead", "trail"}},
      {{"t\tab\x01" "ctl\x1b[2J"}, {"t", "ab", "ctl", "[2J"}},
      {{"\"q r\"", "'s t'"},      {"\"q", "r\"", "'s", "t'"}},
      {{"del\x7f" "c1\x9bhigh\xe9"}, {"del\x7f" "c1\x9bhigh\xe9"}},
      {{" \t\n "},                {}},
      {{},                        {}},
  };
  // clang-format on
  for (const Case& k : cases) {
    std::vector<std::string> held = {"/opt/bbs/doorlink"};
    held.insert(held.end(), k.Args.begin(), k.Args.end());
    std::vector<char*> argv;
    for (auto& a : held) argv.push_back(a.data());
    argv.push_back(nullptr);
    host::SetProgramParams(static_cast<int>(held.size()), argv.data());
    std::vector<std::string> words;
    for (int i = 1; i <= host::ParamCount(); ++i) words.emplace_back(host::ParamStr(i));
    std::string shown;
    for (const auto& a : k.Args) shown += "<" + a + ">";
    EXPECT_EQ(words, k.Words) << shown;
    EXPECT_EQ(host::ParamStr(0), "/opt/bbs/doorlink") << shown;
    // Out of order, and past the last word: an empty text.
    if (!k.Words.empty()) {
      EXPECT_EQ(host::ParamStr(1), k.Words.front()) << shown;
    }
    EXPECT_EQ(host::ParamStr(host::ParamCount() + 1), "") << shown;
    EXPECT_EQ(host::ParamStr(-1), "") << shown;
  }
}

TEST(ProgramParams, OwnPathIsMadeAbsoluteWithoutFollowingLinks) {
  TempFolder folder;
  folder.MakeFolder("real");
  ASSERT_EQ(symlink((folder / "real").c_str(), (folder / "link").c_str()), 0);
  ScopedCurrentFolder here(folder / "link");
  // getcwd gives the folder itself, which the links lead to; what follows it is kept as it
  // was typed, ".." included.
  const std::string cwd = std::filesystem::current_path().string();
  struct Case {
    std::string Given, Own;
  } const cases[] = {
      {"./doorlink", cwd + "/doorlink"},
      {"bin//./doorlink", cwd + "/bin/doorlink"},
      {"../link/doorlink", cwd + "/../link/doorlink"},
      {"/abs/./x//doorlink", "/abs/x/doorlink"},
      {"doorlink", OwnExecutable()},
      {"", OwnExecutable()},
  };
  for (const Case& k : cases) {
    std::string given = k.Given;
    char* argv[] = {given.data(), nullptr};
    host::SetProgramParams(1, argv);
    EXPECT_EQ(host::ParamStr(0), k.Own) << k.Given;
    EXPECT_EQ(host::ParamCount(), 0);
  }
  host::SetProgramParams(0, nullptr);
  EXPECT_EQ(host::ParamStr(0), OwnExecutable());
  EXPECT_EQ(host::ParamStr(1), "");
}

}  // namespace
