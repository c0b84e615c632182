/*
 * Checks that SetProgramParams replaces the stored parameters on each call, that ParamCount leaves
 * out the program's own name, and that ParamStr gives an empty text outside the range. Entry 0 is
 * made absolute from the current folder when it holds a slash; a bare or empty name gives the path
 * of the running executable instead.
 */
#include "host/program_params.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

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

TEST(ProgramParams, ParametersAsGivenAndMissingOnesEmpty) {
  char arg0[] = "/opt/bbs/doorlink";
  char arg1[] = "D";
  char arg2[] = "a b";
  char* argv[] = {arg0, arg1, arg2, nullptr};
  host::SetProgramParams(3, argv);
  EXPECT_EQ(host::ParamCount(), 2);
  EXPECT_EQ(host::ParamStr(0), "/opt/bbs/doorlink");
  EXPECT_EQ(host::ParamStr(1), "D");
  EXPECT_EQ(host::ParamStr(2), "a b");
  EXPECT_EQ(host::ParamStr(3), "");
  EXPECT_EQ(host::ParamStr(-1), "");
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
    std::string given, own;
  } const cases[] = {
      {"./doorlink", cwd + "/doorlink"},
      {"bin//./doorlink", cwd + "/bin/doorlink"},
      {"../link/doorlink", cwd + "/../link/doorlink"},
      {"/abs/./x//doorlink", "/abs/x/doorlink"},
      {"doorlink", OwnExecutable()},
      {"", OwnExecutable()},
  };
  for (const Case& k : cases) {
    // argv needs writable characters and the table is const, so each name is copied first.
    std::string given = k.given;
    char* argv[] = {given.data(), nullptr};
    host::SetProgramParams(1, argv);
    EXPECT_EQ(host::ParamStr(0), k.own) << k.given;
    EXPECT_EQ(host::ParamCount(), 0);
  }
  // Without even a program name, entry 0 still falls back to the executable.
  host::SetProgramParams(0, nullptr);
  EXPECT_EQ(host::ParamStr(0), OwnExecutable());
  EXPECT_EQ(host::ParamStr(1), "");
}

}  // namespace
