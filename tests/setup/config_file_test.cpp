#include "setup/config_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "host/file_failure.h"
#include "pc/exit_chain.h"
#include "setup/config_format.h"
#include "setup/config_pages.h"
#include "setup_test_support.h"
#include "tests/support/child_process.h"

namespace {

using setup_test::CrLfLines;
using setup_test::DefaultFileBytes;
using setup_test::kCrLf;

// The value of file line 1-36 in a page table.
const forms::Value& Line(const setup::ConfigPageTable& pages, int line) {
  // A line number becomes a slot and the slot a place in the table, so the tests need no page and
  // field arithmetic of their own.
  return setup::SlotValue(pages, setup::SlotOnLine(line));
}
forms::Value& Line(setup::ConfigPageTable& pages, int line) {
  return setup::SlotValue(pages, setup::SlotOnLine(line));
}

// All 36 values, one per line, for readable failure messages.
std::vector<std::string> AllLines(const setup::ConfigPageTable& pages) {
  std::vector<std::string> lines;
  for (int line = 1; line <= setup::kConfigLines; ++line)
    lines.push_back(Line(pages, line).String());
  return lines;
}

std::vector<std::string> DefaultLines() {
  std::vector<std::string> lines;
  for (int line = 1; line <= setup::kConfigLines; ++line) {
    lines.emplace_back(setup::DefaultValue(line));
  }
  return lines;
}

// "L1" .. "Ln", each ended by CR LF.
std::string NumberedLines(int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += "L" + std::to_string(i) + kCrLf;
  return s;
}
std::vector<std::string> NumberedValues(int count) {
  // The result has 36 entries whatever the count: 23 gives "L1" to "L23" and 13 empty strings, and
  // a count above 36 could add nothing.
  std::vector<std::string> v;
  for (int i = 1; i <= setup::kConfigLines; ++i)
    v.push_back(i <= count ? "L" + std::to_string(i) : "");
  return v;
}

TEST(ConfigLayout, LinesFallOnThePagesInOrder) {
  struct Case {
    setup::ConfigSlot Slot;
    int Line, Page, Field;
  };
  // clang-format off
  const Case cases[] = {
      {setup::kComPort,             1, 1, 1},
      {setup::kDoorSysPath,         8, 1, 8},
      {setup::kPkzip,               9, 2, 1},
      {setup::kLzhParameters,      15, 2, 7},
      {setup::kGifResolutionCheck, 16, 3, 1},
      {setup::kAllowGifLited,      20, 3, 5},
      {setup::kAgeMonth,           21, 4, 1},
      {setup::kFileIdLines,        30, 4, 10},
      {setup::kFileScanner2,       31, 5, 1},
      {setup::kAnsiFile,           36, 5, 6},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(c.Slot, c.Line);
    setup::ConfigLinePlace place = setup::PlaceOfLine(c.Line);
    EXPECT_EQ(place.Page, c.Page) << "line " << c.Line;
    EXPECT_EQ(place.Field, c.Field) << "line " << c.Line;
  }
}

// Each name stands for the field that its page shows under that label, on that line.
TEST(ConfigLayout, EverySlotIsTheFieldOfItsLabel) {
  struct Case {
    setup::ConfigSlot Slot;
    const char* Label;
  };
  // clang-format off
  const Case cases[] = {
      {setup::kComPort,                 "COM Port of your modem"},
      {setup::kWorkPath,                "Work Drive\\Path"},
      {setup::kBannerFile,              "Complete Path to Banner File"},
      {setup::kCommentFile,             "Complete Path to Comment File"},
      {setup::kVirusScanner,            "Complete Path to Virus Scanner"},
      {setup::kVirusScannerParameters,  "Parameter String for Virus Scanner"},
      {setup::kBadFilesPath,            "Path to send BAD files"},
      {setup::kDoorSysPath,             "Path to DOOR.SYS (optional)"},
      {setup::kPkzip,                   "Complete Path to PKZIP.EXE"},
      {setup::kPkunzip,                 "Complete Path to PKUNZIP.EXE"},
      {setup::kZipParameters,           "Parameters for Zipping"},
      {setup::kArj,                     "Complete Path to ARJ.EXE"},
      {setup::kArjParameters,           "Parameters for ARJ'ing"},
      {setup::kLha,                     "Complete Path to LHA or LHARC"},
      {setup::kLzhParameters,           "Parameters for LZH'ing"},
      {setup::kGifResolutionCheck,      "Use GIF Resolution checking?"},
      {setup::kMinimumXResolution,      "Minimum Horizontal (X) Resolution"},
      {setup::kMinimumYResolution,      "Minimum Vertical (Y) Resolution"},
      {setup::kMinimumGifColours,       "Minimum Number of Colors in GIF"},
      {setup::kAllowGifLited,           "Allow GIF'lited Compressed GIFs?"},
      {setup::kAgeMonth,                "Age Constraint (MM/DD/YY)"},
      {setup::kAgeDay,                  "/"},
      {setup::kAgeYear,                 "/"},
      {setup::kTestAgainstAge,          "Test Files against Age Constraint?"},
      {setup::kRebootOnVirus,           "Reboot Computer if Virus Found?"},
      {setup::kLatestDateInArchive,     "Make compressed file date, latest date in archive?"},
      {setup::kFossilDriver,            "Use Fossil Driver Support? (FOSSIL DRIVER REQUIRED)"},
      {setup::kUploaderInFileId,        "Add Uploader's name to FILE_ID.DIZ? (If using DOOR.SYS)"},
      {setup::kInternalFileId,          "Use Internal FILE_ID.DIZ Modification/Creation?"},
      {setup::kFileIdLines,             "Number of lines to create in FILE_ID.DIZ (10 max)"},
      {setup::kFileScanner2,            "Complete Path to File Scanner #2"},
      {setup::kFileScanner2Parameters,  "Parameter String for File Scanner"},
      {setup::kFileScanner3,            "Complete Path to File Scanner #3"},
      {setup::kFileScanner3Parameters,  "Parameter String for File Scanner"},
      {setup::kPersonalAnsi,            "Use 'Personal' ANSI?"},
      {setup::kAnsiFile,                "Name of ANSI File to Use"},
  };
  // clang-format on
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(setup::kConfigLines));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(c.Slot, static_cast<int>(i) + 1) << c.Label;
    const setup::ConfigLinePlace place = setup::PlaceOfLine(c.Slot);
    std::string label(
        setup::LayoutOfPage(place.Page).Fields[static_cast<std::size_t>(place.Field - 1)].Label);
    label.erase(label.find_last_not_of('.') + 1);
    EXPECT_EQ(label, c.Label) << "line " << c.Slot;
  }
}

