#include "forms/form_driver.h"

#include <gtest/gtest.h>

#include <string>

#include "form_test_support.h"
#include "pc/console.h"
#include "pc/mouse_driver.h"
#include "pc/video_memory.h"

namespace {

using formtest::Cells;
using formtest::Dump;
using formtest::kEsc;
using formtest::kHome;
using formtest::kInsert;
using formtest::kTab;

// Every cell '.', grey on blue, so that a cell the form must not touch shows it.
void Dots() {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) pc::StoreCell(column, row, '.', 0x17);
  }
}

// Attributes of columns first..last of a row, as the dump prints them.
std::string Attrs(const pc::SimulatedMachine& sim, int row, int first, int last) {
  return sim.RowAttributes(row).substr(static_cast<std::size_t>(3 * (first - 1)),
                                       static_cast<std::size_t>(3 * (last - first + 1) - 1));
}

std::string Times(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += (r.empty() ? "" : " ") + s;
  return r;
}

using TextField = formtest::FormBench::TextField;

class FormDriverTest : public formtest::FormFixture {};

TEST_F(FormDriverTest, DrawsEveryFieldCellForCell) {
  Dots();
  AddPageHotKeys();
  Form.MouseActive = true;
  Form.TickerOn = true;
  Add(TextField()
          .At(7, 12)
          .Wide(30)
          .Labelled("Work Drive\\Path....................")
          .Holding("C:\\WORK")
          .Filled("_  ")
          .Upper());
  AddYesNo(7, 13, "Use GIF?....", "N");
  AddYesNo(7, 14, "Other?", "x");
  Add(TextField().At(7, 15).Wide(4).Labelled("Min X").Holding("").Filled("_"));
  Add(TextField().At(40, 16).Wide(3).Labelled("").Holding("7").Filled("_\\\\"));
  Sim.Key(kEsc.Character);
  forms::RunForm(Values, Form);

  EXPECT_TRUE(Form.Done);
  EXPECT_EQ(Form.Result, "QUIT");
  EXPECT_EQ(Form.ValueColumn[1], 43);
  EXPECT_EQ(Form.ValueRow[1], 12);
  EXPECT_EQ(Form.Width[2], 6);
  const std::string dump = Dump(Sim, 11, 17);

  // Text field: label (current, so in the active colour), blank bracket cells, the value
  // and the fill.
  EXPECT_EQ(Sim.RowText(12), "......Work Drive\\Path.................... C:\\WORK" +
                                 std::string(23, '_') + " .......")
      << dump;
  EXPECT_EQ(Attrs(Sim, 12, 7, 41), Times("1D", 35)) << dump;
  EXPECT_EQ(Attrs(Sim, 12, 42, 49), Times("0F", 8)) << dump;
  EXPECT_EQ(Attrs(Sim, 12, 50, 72), Times("0E", 23)) << dump;
  EXPECT_EQ(Attrs(Sim, 12, 73, 74), "0F 17") << dump;

  // Yes/no field "N": YES in the fill colour, "/" in the bracket colour, NO selected.
  EXPECT_EQ(Cells(Sim, 13, 6, 27), ".Use GIF?.... YES/NO .") << dump;
  EXPECT_EQ(Attrs(Sim, 13, 7, 18), Times("1A", 12)) << dump;
  EXPECT_EQ(Attrs(Sim, 13, 19, 27), "0F 0E 0E 0E 0F 9F 9F 0F 17") << dump;
  // Neither letter: both words in the fill colour.
  EXPECT_EQ(Cells(Sim, 14, 6, 21), ".Other? YES/NO .") << dump;
  EXPECT_EQ(Attrs(Sim, 14, 13, 21), "0F 0E 0E 0E 0F 0E 0E 0F 17") << dump;

  // One fill character only: both brackets are blank cells.
  EXPECT_EQ(Cells(Sim, 15, 6, 19), ".Min X ____ ..") << dump;
  EXPECT_EQ(Attrs(Sim, 15, 12, 18), "0F 0E 0E 0E 0E 0F 17") << dump;

  // No label and backslash brackets: the value starts one column after LabelColumn, and
  // the bracket cells keep what they showed.
  EXPECT_EQ(Cells(Sim, 16, 39, 45), "..7__..") << dump;
  EXPECT_EQ(Attrs(Sim, 16, 40, 44), "17 0F 0E 0E 17") << dump;

  // The end of every run: cursor lines 10-11, pointer hidden, cursor where the field left it.
  EXPECT_EQ(Sim.Bios.CursorType, 0x0A0B);
  EXPECT_FALSE(pc::MousePointerVisible());
  EXPECT_EQ(pc::WhereColumn(), 50);
  EXPECT_EQ(pc::WhereRow(), 12);
}

