#include "pc/terminal_core/input_modes.h"

#include <gtest/gtest.h>

#include <string>

namespace pc::terminal {
namespace {

// The answers as a terminal sends them, through the decoder that notes them.
TerminalAnswers AnswersTo(const std::string& bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes, Duration(0));
  EXPECT_FALSE(decoder.HasEvent()) << "answers are no keys";
  return decoder.Answers();
}

TEST(InputModes, WhatIsSwitchedFollowsWhatTheTerminalAnswered) {
  struct Case {
    const char* Terminal;
    std::string Answers, Enable, Disable;
  };
  // clang-format off
  const Case cases[] = {
      // Knows both Alt modes, both reset (xterm).
      {"xterm", "\x1b[?1036;2$y\x1b[?1039;2$y\x1b[?64;1c",
       "\x1b[?1036h\x1b[?1039h\x1b[?2004h", "\x1b[?2004l\x1b[?1039l\x1b[?1036l"},
      // Knows 1036 only (mlterm): 1039 is left alone.
      {"mlterm", "\x1b[?1036;2$y\x1b[?1039;0$y\x1b[?63;1c",
       "\x1b[?1036h\x1b[?2004h", "\x1b[?2004l\x1b[?1036l"},
      // Already set, or set for good: nothing to do or undo.
      {"set", "\x1b[?1036;1$y\x1b[?1039;3$y\x1b[?1c", "\x1b[?2004h", "\x1b[?2004l"},
      // Answers no mode question (tmux, st): saved, set, restored.
      {"tmux", "\x1b[?1;2c",
       "\x1b[?1036s\x1b[?1036h\x1b[?1039s\x1b[?1039h\x1b[?2004h",
       "\x1b[?2004l\x1b[?1039r\x1b[?1036r"},
      // Has the keyboard protocol: its flag is pushed last and popped first.
      {"kitty", "\x1b[?1036;0$y\x1b[?1039;0$y\x1b[?0u\x1b[?62c",
       "\x1b[?2004h\x1b[>1u", "\x1b[<u\x1b[?2004l"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const InputModes modes(AnswersTo(c.Answers));
    EXPECT_EQ(modes.Enable(), c.Enable) << c.Terminal;
    EXPECT_EQ(modes.Disable(), c.Disable) << c.Terminal;
  }
  EXPECT_TRUE(InputModes(AnswersTo("\x1b[?1u\x1b[?62c")).KeyboardProtocol());
  EXPECT_FALSE(InputModes(AnswersTo("\x1b[?62c")).KeyboardProtocol());
  // Before anything is known nothing is switched, so nothing is undone.
  EXPECT_EQ(InputModes().Enable(), "");
  EXPECT_EQ(InputModes().Disable(), "");
}

// Inside a multiplexer the Alt modes also go to the terminal outside, through the
// multiplexer's own way of passing a string on, saved and set at the start and restored at
// the end; tmux doubles every Esc inside.
TEST(InputModes, InsideAMultiplexerTheAltModesGoToTheTerminalOutsideToo) {
  const TerminalAnswers screenAnswers = AnswersTo("\x1b[?1;2c");
  const InputModes screen(screenAnswers, Multiplexer::kGnuScreen);
  EXPECT_EQ(screen.Enable(),
            "\x1b[?1036s\x1b[?1036h\x1b[?1039s\x1b[?1039h"
            "\x1bP\x1b[?1036s\x1b[?1036h\x1b[?1039s\x1b[?1039h\x1b\\"
            "\x1b[?2004h");
  EXPECT_EQ(screen.Disable(),
            "\x1b[?2004l"
            "\x1bP\x1b[?1039r\x1b[?1036r\x1b\\"
            "\x1b[?1039r\x1b[?1036r");
  const InputModes tmux(AnswersTo("\x1b[?1036;2$y\x1b[?1039;2$y\x1b[?1;2c"), Multiplexer::kTmux);
  EXPECT_EQ(tmux.Enable(),
            "\x1b[?1036h\x1b[?1039h"
            "\x1bPtmux;\x1b\x1b[?1036s\x1b\x1b[?1036h\x1b\x1b[?1039s\x1b\x1b[?1039h\x1b\\"
            "\x1b[?2004h");
  EXPECT_EQ(tmux.Disable(),
            "\x1b[?2004l"
            "\x1bPtmux;\x1b\x1b[?1039r\x1b\x1b[?1036r\x1b\\"
            "\x1b[?1039l\x1b[?1036l");
}

TEST(InputModes, TheMultiplexerAndTheMouseFromTheEnvironment) {
  struct Case {
    const char *Tmux, *Sty, *Term;
    terminal::Multiplexer Multiplexer;
  };
  // clang-format off
  const Case cases[] = {
      {nullptr,            nullptr,          "xterm-256color",  Multiplexer::kNone},
      {"",                 "",               "xterm",           Multiplexer::kNone},
      {"/tmp/tmux-0/default,1,0", nullptr,   "tmux-256color",   Multiplexer::kTmux},
      {"/tmp/tmux-0/default,1,0", nullptr,   "screen",          Multiplexer::kTmux},
      {nullptr,            "12.pts-1.host",  "screen",          Multiplexer::kGnuScreen},
      {nullptr,            "12.pts-1.host",  "xterm-256color",  Multiplexer::kGnuScreen},
      {nullptr,            nullptr,          "screen-256color", Multiplexer::kGnuScreen},  // over ssh
      {nullptr,            nullptr,          "screen.xterm-256color", Multiplexer::kGnuScreen},
      // One inside the other: the inner one's TERM.
      {"/tmp/tmux-0/default,1,0", "12.pts-1.host", "tmux-256color", Multiplexer::kTmux},
      {"/tmp/tmux-0/default,1,0", "12.pts-1.host", "screen",     Multiplexer::kGnuScreen},
      {"/tmp/tmux-0/default,1,0", "12.pts-1.host", "xterm-256color", Multiplexer::kGnuScreen},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(MultiplexerOf(c.Tmux, c.Sty, c.Term), c.Multiplexer) << c.Term;
  }
  // The mouse: off inside GNU screen only, unless the setting says otherwise.
  EXPECT_TRUE(MouseWanted(nullptr, Multiplexer::kNone));
  EXPECT_TRUE(MouseWanted(nullptr, Multiplexer::kTmux));
  EXPECT_FALSE(MouseWanted(nullptr, Multiplexer::kGnuScreen));
  EXPECT_FALSE(MouseWanted("", Multiplexer::kGnuScreen));
  EXPECT_TRUE(MouseWanted("on", Multiplexer::kGnuScreen));
  EXPECT_FALSE(MouseWanted("off", Multiplexer::kNone));
  EXPECT_TRUE(MouseWanted("yes please", Multiplexer::kNone));
}

TEST(InputModes, TheQueryEndsWithTheQuestionEveryTerminalAnswers) {
  EXPECT_EQ(InputModesQuery(), "\x1b[?1036$p\x1b[?1039$p\x1b[?u\x1b[c");
}

}  // namespace
}  // namespace pc::terminal
