/*
 * Feeds simulated key strokes to ReadKeyCode and checks the name it returns and the two numbers it
 * writes through its reference arguments. One call drains all the keys that are waiting, so a test
 * decides how many keys a call sees by queuing them together or one after another. Each test, or
 * each row of a table, builds its own SimulatedMachine before calling the reader, so no key is
 * carried over between them.
 */
#include "screen/key_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/console.h"
#include "tests/support/simulated_machine.h"

namespace {

using pc::KeyStroke;
using namespace screen;

struct KeyCodeCase {
  const char* What;
  std::vector<KeyStroke> Waiting;  // all waiting at once
  std::string Name;
  std::uint16_t CharacterCode, ScanCode;
};

// Printable form of a name, so that a failing row shows control characters.
std::string Shown(std::string_view name) {
  // Codes below 32 become a caret and the decimal number: Esc, 27, is shown as "^27".
  std::string s;
  for (char c : name) {
    // Where char is signed, character 255 would be negative and pass the test for b < 32; as an
    // unsigned value it stays as it is.
    auto b = static_cast<unsigned char>(c);
    s += b < 32 ? "^" + std::to_string(b) : std::string(1, c);
  }
  return s;
}

TEST(ReadKeyCode, NamesTheLastWaitingKey) {
  // The numbers come from the last key, the name from the last key that has one: x then Alt+S
  // gives "x" with 0 and 31. An ordinary key reports scan code 0 although its stroke carries one,
  // so 'a' with 30 gives 97 and 0.
  const KeyCodeCase cases[] = {
      {"PgDn", {{0, kScanPgDn}}, "PAGEDOWN", 0, 81},
      {"PgUp", {{0, kScanPgUp}}, "PAGEUP", 0, 73},
      {"F12", {{0, kScanF12}}, "F12", 0, 134},
      {"Shift+Tab", {{0, kScanShiftTab}}, "SHIFT TAB", 0, 15},
      {"a", {{'a', 30}}, "a", 97, 0},
      {"Esc", {{27, 1}}, "\x1B", 27, 0},
      {"Enter", {{13, 28}}, "\r", 13, 0},
      {"Tab", {{9, 15}}, "\t", 9, 0},
      {"Backspace", {{8, 14}}, "\b", 8, 0},
      {"character 255", {{255, 0}}, "\xFF", 255, 0},
      {"Alt+S", {{0, kScanAltS}}, "", 0, 31},
      {"second code 0", {{0, 0}}, "PAUSE/BREAK", 0, 0},
      {"x then Alt+S", {{'x', 45}, {0, kScanAltS}}, "x", 0, 31},
      {"a, b, Left", {{'a', 30}, {'b', 48}, {0, kScanLeft}}, "LEFT", 0, 75},
      {"Left then a", {{0, kScanLeft}, {'a', 30}}, "a", 97, 0},
      {"F1 then Alt+X", {{0, kScanF1}, {0, 45}}, "F1", 0, 45},
  };
  for (const KeyCodeCase& c : cases) {
    pc::SimulatedMachine sim;
    sim.Burst(c.Waiting);
    // No row expects these values, so a number the reader failed to write shows up as a mismatch.
    std::uint16_t characterCode = 1234, scanCode = 5678;
    host::Text<255> name = ReadKeyCode(characterCode, scanCode);
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Shown(name), Shown(c.Name));
    EXPECT_EQ(characterCode, c.CharacterCode);
    EXPECT_EQ(scanCode, c.ScanCode);
    EXPECT_TRUE(sim.Keyboard.Buffer.empty()) << "every waiting key is read";
    // A special key is a 0 followed by its scan code; the call must not stop between the two.
    EXPECT_FALSE(sim.Keyboard.SecondCodePending);
  }
}

