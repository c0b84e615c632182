/*
 * Runs setup::ParseCommandLine over tables of word lists and compares the resulting mode, folder,
 * options and error text with each row. Parse turns a row's words into an argument array like the
 * one main receives, and NameOf turns modes into words so that a failing row is readable. Accepted
 * lines and --set have a table each; the last table holds the lines that must end in Mode::kWrong
 * with an exact message.
 */
#include "setup/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Mode = setup::CommandLine::Mode;

setup::CommandLine Parse(std::vector<std::string> words) {
  // The program name goes in before any pointer is taken, because inserting moves the strings and
  // would leave earlier pointers stale.
  words.insert(words.begin(), "/usr/local/bin/moxsetup");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  // The closing null is not counted: for an empty row the parser gets a count of 1 and an array of
  // two pointers.
  argv.push_back(nullptr);
  setup::CommandLine line = setup::ParseCommandLine(static_cast<int>(words.size()), argv.data());
  // Compares the pointers, not the text. A parser that moves operands behind the options in place,
  // as GNU getopt_long does by default, would fail here for "bbs --dosbox".
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(argv[i], words[i].data()) << "the caller's arguments stay in their order";
  }
  // The words and the pointer array end with this function, so the result must not refer to them.
  return line;
}

// The switch has no default, which lets a compiler warn when a new mode is not listed; "?" is left
// for a value outside the enumeration.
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
    case Mode::kSet:
      return "set";
    case Mode::kWrong:
      return "wrong";
  }
  return "?";
}

TEST(CommandLine, OptionsAndTheFolderInAnyOrder) {
  struct Case {
    std::vector<std::string> Words;
    ::Mode Mode;
    // No value means that no folder was given, which differs from a folder given as an empty word.
    std::optional<std::string> Folder;
    std::string EmulatorConfig;
    // --dosbox sets this flag and leaves EmulatorConfig empty, while --dosbox-conf fills
    // EmulatorConfig and leaves the flag false. Rows without --dosbox omit it.
    bool FindEmulatorConfig = false;
  };
  const Case cases[] = {
      {{}, Mode::kEdit, std::nullopt, ""},
      {{"--dosbox", "--check", "bbs"}, Mode::kCheck, "bbs", "", true},
      {{"bbs", "--dosbox"}, Mode::kEdit, "bbs", "", true},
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
    const setup::CommandLine line = Parse(c.Words);
    // PrintToString quotes the words, so a row with one empty word can be told from a row with
    // none.
    const std::string what = ::testing::PrintToString(c.Words);
    EXPECT_STREQ(NameOf(line.RunMode), NameOf(c.Mode)) << what << ": " << line.Error;
    EXPECT_EQ(line.Folder, c.Folder) << what;
    EXPECT_EQ(line.EmulatorConfig, c.EmulatorConfig) << what;
    EXPECT_EQ(line.FindEmulatorConfig, c.FindEmulatorConfig) << what;
  }
}

// --set may be repeated; its values are kept in order, as typed, for the fields to judge.
TEST(CommandLine, SetKeepsItsValuesInOrderAndTakesCheck) {
  struct Case {
    std::vector<std::string> Words;
    ::Mode Mode;
    // Nothing is checked or merged at this stage: "x" without a number, "1=" without a value and
    // two settings for 16 are all kept. The word after --set is its value even if it looks like an
    // option, so "--set --check" stores "--check" and asks for no check.
    std::vector<std::string> Settings;
    // Together with --set, --check is no second mode: the mode stays kSet and this flag is raised,
    // whichever of the two comes first.
    bool CheckFirst;
    std::optional<std::string> Folder;
  };
  // clang-format off
  const Case cases[] = {
      {{"--set", "2=C:\\W", "bbs"},                 Mode::kSet, {"2=C:\\W"},       false, "bbs"},
      {{"--set=16=no", "--set", "16=yes"},          Mode::kSet, {"16=no", "16=yes"}, false, std::nullopt},
      {{"--check", "--set", "x", "bbs"},            Mode::kSet, {"x"},               true,  "bbs"},
      {{"bbs", "--se", "1=", "--check"},            Mode::kSet, {"1="},              true,  "bbs"},
      {{"--set", "--check"},                        Mode::kSet, {"--check"},         false, std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    const setup::CommandLine line = Parse(c.Words);
    const std::string what = ::testing::PrintToString(c.Words);
    EXPECT_STREQ(NameOf(line.RunMode), NameOf(c.Mode)) << what << ": " << line.Error;
    EXPECT_EQ(line.Settings, c.Settings) << what;
    EXPECT_EQ(line.CheckFirst, c.CheckFirst) << what;
    EXPECT_EQ(line.Folder, c.Folder) << what;
  }
}

// A shortened option is reported by its full name, as with --dosbox-c, but --dos fits two options
// and is refused. A missing argument and an empty one have different messages. Of several surplus
// operands the first is named, so "a -- b c" complains about b. Two modes that clash are named in
// a fixed order: --print comes first even when --set was typed before it.
TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> Words;
    std::string Error;
  };
  const Case cases[] = {
      {{"--foo"}, "unrecognized option '--foo'"},
      {{"--foo=bar", "bbs"}, "unrecognized option '--foo=bar'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"bbs", "-p"}, "invalid option -- 'p'"},
      {{"--dosbox-conf"}, "option '--dosbox-conf' requires an argument"},
      {{"--dos"}, "option '--dos' is ambiguous; possibilities: '--dosbox-conf' '--dosbox'"},
      {{"--dosbox-c"}, "option '--dosbox-conf' requires an argument"},
      {{"--dosbox=yes"}, "option '--dosbox' doesn't allow an argument"},
      {{"--dosbox", "--dosbox-conf", "x"}, "--dosbox and --dosbox-conf cannot be used together"},
      {{"--dosbox-conf", ""}, "option '--dosbox-conf' requires a file name"},
      {{"--dosbox-conf=", "--print"}, "option '--dosbox-conf' requires a file name"},
      {{"--help=yes"}, "option '--help' doesn't allow an argument"},
      {{"--print=1"}, "option '--print' doesn't allow an argument"},
      {{"a", "b"}, "extra operand 'b'"},
      {{"--print", "a", "--", "b", "c"}, "extra operand 'b'"},
      {{"--print", "--check"}, "--print and --check cannot be used together"},
      {{"--set", "1=2", "--print"}, "--print and --set cannot be used together"},
      {{"--set"}, "option '--set' requires an argument"},
  };
  for (const Case& c : cases) {
    const setup::CommandLine line = Parse(c.Words);
    // The mode is checked as well as the text, since a caller that looks only at RunMode must not
    // take a faulty line for a valid one.
    EXPECT_STREQ(NameOf(line.RunMode), "wrong") << ::testing::PrintToString(c.Words);
    EXPECT_EQ(line.Error, c.Error) << ::testing::PrintToString(c.Words);
  }
}

}  // namespace
