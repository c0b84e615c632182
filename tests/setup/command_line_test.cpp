#include "setup/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Mode = setup::CommandLine::Mode;

setup::CommandLine Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "/usr/local/bin/moxsetup");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  setup::CommandLine line = setup::ParseCommandLine(static_cast<int>(words.size()), argv.data());
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(argv[i], words[i].data()) << "the caller's arguments stay in their order";
  }
  return line;
}

const char* NameOf(Mode mode) {
  switch (mode) {
    case Mode::kEdit:
      return "edit";
    case Mode::kPrint:
      return "print";
    case Mode::kCheck:
      return "check";
    case Mode::kHelp:
      return "help";
    case Mode::kVersion:
      return "version";
    case Mode::kWrong:
      return "wrong";
  }
  return "?";
}

TEST(CommandLine, OptionsAndTheFolderInAnyOrder) {
  struct Case {
    std::vector<std::string> words;
    Mode mode;
    std::optional<std::string> folder;
    std::string emulatorConfig;
  };
  const Case cases[] = {
      {{}, Mode::kEdit, std::nullopt, ""},
      {{"/srv/bbs"}, Mode::kEdit, "/srv/bbs", ""},
      {{""}, Mode::kEdit, "", ""},  // given, if empty: not the current folder
      {{"--print"}, Mode::kPrint, std::nullopt, ""},
      {{"--print", "/srv/bbs"}, Mode::kPrint, "/srv/bbs", ""},
      {{"/srv/bbs", "--check"}, Mode::kCheck, "/srv/bbs", ""},
      {{"--che", "bbs"}, Mode::kCheck, "bbs", ""},  // an unambiguous beginning
      {{"--dosbox-conf", "dosbox.conf", "--check"}, Mode::kCheck, std::nullopt, "dosbox.conf"},
      {{"--dosbox-conf=my conf", "bbs"}, Mode::kEdit, "bbs", "my conf"},
      {{"--", "--print"}, Mode::kEdit, "--print", ""},  // a folder of that name
      {{"-"}, Mode::kEdit, "-", ""},
      {{"-h"}, Mode::kHelp, std::nullopt, ""},
      {{"--help", "--no-such-option"}, Mode::kHelp, std::nullopt, ""},
      {{"a", "b", "--version"}, Mode::kVersion, std::nullopt, ""},
      {{"-V"}, Mode::kVersion, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const setup::CommandLine line = Parse(c.words);
    const std::string what = ::testing::PrintToString(c.words);
    EXPECT_STREQ(NameOf(line.RunMode), NameOf(c.mode)) << what << ": " << line.Error;
    EXPECT_EQ(line.Folder, c.folder) << what;
    EXPECT_EQ(line.EmulatorConfig, c.emulatorConfig) << what;
  }
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  const Case cases[] = {
      {{"--foo"}, "unrecognized option '--foo'"},
      {{"--foo=bar", "bbs"}, "unrecognized option '--foo=bar'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"bbs", "-p"}, "invalid option -- 'p'"},
      {{"--dosbox-conf"}, "option '--dosbox-conf' requires an argument"},
      {{"--dos"}, "option '--dosbox-conf' requires an argument"},
      {{"--help=yes"}, "option '--help' doesn't allow an argument"},
      {{"--print=1"}, "option '--print' doesn't allow an argument"},
      {{"a", "b"}, "extra operand 'b'"},
      {{"--print", "a", "--", "b", "c"}, "extra operand 'b'"},
      {{"--print", "--check"}, "--print and --check cannot be used together"},
  };
  for (const Case& c : cases) {
    const setup::CommandLine line = Parse(c.words);
    EXPECT_STREQ(NameOf(line.RunMode), "wrong") << ::testing::PrintToString(c.words);
    EXPECT_EQ(line.Error, c.error) << ::testing::PrintToString(c.words);
  }
}

}  // namespace