// --- The reader: bytes in, values out ---

struct ParseCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Values;  // lines 1-36
};

std::vector<ParseCase> ParseCases() {
  std::vector<ParseCase> cases;
  cases.push_back({"the defaults' own file", DefaultFileBytes(), DefaultLines()});
  cases.push_back({"empty file", "", NumberedValues(0)});
  cases.push_back({"23 lines: the rest empty", NumberedLines(23), NumberedValues(23)});
  cases.push_back({"40 lines: 37 to 40 ignored", NumberedLines(40), NumberedValues(36)});
  cases.push_back({"last line without CR LF", NumberedLines(35) + "L36", NumberedValues(36)});
  {
    // Line 3 of 100 characters: the first 80, and value 4 from the next line.
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += static_cast<char>('A' + i % 26);
    std::vector<std::string> v = NumberedValues(36);
    v[2] = hundred.substr(0, 80);
    std::string bytes = "L1\r\nL2\r\n" + hundred + kCrLf;
    for (int i = 4; i <= 36; ++i) bytes += "L" + std::to_string(i) + kCrLf;
    cases.push_back({"100-character line", bytes, v});
  }
  {
    std::string eighty(80, 'x');
    std::vector<std::string> v = NumberedValues(0);
    v[0] = eighty;
    v[1] = "L2";
    cases.push_back({"exactly 80 characters", eighty + "\r\nL2\r\n", v});
  }
  {
    std::string bytes = NumberedLines(9) + "\x1A" + "L10\r\nL11\r\n";
    cases.push_back({"Ctrl-Z at the start of line 10", bytes, NumberedValues(9)});
  }
  {
    std::vector<std::string> v = NumberedValues(4);
    v[4] = "AB";
    cases.push_back({"Ctrl-Z inside line 5", NumberedLines(4) + "AB\x1A" + "CD\r\nL6\r\n", v});
  }
  {
    // The end of the content counts even in the skipped overflow of a long line.
    std::vector<std::string> v = NumberedValues(0);
    v[0] = std::string(80, 'y');
    cases.push_back(
        {"Ctrl-Z in a long line's overflow", std::string(90, 'y') + "\x1A" + "z\r\nL2\r\n", v});
  }
  {
    std::string bytes;
    for (int i = 1; i <= 36; ++i) bytes += "line" + std::to_string(i) + "\n";
    // A file passed through a Unix editor: read as one value, the next save lost every
    // setting.
    std::vector<std::string> v;
    for (int i = 1; i <= 36; ++i) v.push_back("line" + std::to_string(i));
    cases.push_back({"LF-only line ends", bytes, v});
  }
  {
    // A stray LF in a file of CR LF lines is a character of its value, as the archive
    // processor reads it: every later value stays on its own line, line 36 included.
    std::vector<std::string> v = NumberedValues(36);
    v[2] = "C:\\AB\nCD";
    cases.push_back(
        {"LF alone inside a CR LF file",
         NumberedLines(2) + "C:\\AB\nCD\r\n" + NumberedLines(36).substr(NumberedLines(3).size()),
         v});
  }
  {
    // The first line end decides, wherever it falls: in a long line's overflow too.
    std::vector<std::string> v = NumberedValues(0);
    v[0] = std::string(80, 'z');
    v[1] = "B\nC";
    v[2] = "\n";
    v[3] = "D";
    cases.push_back(
        {"CR LF first: LF alone is a character", std::string(85, 'z') + "\r\nB\nC\r\n\n\r\nD", v});
  }
  {
    std::vector<std::string> v = NumberedValues(0);
    v[0] = "A";
    v[1] = "B\nC";
    v[2] = "D\n";
    v[3] = "E";
    cases.push_back({"CR alone first: LF alone is a character", "A\rB\nC\rD\n\rE", v});
  }
  {
    // A file of LF lines: a CR still ends a line, with the LF behind it.
    std::vector<std::string> v = NumberedValues(0);
    v[0] = "A";
    v[1] = "B";
    v[2] = "";
    v[3] = "C";
    v[4] = std::string(80, 'z');
    v[5] = "D";
    v[6] = "E";
    cases.push_back({"LF alone first: every LF ends a line",
                     "A\nB\r\n\nC\r" + std::string(85, 'z') + "\nD\nE", v});
  }
  {
    std::vector<std::string> v = NumberedValues(0);
    v[0] = "A";
    v[1] = "";
    v[2] = "B";
    cases.push_back({"CR CR LF: an empty line between", "A\r\r\nB\r\n", v});
  }
  {
    std::vector<std::string> v = NumberedValues(0);
    v[0] = std::string("\0\x01\xE1\xFF\x7F", 5);
    cases.push_back({"any other byte is a character", std::string("\0\x01\xE1\xFF\x7F\r\n", 7), v});
  }
  return cases;
}

