// End-to-end tests of what reaches the real moxsetup from the terminal: what a terminal sends
// that is no key, and bursts of keys faster than any hand. The program runs in a tmux pane
// under the terminal types whose terminfo entries announce either kind of mouse report.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "terminal_junk.h"
#include "tmux_session.h"

namespace terminal_e2e {
namespace {

using namespace std::chrono_literals;

const std::string kMoxsetup = MOXSETUP_PATH;
const std::string kQuestion = "Would you like to save config?";

class Moxsetup {
 public:
  explicit Moxsetup(const std::string& term)
      : tmux_(term, {"LANG=C.UTF-8", "LC_ALL=", "ESCDELAY=25"}, 80, 25,
              "cd " + ShellQuote(folder_.Path()) + " && " + ShellQuote(kMoxsetup) + " 2> " +
                  ShellQuote(folder_.File("err")) + "; echo $? > " +
                  ShellQuote(folder_.File("status")) + "; exec sleep 600") {}

  const TmuxSession& Tmux() const { return tmux_; }
  bool Ended() const { return folder_.Exists("status"); }
  std::string Err() const { return folder_.Read("err"); }

  // Row 1-25 as shown.
  std::string Row(int row) const {
    std::istringstream in(tmux_.CaptureText());
    std::string line;
    for (int i = 1; std::getline(in, line); ++i) {
      if (i == row) return line;
    }
    return "";
  }
  // The 30 value cells of a page 1 text field on its row.
  std::string Field(int row) const {
    std::string line = Row(row);
    // The frame and the label before the value are box-drawing and ASCII: count glyphs.
    std::size_t at = 0, cells = 0;
    while (at < line.size() && cells < 42) {
      unsigned char c = static_cast<unsigned char>(line[at]);
      at += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
      ++cells;
    }
    return line.substr(at, 30);
  }
  std::string Cursor() const { return tmux_.Display("#{cursor_x},#{cursor_y}"); }
  bool WaitForCursorRow(int row, std::chrono::milliseconds limit = 10s) const {
    return tmux_.WaitFor(
        [&] { return Cursor().substr(Cursor().find(',') + 1) == std::to_string(row - 1); }, limit);
  }
  bool WaitForPageOne() const { return tmux_.WaitForText(" Page 1 of 5 "); }

 private:
  TempFolder folder_;  // before the session, so that it outlives the pane's shell
  TmuxSession tmux_;
};

class MoxsetupInputTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MoxsetupInputTest, JunkNeitherEndsItNorAnswersItsQuestion) {
  Moxsetup m(GetParam());
  ASSERT_TRUE(m.WaitForPageOne()) << m.Tmux().CaptureText();
  std::vector<std::string> fields;
  for (int row = 11; row <= 18; ++row) fields.push_back(m.Row(row));
  for (const Junk& junk : TerminalJunk()) {
    m.Tmux().SendLiteral(junk.bytes);
    PauseBeyondTheEscapeDelay();
    ASSERT_FALSE(m.Ended()) << junk.name << " ended moxsetup: " << m.Err();
  }
  // Something the program answers, so that the junk has surely been read before the look.
  m.Tmux().SendKeys("Down");
  ASSERT_TRUE(m.WaitForCursorRow(12)) << m.Tmux().CaptureText();
  EXPECT_EQ(m.Tmux().CaptureText().find(kQuestion), std::string::npos) << m.Tmux().CaptureText();
  for (int row = 11; row <= 18; ++row) {
    EXPECT_EQ(m.Row(row), fields[static_cast<std::size_t>(row - 11)]) << "row " << row;
  }
  m.Tmux().SendKeys("Escape");
  EXPECT_TRUE(m.Tmux().WaitForText(kQuestion)) << m.Tmux().CaptureText();
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST_P(MoxsetupInputTest, APasteKeepsWhatFitsAndTheNextKeyIsAnsweredPromptly) {
  Moxsetup m(GetParam());
  ASSERT_TRUE(m.WaitForPageOne()) << m.Tmux().CaptureText();
  // The work path, emptied, takes a pasted path of exactly its 30 cells whole.
  m.Tmux().SendKeys("Tab BSpace BSpace BSpace BSpace BSpace BSpace BSpace");
  ASSERT_TRUE(m.Tmux().WaitFor([&] { return m.Field(12) == std::string(30, '_'); }))
      << m.Tmux().CaptureText();
  const std::string path = "c:\\bbs\\uploads\\incoming\\friday";
  ASSERT_EQ(path.size(), 30u);
  m.Tmux().SendLiteral(path);
  m.Tmux().SendKeys("Tab");
  ASSERT_TRUE(m.WaitForCursorRow(13)) << m.Tmux().CaptureText();
  EXPECT_EQ(m.Field(12), Upper(path));
  // 2,000 characters into the banner path, which has room for 13: each refused one would
  // beep for 100 ms, 200 s in all, if the beeps did not give way to the keys behind them.
  std::string paste;
  for (int i = 0; i < 2000; ++i) paste += static_cast<char>('a' + i % 26);
  m.Tmux().SendLiteral(paste);
  m.Tmux().SendKeys("Tab");
  EXPECT_TRUE(m.WaitForCursorRow(14, 5s)) << m.Tmux().CaptureText();
  EXPECT_EQ(m.Field(13), "C:\\BBS\\BANNER.TXT" + Upper(paste.substr(0, 13)));
}

INSTANTIATE_TEST_SUITE_P(Terms, MoxsetupInputTest,
                         ::testing::Values("xterm-256color", "tmux-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace terminal_e2e