TEST_F(FormDriverTest, AnEmptyValueIsEnteredInItsFirstCell) {
  AddPageHotKeys();
  Add(TextField().At(10, 5).Wide(8).Labelled("Name:").Holding(""));
  Sim.Key(kEsc.Character);
  forms::RunForm(Values, Form);
  EXPECT_EQ(Cells(Sim, 5, 15, 24), "[________]");
  EXPECT_EQ(pc::WhereColumn(), 16);
  EXPECT_EQ(Values[1], "");
}

TEST_F(FormDriverTest, AValueLongerThanItsFieldStaysInTheFieldsCells) {
  Dots();
  AddPageHotKeys();
  Add(TextField().At(10, 5).Wide(5).Labelled("Name:").Holding("ABCDEFGHIJ"));
  Add(TextField().At(10, 6).Wide(5).Labelled("Next:").Holding("KLMNOPQRSTUVWXYZ").Masked("*"));
  Sim.Key(kEsc.Character);
  forms::RunForm(Values, Form);
  const std::string dump = Dump(Sim, 4, 7);
  // The current field shows the part of its value around the cursor, after the text.
  EXPECT_EQ(Sim.RowText(5), ".........Name:[FGHIJ]" + std::string(59, '.')) << dump;
  EXPECT_EQ(Sim.RowText(6), ".........Next:[*****]" + std::string(59, '.')) << dump;
  EXPECT_EQ(Attrs(Sim, 5, 15, 22), "0F 0F 0F 0F 0F 0F 0F 17") << dump;
  // The cursor stops where a full field puts it, and the value is kept whole.
  EXPECT_EQ(pc::WhereColumn(), 21);
  EXPECT_EQ(Values[1], "ABCDEFGHIJ");
  EXPECT_EQ(Values[2], "KLMNOPQRSTUVWXYZ");
}

TEST_F(FormDriverTest, AFormWithoutFieldsEndsAtOnce) {
  Dots();
  AddPageHotKeys();
  Form.MouseActive = true;
  Form.Result = "NEXT";
  auto before = Sim.Video;
  forms::RunForm(Values, Form);
  EXPECT_TRUE(Form.Done);
  EXPECT_EQ(Form.Result, "");
  EXPECT_EQ(Sim.InputAsks(), 0u);
  EXPECT_TRUE(Sim.Video == before);
  EXPECT_EQ(Sim.Bios.CursorType, 0x0A0B);
  EXPECT_FALSE(pc::MousePointerVisible());
  EXPECT_EQ(Sim.Mouse.ShowCounter, -1);
}

TEST_F(FormDriverTest, KindOneHasTenDigitCellsAndKindTwoIsNotDrawn) {
  Dots();
  AddPageHotKeys();
  Add(TextField().OfKind(forms::kPhoneField).At(10, 5).Labelled("Phone:"));
  Add(TextField().OfKind(forms::kHiddenField).At(10, 6).Labelled("Hidden:"));
  formtest::Play(Sim, {"5x1", kEsc});
  forms::RunForm(Values, Form);
  EXPECT_EQ(Cells(Sim, 5, 10, 27), "Phone:[51________]");
  EXPECT_EQ(Form.Width[1], 10);
  EXPECT_EQ(Form.AllowedChars[1], "0123456789");
  EXPECT_TRUE(Form.UpperCase[1]);
  EXPECT_EQ(Values[1], "51");
  EXPECT_EQ(Sim.RowText(6), std::string(80, '.'));
}

TEST_F(FormDriverTest, RunningTheSameFormAgainContinuesItsEditingState) {
  AddPageHotKeys();
  Add(TextField().At(10, 5).Wide(8).Labelled("Name:").Holding("abc"));
  formtest::Play(Sim, {kInsert, kHome, kEsc});
  forms::RunForm(Values, Form);
  ASSERT_TRUE(Form.InsertMode);
  ASSERT_TRUE(Form.Touched[1]);

  // Declared anew, a page would start from scratch; run again as it is, the form keeps its
  // insert mode and the remembered cursor column.
  formtest::Play(Sim, {"x", kTab, kEsc});
  forms::RunForm(Values, Form);
  EXPECT_EQ(Values[1], "xabc");
  EXPECT_EQ(Form.Result, "QUIT");
}

}  // namespace