TEST(ParseConfig, FilesInValuesOut) {
  for (const ParseCase& c : ParseCases()) {
    setup::ConfigPageTable pages;
    setup::ParseConfig(c.Bytes, pages);
    EXPECT_EQ(AllLines(pages), c.Values) << c.Name;
  }
}

TEST(ParseConfig, ThePiecesTheBytesArriveInDoNotMatter) {
  for (const ParseCase& c : ParseCases()) {
    for (std::size_t piece : {1u, 2u, 3u, 81u}) {
      setup::ConfigPageTable pages;
      setup::ClearPages(pages);
      setup::ConfigReader reader(pages);
      for (std::size_t at = 0; at < c.Bytes.size(); at += piece) {
        reader.Feed(std::string_view(c.Bytes).substr(at, piece));
      }
      EXPECT_EQ(AllLines(pages), c.Values) << c.Name << ", pieces of " << piece;
    }
  }
}

TEST(ParseConfig, ReaderIsCompleteAfterLine36OrCtrlZ) {
  setup::ConfigPageTable pages;
  setup::ClearPages(pages);
  setup::ConfigReader a(pages);
  a.Feed(NumberedLines(35));
  EXPECT_FALSE(a.Complete());
  a.Feed("L36\r\n");
  EXPECT_TRUE(a.Complete());
  // Bytes fed after completion are ignored: value 36 stays "L36" and does not become "L36more".
  a.Feed("more");
  EXPECT_EQ(Line(pages, 36), "L36");

  setup::ClearPages(pages);
  setup::ConfigReader b(pages);
  b.Feed("A\r\n\x1A");
  EXPECT_TRUE(b.Complete());
}

