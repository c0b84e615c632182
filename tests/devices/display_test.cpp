#include "devices/display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "tests/support/simulated_machine.h"

namespace devices {

// Class names in failure messages instead of raw bytes.
std::ostream& operator<<(std::ostream& out, AdapterClass adapter) {
  static constexpr const char* kNames[] = {"NoDisplay", "Mda",       "Cga",
                                           "EgaMono",   "EgaColour", "VgaMono",
                                           "VgaColour", "McgaMono",  "McgaColour"};
  return out << kNames[static_cast<int>(adapter)];
}

std::ostream& operator<<(std::ostream& out, FontHeightClass height) {
  static constexpr const char* kNames[] = {"EightLines", "FourteenLines", "SixteenOrOther"};
  return out << kNames[static_cast<int>(height)];
}

}  // namespace devices

namespace {

using devices::AdapterClass;
using devices::FontHeightClass;

constexpr int kNone = -1;  // the BIOS does not answer the display combination call

struct DisplayCase {
  const char* Name;
  int CombinationCode;      // kNone, or the active display code of the 1A00h call
  int EgaDisplay;           // kNone when no EGA answers, else BH of the EGA call
  std::uint16_t Equipment;  // int 11h
  std::uint8_t FontHeight;  // scan lines the font call reports
  std::uint8_t Columns;     // of the current video mode
  AdapterClass Adapter;
  FontHeightClass Height;
  std::uint8_t Rows;
};

// Equipment words: bits 4-5 are the initial video mode; the other bits are noise that must
// not matter.
constexpr std::uint16_t kEquipNone = 0xFFCF;
constexpr std::uint16_t kEquipColour40 = 0x0010;
constexpr std::uint16_t kEquipColour80 = 0x4123;
constexpr std::uint16_t kEquipMono = 0x0031;

constexpr DisplayCase kDisplayCases[] = {
    // Display combination code answered.
    {"VGA colour 80x25", 0x08, 0, 0x20, 16, 80, AdapterClass::VgaColour,
     FontHeightClass::kSixteenOrOther, 25},
    {"VGA colour 8-line font", 0x08, 0, 0x20, 8, 80, AdapterClass::VgaColour,
     FontHeightClass::kEightLines, 50},
    {"VGA colour 14-line font", 0x08, 0, 0x20, 14, 80, AdapterClass::VgaColour,
     FontHeightClass::kFourteenLines, 28},
    {"VGA colour odd font", 0x08, 0, 0x20, 19, 80, AdapterClass::VgaColour,
     FontHeightClass::kSixteenOrOther, 25},
    {"VGA mono 8-line font", 0x07, 1, 0x30, 8, 80, AdapterClass::VgaMono,
     FontHeightClass::kEightLines, 50},
    {"VGA mono 16-line font", 0x07, 1, 0x30, 16, 80, AdapterClass::VgaMono,
     FontHeightClass::kSixteenOrOther, 25},
    {"VGA 40 columns", 0x08, 0, 0x10, 16, 40, AdapterClass::VgaColour,
     FontHeightClass::kSixteenOrOther, 25},
    {"code 04h EGA colour 8-line", 0x04, 0, 0x20, 8, 80, AdapterClass::EgaColour,
     FontHeightClass::kEightLines, 43},
    {"code 05h EGA mono 14-line", 0x05, 1, 0x30, 14, 80, AdapterClass::EgaMono,
     FontHeightClass::kFourteenLines, 25},
    {"code 00h no display", 0x00, kNone, 0x20, 8, 80, AdapterClass::NoDisplay,
     FontHeightClass::kSixteenOrOther, 25},
    // MDA, CGA and MCGA never ask for the font: the BIOS answer here would change the rows.
    {"code 01h MDA", 0x01, kNone, 0x30, 8, 80, AdapterClass::Mda, FontHeightClass::kFourteenLines,
     25},
    {"code 02h CGA", 0x02, kNone, 0x20, 14, 80, AdapterClass::Cga, FontHeightClass::kEightLines,
     25},
    {"code 0Ah MCGA colour", 0x0A, kNone, 0x20, 8, 80, AdapterClass::McgaColour,
     FontHeightClass::kSixteenOrOther, 25},
    {"code 0Bh MCGA mono", 0x0B, kNone, 0x30, 14, 80, AdapterClass::McgaMono,
     FontHeightClass::kSixteenOrOther, 25},
    {"code 0Ch MCGA colour", 0x0C, kNone, 0x20, 8, 80, AdapterClass::McgaColour,
     FontHeightClass::kSixteenOrOther, 25},
    {"code 06h unknown", 0x06, kNone, 0x20, 8, 80, AdapterClass::Cga, FontHeightClass::kEightLines,
     25},
    {"code FFh unknown", 0xFF, kNone, 0x20, 14, 80, AdapterClass::Cga, FontHeightClass::kEightLines,
     25},
    {"code 03h unknown", 0x03, kNone, 0x20, 8, 80, AdapterClass::Cga, FontHeightClass::kEightLines,
     25},
    // No display combination code: the EGA call answers.
    {"EGA colour 43-line", kNone, 0, 0x20, 8, 80, AdapterClass::EgaColour,
     FontHeightClass::kEightLines, 43},
    {"EGA colour 14-line", kNone, 0, 0x20, 14, 80, AdapterClass::EgaColour,
     FontHeightClass::kFourteenLines, 25},
    {"EGA mono 43-line", kNone, 1, 0x30, 8, 80, AdapterClass::EgaMono, FontHeightClass::kEightLines,
     43},
    {"EGA mono 14-line", kNone, 1, 0x30, 14, 80, AdapterClass::EgaMono,
     FontHeightClass::kFourteenLines, 25},
    {"EGA mono, BH neither 0 nor 1", kNone, 0x7F, 0x30, 14, 80, AdapterClass::EgaMono,
     FontHeightClass::kFourteenLines, 25},
    // The table has no row count here; 25 rows, not the table's 255.
    {"EGA colour 16-line font", kNone, 0, 0x20, 16, 80, AdapterClass::EgaColour,
     FontHeightClass::kSixteenOrOther, 25},
    {"EGA mono 10-line font", kNone, 1, 0x30, 10, 80, AdapterClass::EgaMono,
     FontHeightClass::kSixteenOrOther, 25},
    {"EGA 40 columns", kNone, 0, 0x10, 8, 40, AdapterClass::EgaColour, FontHeightClass::kEightLines,
     43},
    // Neither call answers: the equipment word decides.
    {"equipment CGA 40 columns", kNone, kNone, kEquipColour40, 16, 40, AdapterClass::Cga,
     FontHeightClass::kEightLines, 25},
    {"equipment CGA 80 columns", kNone, kNone, kEquipColour80, 16, 80, AdapterClass::Cga,
     FontHeightClass::kEightLines, 25},
    {"equipment MDA", kNone, kNone, kEquipMono, 8, 80, AdapterClass::Mda,
     FontHeightClass::kFourteenLines, 25},
    {"equipment no display", kNone, kNone, kEquipNone, 8, 80, AdapterClass::NoDisplay,
     FontHeightClass::kSixteenOrOther, 25},
};

void Answer(pc::SimulatedMachine& sim, const DisplayCase& c) {
  pc::BiosAnswers& bios = sim.Answers();
  bios.CombinationSupported = c.CombinationCode != kNone;
  bios.ActiveDisplay =
      static_cast<std::uint8_t>(c.CombinationCode == kNone ? 0 : c.CombinationCode);
  bios.EgaPresent = c.EgaDisplay != kNone;
  bios.EgaDisplay = static_cast<std::uint8_t>(c.EgaDisplay == kNone ? 0 : c.EgaDisplay);
  bios.Equipment = c.Equipment;
  bios.FontHeight = c.FontHeight;
  bios.Columns = c.Columns;
}

TEST(Display, ClassFontAndSizeFromTheBiosAnswers) {
  for (const DisplayCase& c : kDisplayCases) {
    SCOPED_TRACE(c.Name);
    pc::SimulatedMachine sim;
    Answer(sim, c);
    EXPECT_EQ(devices::DetectAdapter(), c.Adapter);
    EXPECT_EQ(devices::DetectFontHeight(), c.Height);
    const devices::ScreenSize size = devices::GetScreenSize();
    EXPECT_EQ(size.Columns, c.Columns);
    EXPECT_EQ(size.Rows, c.Rows);
  }
}

TEST(Display, NoTableEntryEverBecomesARowCount) {
  // Whatever the BIOS answers, the size is one of the rows the table really holds.
  for (const DisplayCase& c : kDisplayCases) {
    for (int height = 0; height < 256; ++height) {
      pc::SimulatedMachine sim;
      Answer(sim, c);
      sim.Answers().FontHeight = static_cast<std::uint8_t>(height);
      const std::uint8_t rows = devices::GetScreenSize().Rows;
      ASSERT_TRUE(rows == 25 || rows == 28 || rows == 43 || rows == 50)
          << c.Name << ", font height " << height << ": " << int{rows} << " rows";
    }
  }
}

TEST(Display, StartDisplayStoresTheSizeOnce) {
  pc::SimulatedMachine sim;
  sim.Answers().FontHeight = 8;
  sim.Answers().Columns = 40;
  devices::StartDisplay();
  EXPECT_EQ(devices::ScreenColumns(), 40);
  EXPECT_EQ(devices::ScreenRows(), 50);

  // Later BIOS answers do not reach the stored size.
  sim.Answers().FontHeight = 16;
  sim.Answers().Columns = 80;
  EXPECT_EQ(devices::ScreenColumns(), 40);
  EXPECT_EQ(devices::ScreenRows(), 50);

  devices::StartDisplay();
  EXPECT_EQ(devices::ScreenColumns(), 80);
  EXPECT_EQ(devices::ScreenRows(), 25);
}

}  // namespace