// An empty name alone does not mean that no key was waiting, since Alt+S returns one too. The
// untouched numbers make the difference.
TEST(ReadKeyCode, NoKeyWaitingGivesAnEmptyNameAndLeavesTheNumbers) {
  pc::SimulatedMachine sim;
  std::uint16_t characterCode = 1234, scanCode = 5678;
  EXPECT_TRUE(ReadKeyCode(characterCode, scanCode).Empty());
  EXPECT_EQ(characterCode, 1234);
  EXPECT_EQ(scanCode, 5678);
}

// The reader never waits: keys typed one after another arrive one per call.
TEST(ReadKeyCode, ReadsOnlyWhatIsWaiting) {
  pc::SimulatedMachine sim;
  sim.Type("ab").Extended(kScanDel);
  std::uint16_t characterCode = 0, scanCode = 0;
  EXPECT_EQ(ReadKeyCode(characterCode, scanCode), "a");
  EXPECT_EQ(ReadKeyCode(characterCode, scanCode), "b");
  EXPECT_EQ(ReadKeyCode(characterCode, scanCode), "DELETE");
  EXPECT_EQ(scanCode, 83);
  // Del left 0 and 83 behind; 7 in their place shows that the fourth call, with nothing waiting,
  // writes no character code.
  characterCode = scanCode = 7;
  EXPECT_EQ(ReadKeyCode(characterCode, scanCode), "");
  EXPECT_EQ(characterCode, 7);
}

TEST(ReadKeyCode, KeysStuffedIntoTheBufferAreAllReadInOneCall) {
  pc::SimulatedMachine sim;
  sim.StuffKeys({{'1', 2}, {0, kScanEnd}, {'2', 3}, {0, kScanHome}});
  std::uint16_t characterCode = 0, scanCode = 0;
  EXPECT_EQ(ReadKeyCode(characterCode, scanCode), "HOME");
  EXPECT_TRUE(sim.Keyboard.Buffer.empty());
}

TEST(ReadKeyCode, EveryNameOfTheKeyNameTable) {
  struct Entry {
    std::uint16_t Scan;
    const char* Name;
  };
  const Entry table[] = {
      {15, "SHIFT TAB"}, {59, "F1"},     {60, "F2"},     {61, "F3"},           {62, "F4"},
      {63, "F5"},        {64, "F6"},     {65, "F7"},     {66, "F8"},           {67, "F9"},
      {68, "F10"},       {133, "F11"},   {134, "F12"},   {71, "HOME"},         {72, "UP"},
      {73, "PAGEUP"},    {75, "LEFT"},   {77, "RIGHT"},  {79, "END"},          {80, "DOWN"},
      {81, "PAGEDOWN"},  {82, "INSERT"}, {83, "DELETE"}, {114, "PRINTSCREEN"}, {0, "PAUSE/BREAK"},
  };
  for (const Entry& e : table) {
    pc::SimulatedMachine sim;
    sim.Extended(static_cast<std::uint8_t>(e.Scan));
    // 9 is neither the expected character code 0 nor a scan code of the table, so both must have
    // been written.
    std::uint16_t characterCode = 9, scanCode = 9;
    EXPECT_EQ(ReadKeyCode(characterCode, scanCode), e.Name) << "scan " << e.Scan;
    EXPECT_EQ(characterCode, 0);
    EXPECT_EQ(scanCode, e.Scan);
    EXPECT_EQ(SpecialKeyName(e.Scan), e.Name);
  }
  // Codes the table lacks have no name.
  const std::uint16_t kUnnamed[] = {1,  14, 16, 31,  45,  69,  70,  74,
                                    76, 78, 84, 113, 115, 132, 135, 255};
  // Many of these lie right beside a named code, such as 14 and 16 around 15. 31 and 45 are Alt+S
  // and Alt+X, which ReadKeyCode reports by number only.
  for (std::uint16_t scan : kUnnamed) {
    EXPECT_EQ(SpecialKeyName(scan), "") << "scan " << scan;
  }
}

}  // namespace