TEST(ParseConfig, ElementsBeyondThePagesFieldsStayEmpty) {
  setup::ConfigPageTable pages;
  // This element lies just past the last field of page 1, so no file line would overwrite it; it
  // becomes empty only if parsing clears the whole table first.
  pages[1][setup::kPageFieldCount[1] + 1] = "left over";
  setup::ParseConfig(NumberedLines(36), pages);
  for (std::size_t page = 1; page <= setup::kPageCount; ++page) {
    for (auto k = static_cast<std::size_t>(setup::kPageFieldCount[page] + 1); k <= 25; ++k) {
      EXPECT_TRUE(pages[page][k].Empty()) << "page " << page << " element " << k;
    }
  }
}

// --- The writer: values in, bytes out ---

TEST(FormatConfig, DefaultsGiveTheListedFile) {
  setup::ConfigPageTable pages;
  setup::AssignDefaults(pages);
  EXPECT_EQ(setup::FormatConfig(pages).View(), DefaultFileBytes());
}

TEST(FormatConfig, PageFourSwitchesKeepTheirFirstCharacterOnly) {
  struct Case {
    setup::ConfigSlot Slot;
    const char* Stored;
    const char* Written;
  };
  const Case cases[] = {
      // clang-format off
      {setup::kTestAgainstAge,      "YES",   "Y"},
      {setup::kRebootOnVirus,       "NO",    "N"},
      {setup::kLatestDateInArchive, "",      ""},
      {setup::kFossilDriver,        "yes",   "y"},
      {setup::kUploaderInFileId,    "N",     "N"},
      {setup::kInternalFileId,      "Maybe", "M"},
      // The other switches and the numbers around these lines are written whole.
      {setup::kGifResolutionCheck,  "YES",   "YES"},
      {setup::kAllowGifLited,       "NO",    "NO"},
      {setup::kPersonalAnsi,        "YES",   "YES"},
      {setup::kAgeYear,             "1993",  "1993"},
      {setup::kFileIdLines,         "99",    "99"},
      // clang-format on
  };
  for (const Case& c : cases) {
    setup::ConfigPageTable pages;
    setup::AssignDefaults(pages);
    setup::SlotValue(pages, c.Slot) = c.Stored;
    std::vector<std::string> expected = DefaultLines();
    setup_test::LineOf(expected, c.Slot) = c.Written;
    EXPECT_EQ(setup::FormatConfig(pages).View(), CrLfLines(expected)) << "line " << c.Slot;
  }
}

TEST(FormatConfig, ShortFileSavedBackHasEmptySwitches) {
  setup::ConfigPageTable pages;
  setup::ParseConfig(NumberedLines(23), pages);
  std::vector<std::string> expected = NumberedValues(23);
  EXPECT_EQ(setup::FormatConfig(pages).View(), CrLfLines(expected));
}

TEST(FormatConfig, FullLengthValuesAndOddBytesGoOutAsStored) {
  setup::ConfigPageTable pages;
  for (int line = 1; line <= setup::kConfigLines; ++line) {
    Line(pages, line) = std::string(80, static_cast<char>('!' + line));
  }
  // LF and a zero byte inside a value are written as they are, without ending or splitting it; the
  // explicit length of 5 keeps the part after the zero.
  Line(pages, 1) = std::string("a\nb\0c", 5);
  // The copy is made within this statement, while the object that FormatConfig returns still
  // exists.
  std::string image(setup::FormatConfig(pages).View());
  std::vector<std::string> expected;
  for (int line = 1; line <= setup::kConfigLines; ++line) {
    const bool shortSwitch = line >= setup::kTestAgainstAge && line <= setup::kInternalFileId;
    expected.push_back(shortSwitch ? std::string(1, static_cast<char>('!' + line))
                                   : Line(pages, line).String());
  }
  EXPECT_EQ(image, CrLfLines(expected));
}

// --- LoadConfig and SaveConfig on the simulated machine, with real files ---

class ConfigFileTest : public setup_test::SetupTest {};

TEST_F(ConfigFileTest, NoFileGivesTheDefaultsAndMakesNoFile) {
  const int pastTheFields = forms::kMaxFields;
  state_.ConfigPages[1][pastTheFields] = "stale";
  setup::LoadConfig(state_.ConfigPages);
  EXPECT_EQ(AllLines(state_.ConfigPages), DefaultLines());
  EXPECT_TRUE(state_.ConfigPages[1][pastTheFields].Empty());
  EXPECT_TRUE(folder_.List().empty());
}

TEST_F(ConfigFileTest, AnUnopenableFileGivesTheDefaultsSilently) {
  folder_.MakeFolder("MOXEL.CFG");  // a folder of that name
  setup::LoadConfig(state_.ConfigPages);
  EXPECT_EQ(AllLines(state_.ConfigPages), DefaultLines());
}

TEST_F(ConfigFileTest, LoadsTheFileOfTheCurrentFolder) {
  std::string hundred(100, 'H');
  folder_.WriteFile("MOXEL.CFG", "1\r\nD:\\W\r\n" + hundred + "\r\nL4\r\n");
  setup::LoadConfig(state_.ConfigPages);
  std::vector<std::string> expected = NumberedValues(0);
  expected[0] = "1";
  expected[1] = "D:\\W";
  expected[2] = std::string(80, 'H');
  expected[3] = "L4";
  EXPECT_EQ(AllLines(state_.ConfigPages), expected);
}

TEST_F(ConfigFileTest, ALongFileIsReadOnlyAsFarAsNeeded) {
  // Megabytes after line 36 change nothing.
  folder_.WriteFile("MOXEL.CFG", NumberedLines(36) + std::string(4 << 20, 'x'));
  setup::LoadConfig(state_.ConfigPages);
  EXPECT_EQ(AllLines(state_.ConfigPages), NumberedValues(36));
}

// Every file of the reader's table through the real file services: loaded, then saved
// back as the format says (lines 24-29 cut to their first character).
TEST_F(ConfigFileTest, FilesLoadedAndSavedBackByteForByte) {
  std::vector<ParseCase> cases = ParseCases();
  {
    std::vector<std::string> lines = DefaultLines();
    setup_test::LineOf(lines, setup::kGifResolutionCheck) = "YES";
    setup_test::LineOf(lines, setup::kTestAgainstAge) = "YES";
    setup_test::LineOf(lines, setup::kRebootOnVirus) = "NO";
    cases.push_back({"switch words on lines 16, 24 and 25", CrLfLines(lines), lines});
  }
  StartServices();
  for (const ParseCase& c : cases) {
    folder_.WriteFile("MOXEL.CFG", c.Bytes);
    setup::LoadConfig(state_.ConfigPages);
    EXPECT_EQ(AllLines(state_.ConfigPages), c.Values) << c.Name;
    setup::SaveConfig(state_.ConfigPages, SharedBox());
    std::vector<std::string> saved = c.Values;
    for (int line = setup::kTestAgainstAge; line <= setup::kInternalFileId; ++line) {
      std::string& value = setup_test::LineOf(saved, setup::SlotOnLine(line));
      value = value.substr(0, 1);
    }
    EXPECT_EQ(folder_.ReadFile("MOXEL.CFG"), CrLfLines(saved)) << c.Name;
  }
  EXPECT_EQ(folder_.List(), std::vector<std::string>{"MOXEL.CFG"});
}

// A line however long costs only its first 80 characters: the rest is skipped as it is
// read, and the next value comes from the next line, in a file of megabytes too.
TEST_F(ConfigFileTest, ALineOfMegabytesKeepsItsFirst80Characters) {
  // clang-format off
  const struct { const char* Name; std::size_t Line; std::size_t Length; } cases[] = {
      {"first line of 2 MiB",                1,  2u << 20},
      {"first line just past 1 MiB",         1,  (1u << 20) + 1},
      {"line 36 of 3 MiB, no line end",     36,  3u << 20},
      {"line 20 of 1 MiB and a byte",       20,  (1u << 20) + 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::string bytes;
    std::vector<std::string> expected = NumberedValues(36);
    for (std::size_t line = 1; line <= 36; ++line) {
      std::string value = "L" + std::to_string(line);
      if (line == c.Line) {
        value = std::string(c.Length, 'x');
        for (std::size_t i = 0; i < value.size(); i += 7) value[i] = 'y';
        expected[line - 1] = value.substr(0, 80);
      }
      bytes += value;
      if (line != 36) bytes += kCrLf;
    }
    folder_.WriteFile("MOXEL.CFG", bytes);
    bool usedDefaults = true;
    EXPECT_EQ(setup::ReadConfigFile(state_.ConfigPages, usedDefaults), 0) << c.Name;
    EXPECT_FALSE(usedDefaults) << c.Name;
    EXPECT_EQ(AllLines(state_.ConfigPages), expected) << c.Name;
  }
}

// The reader stops at the end of line 36 or at the end of the file as it stood when it was
// opened; a file of no size that reads on without end (a file of the kernel's) is read no
// further than 1 MiB, and is no configuration, with the reason naming the file.
TEST_F(ConfigFileTest, AFileThatReadsOnWithoutEndIsARunTimeError) {
  // The process's page map reads as zeros, eight bytes a page, for the whole address space,
  // and says it holds nothing.
  struct stat st {};
  if (stat("/proc/self/pagemap", &st) != 0 || st.st_size != 0 ||
      symlink("/proc/self/pagemap", (folder_ / "MOXEL.CFG").c_str()) != 0) {
    GTEST_SKIP();
  }
  host::ForgetFileFailure();
  pc::ProgramOutcome outcome = pc::RunProgram([this] {
    screen::InitScreenServices();
    setup::LoadConfig(state_.ConfigPages);
  });
  EXPECT_TRUE(outcome.RunTimeError);
  EXPECT_EQ(outcome.ExitCode, 100);
  EXPECT_EQ(host::DescribeFileFailure(host::LastFileFailure()),
            "could not read " + folder_ / "MOXEL.CFG" + ": larger than 1 MiB");
}

TEST_F(ConfigFileTest, ReadErrorIsFatal) {
  // Reading the process's own memory from address 0 fails with an input/output error.
  if (symlink("/proc/self/mem", (folder_ / "MOXEL.CFG").c_str()) != 0) GTEST_SKIP();
  pc::ProgramOutcome outcome = pc::RunProgram([this] {
    screen::InitScreenServices();
    setup::LoadConfig(state_.ConfigPages);
  });
  EXPECT_TRUE(outcome.RunTimeError);
  EXPECT_EQ(outcome.ExitCode, 100);
  EXPECT_TRUE(setup_test::RowStartsWith(sim_.RowText(2), "Runtime Error 100: Disk read error."))
      << sim_.RowText(2);
}

TEST_F(ConfigFileTest, SaveWritesTheFileAndShowsTheBox) {
  StartServices();
  screen::FillScreen("1F", 176);
  setup::AssignDefaults(state_.ConfigPages);
  const auto before = sim_.Now();
  setup::SaveConfig(state_.ConfigPages, SharedBox());
  EXPECT_EQ(folder_.ReadFile("MOXEL.CFG"), DefaultFileBytes());
  EXPECT_EQ(folder_.List(), std::vector<std::string>{"MOXEL.CFG"}) << "no temporary file left";
  EXPECT_EQ(sim_.Now() - before, pc::Milliseconds(200));
  // Box 20-60 x 13-15: single horizontal and double vertical lines, blue on cyan.
  EXPECT_EQ(setup_test::Cells(sim_, 13, 20, 22), "\xD6\xC4\xC4");
  EXPECT_EQ(sim_.CharAt(60, 13), 0xB7);
  EXPECT_EQ(sim_.AttrAt(20, 13), 0x31);
  EXPECT_EQ(setup_test::Cells(sim_, 14, 20, 61),
            "\xBA          Configuration Saved          \xBA\xB0");
  EXPECT_EQ(sim_.AttrAt(31, 14), 0x3F);
  EXPECT_EQ(setup_test::Cells(sim_, 15, 20, 21), "\xD3\xC4");
  EXPECT_EQ(sim_.CharAt(60, 15), 0xBD);
  // The shadow keeps the characters beneath, in grey on black.
  EXPECT_EQ(sim_.CharAt(61, 14), 0xB0);
  EXPECT_EQ(sim_.AttrAt(61, 14), 0x07);
  EXPECT_EQ(sim_.AttrAt(22, 16), 0x07);
}

TEST_F(ConfigFileTest, SaveReplacesTheOldFileKeepingItsPermissions) {
  StartServices();
  folder_.WriteFile("MOXEL.CFG", "old\r\n", 0640);
  setup::LoadConfig(state_.ConfigPages);
  setup::SlotValue(state_.ConfigPages, setup::kWorkPath) = "C:\\NEW";
  setup::SaveConfig(state_.ConfigPages, SharedBox());
  std::vector<std::string> expected = NumberedValues(0);
  setup_test::LineOf(expected, setup::kComPort) = "old";
  setup_test::LineOf(expected, setup::kWorkPath) = "C:\\NEW";
  EXPECT_EQ(folder_.ReadFile("MOXEL.CFG"), CrLfLines(expected));
  EXPECT_EQ(folder_.Mode("MOXEL.CFG"), 0640u);
  EXPECT_EQ(folder_.List(), std::vector<std::string>{"MOXEL.CFG"});
}

// A failed save ends the program through the run-time error report, and the old file is
// exactly as it was, with no temporary file beside it.
struct SaveFailure {
  pc::ProgramOutcome Outcome;
  std::string ErrorRow;
};

SaveFailure SaveInsideProgram(pc::SimulatedMachine& sim) {
  SaveFailure result;
  result.Outcome = pc::RunProgram([] {
    screen::InitScreenServices();
    forms::BoxRecord box;
    setup::ConfigPageTable pages;
    setup::LoadConfig(pages);
    setup::SlotValue(pages, setup::kWorkPath) = "C:\\CHANGED";
    setup::SaveConfig(pages, box);
  });
  result.ErrorRow = sim.RowText(2);
  // The confirmation box stands, but empty: a failed save is never announced as done.
  EXPECT_EQ(setup_test::Cells(sim, 14, 20, 60), "\xBA" + std::string(39, ' ') + "\xBA");
  return result;
}

TEST_F(ConfigFileTest, SaveOverAFolderIsRefusedWithAccessDenied) {
  folder_.MakeFolder("MOXEL.CFG");
  SaveFailure failure = SaveInsideProgram(sim_);
  EXPECT_TRUE(failure.Outcome.RunTimeError);
  EXPECT_EQ(failure.Outcome.ExitCode, 5);
  EXPECT_TRUE(setup_test::RowStartsWith(failure.ErrorRow, "Runtime Error 5: File access denied."))
      << failure.ErrorRow;
  EXPECT_TRUE(folder_.IsFolder("MOXEL.CFG"));
  EXPECT_EQ(folder_.List(), std::vector<std::string>{"MOXEL.CFG"});
}

TEST_F(ConfigFileTest, SaveBeyondTheFileSizeLimitIsAWriteErrorAndKeepsTheOldFile) {
  const std::string old = NumberedLines(36);
  folder_.WriteFile("MOXEL.CFG", old);
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  small.rlim_cur = 100;  // the new file has about 400 bytes
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  SaveFailure failure = SaveInsideProgram(sim_);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_TRUE(failure.Outcome.RunTimeError);
  EXPECT_EQ(failure.Outcome.ExitCode, 101);
  EXPECT_TRUE(setup_test::RowStartsWith(failure.ErrorRow, "Runtime Error 101: Disk write error."))
      << failure.ErrorRow;
  EXPECT_EQ(folder_.ReadFile("MOXEL.CFG"), old);
  EXPECT_EQ(folder_.List(), std::vector<std::string>{"MOXEL.CFG"});
}

// The user may not write the file: refused with 5 before anything is written, even though
// the folder would allow the file to be replaced. A superuser may write any file, so the
// save then runs in a child process with the rights of an ordinary user.
TEST_F(ConfigFileTest, SaveOverAReadOnlyFileIsRefusedWithAccessDenied) {
  const std::string old = NumberedLines(36);
  folder_.WriteFile("MOXEL.CFG", old, 0444);
  chmod(folder_.path().c_str(), 0777);

  auto save = [this]() {
    SaveFailure failure = SaveInsideProgram(sim_);
    const bool reported =
        setup_test::RowStartsWith(failure.ErrorRow, "Runtime Error 5: File access denied.");
    return failure.Outcome.RunTimeError && failure.Outcome.ExitCode == 5 && reported;
  };
  fflush(nullptr);
  EXPECT_EQ(mox_test::RunAsOrdinaryUser([&] { return save() ? 0 : 1; }), 0)
      << "the save as an ordinary user was not refused with 5";
  EXPECT_EQ(folder_.ReadFile("MOXEL.CFG"), old);
  EXPECT_EQ(folder_.Mode("MOXEL.CFG"), 0444u);
  EXPECT_EQ(folder_.List(), std::vector<std::string>{"MOXEL.CFG"});
}

}  // namespace
