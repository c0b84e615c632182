/*
 * Checks how a form is declared before it is run: clearing the record, adding fields and hot keys,
 * and attaching an explanation to a field. The cases work on a bare forms::FormRecord, with no
 * machine, screen or keyboard behind it, and read its parallel arrays directly. Entries count from
 * 1, so the value of FieldCount or HotKeyCount after an add is also the index of the entry just
 * stored. Apart from the key-code case, each test clears the record before it adds the entries it
 * examines, since additions continue from the current counts.
 */
#include "forms/form_definition.h"

#include <gtest/gtest.h>

#include <string>

#include "form_test_support.h"

namespace {

using formtest::kAltSCode;
using formtest::kEscCode;
using formtest::kPgDnCode;

// Settings not named here, such as BracketColour and EchoMask, take the defaults of the
// declaration struct, so callers should check only what they set themselves.
void AddPlainField(std::string_view label, forms::FormRecord& form) {
  forms::AddField({.Kind = forms::kTextField,
                   .LabelColumn = 7,
                   .LabelRow = 11,
                   .Width = 30,
                   .FillColour = "E",
                   .LabelColour = "1A",
                   .ActiveLabelColour = "1D",
                   .FillChars = "_  ",
                   .Label = label,
                   .ClickOnKey = false},
                  form);
}

// The record is first filled with values that differ from the cleared ones, so a setting that
// ClearForm skipped would show up. MouseActive, Done and Result must survive, which lets a caller
// clear the form for a new page without losing how the last one ended.
TEST(FormDefinition, ClearFormSetsEveryEntryAndKeepsMouseDoneAndResult) {
  forms::FormRecord form;
  form.MouseActive = true;
  form.Done = true;
  form.Result = "NEXT";
  form.InsertMode = true;
  form.TickerOn = true;
  AddPlainField("Old", form);
  // Index 1 is the field just added; these three are running state, which a declaration does not
  // fill in.
  form.Touched[1] = true;
  form.CursorColumn[1] = 44;
  form.FirstShown[1] = 7;
  forms::AddHotKey(kPgDnCode, "NEXT", form);

  forms::ClearForm(form);
  EXPECT_TRUE(form.MouseActive);
  EXPECT_TRUE(form.Done);
  EXPECT_EQ(form.Result, "NEXT");
  EXPECT_FALSE(form.InsertMode);
  EXPECT_FALSE(form.TickerOn);
  EXPECT_EQ(form.HotKeyCount, 0);
  EXPECT_EQ(form.FieldCount, 0);
  EXPECT_EQ(form.CurrentField, 0);
  for (std::size_t i = 1; i <= 25; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    // The length is given because a view built from the bare literal would end at the NUL and
    // compare one character instead of two.
    EXPECT_EQ(form.HotKeyCodes[i], std::string_view("\r\0", 2));
    EXPECT_EQ(form.HotKeyCommands[i], "ENTER");
    const forms::FieldExplanation& e = form.Explanations[i];
    EXPECT_FALSE(e.Enabled);
    EXPECT_EQ(e.Column, 0);
    EXPECT_EQ(e.Row, 0);
    EXPECT_EQ(e.Colour, "F");
    EXPECT_FALSE(e.Centred);
    EXPECT_EQ(e.Width, 0);
    EXPECT_EQ(e.Text, "<< NO EXPLANATION >>");
    EXPECT_EQ(form.Kind[i], forms::kTextField);
    EXPECT_EQ(form.ValueColumn[i], 0);
    EXPECT_EQ(form.ValueRow[i], 0);
    EXPECT_EQ(form.LabelColumn[i], 0);
    EXPECT_EQ(form.LabelRow[i], 0);
    EXPECT_EQ(form.CursorColumn[i], 0);
    EXPECT_EQ(form.FirstShown[i], 0);
    EXPECT_EQ(form.Width[i], 0);
    EXPECT_EQ(form.BracketColour[i], "F");
    EXPECT_EQ(form.FillColour[i], "F");
    EXPECT_EQ(form.ValueColour[i], "F");
    EXPECT_EQ(form.LabelColour[i], "F");
    EXPECT_EQ(form.ActiveLabelColour[i], "F");
    EXPECT_EQ(form.FillChars[i], "_");
    EXPECT_TRUE(form.InitialValue[i].Empty());
    EXPECT_TRUE(form.Label[i].Empty());
    EXPECT_TRUE(form.AllowedChars[i].Empty());
    EXPECT_EQ(form.EchoMask[i], "NUL");
    EXPECT_TRUE(form.BeepOnReject[i]);
    EXPECT_TRUE(form.ClickOnKey[i]);
    EXPECT_FALSE(form.UpperCase[i]);
    EXPECT_FALSE(form.CapitaliseWords[i]);
    EXPECT_FALSE(form.WrapToNext[i]);
    EXPECT_FALSE(form.Touched[i]);
  }
}

TEST(FormDefinition, AddFieldStoresItsArgumentsInOrder) {
  forms::FormRecord form;
  forms::ClearForm(form);
  AddPlainField("First", form);
  // This is the overload with positional arguments. The five neighbouring colours all differ, so
  // two of them swapped on the way into the record would fail a check below.
  forms::AddField(3, 12, 14, 9, "A1", "B2", "C3", "D4", "E5", "*<>", "#", "yn", "Y", "Second",
                  false, true, true, true, true, form);
  ASSERT_EQ(form.FieldCount, 2);
  EXPECT_EQ(form.Kind[2], forms::kYesNoField);
  EXPECT_EQ(form.LabelColumn[2], 12);
  EXPECT_EQ(form.LabelRow[2], 14);
  EXPECT_EQ(form.Width[2], 9);
  EXPECT_EQ(form.FillColour[2], "A1");
  EXPECT_EQ(form.ValueColour[2], "B2");
  EXPECT_EQ(form.LabelColour[2], "C3");
  EXPECT_EQ(form.ActiveLabelColour[2], "D4");
  EXPECT_EQ(form.BracketColour[2], "E5");
  EXPECT_EQ(form.FillChars[2], "*<>");
  EXPECT_EQ(form.EchoMask[2], "#");
  EXPECT_EQ(form.AllowedChars[2], "yn");
  EXPECT_EQ(form.InitialValue[2], "Y");
  EXPECT_EQ(form.Label[2], "Second");
  EXPECT_FALSE(form.BeepOnReject[2]);
  EXPECT_TRUE(form.ClickOnKey[2]);
  EXPECT_TRUE(form.UpperCase[2]);
  EXPECT_TRUE(form.CapitaliseWords[2]);
  EXPECT_TRUE(form.WrapToNext[2]);
  // The second declaration must leave the first entry alone.
  EXPECT_EQ(form.Label[1], "First");
  // Nothing of the running state is set by a declaration.
  EXPECT_EQ(form.ValueColumn[2], 0);
  EXPECT_EQ(form.CurrentField, 0);
}

TEST(FormDefinition, KindsAboveThreeAndLongTextsAreCut) {
  forms::FormRecord form;
  forms::ClearForm(form);
  const std::string label(100, 'L');
  const std::string initial(90, 'v');
  // Each text is longer than its place in the record: the colour has 6 characters and keeps 5, the
  // fill characters go from 4 to 3, and both long strings end at 80. Kind 7 is out of range and
  // becomes a text field.
  forms::AddField({.Kind = 7,
                   .LabelColumn = 1,
                   .LabelRow = 1,
                   .Width = 5,
                   .FillColour = "1F1F1F",
                   .FillChars = "_[]x",
                   .InitialValue = initial,
                   .Label = label},
                  form);
  forms::AddField({.Kind = forms::kHiddenField, .LabelColumn = 1, .LabelRow = 2, .Width = 5}, form);
  EXPECT_EQ(form.Kind[1], forms::kTextField);
  EXPECT_EQ(form.Kind[2], forms::kHiddenField);
  EXPECT_EQ(form.FillColour[1], "1F1F1");
  EXPECT_EQ(form.FillChars[1], "_[]");
  EXPECT_EQ(form.Label[1], std::string(80, 'L'));
  EXPECT_EQ(form.InitialValue[1], std::string(80, 'v'));
}

TEST(FormDefinition, HotKeysMatchCharacterCodeAndScanCode) {
  forms::FormRecord form;
  forms::ClearForm(form);
  forms::AddHotKey(kEscCode, "QUIT", form);
  forms::AddHotKey(kPgDnCode, "NEXT", form);
  forms::AddHotKey(kAltSCode, "SAVE_CONFIGURATION", form);
  ASSERT_EQ(form.HotKeyCount, 3);
  EXPECT_EQ(form.HotKeyCommands[1], "QUIT");
  EXPECT_EQ(form.HotKeyCommands[3], "SAVE_CONFI");  // cut to 10

  // The arguments after the entry number are the character and then the scan code. Entry 1 holds
  // the single character 27, so it matches only with scan code 0, and 27 given as a scan code is a
  // different key.
  EXPECT_TRUE(forms::HotKeyMatches(form, 1, 27, 0));
  EXPECT_FALSE(forms::HotKeyMatches(form, 1, 27, 1));
  EXPECT_FALSE(forms::HotKeyMatches(form, 1, 0, 27));
  EXPECT_TRUE(forms::HotKeyMatches(form, 2, 0, 81));
  EXPECT_FALSE(forms::HotKeyMatches(form, 2, 81, 0));
  EXPECT_FALSE(forms::HotKeyMatches(form, 2, 0, 73));
  EXPECT_TRUE(forms::HotKeyMatches(form, 3, 0, 31));
  // A key code longer than two characters keeps its first two.
  forms::AddHotKey(std::string_view("\0\x3b\x3c", 3), "HELP", form);
  EXPECT_EQ(form.HotKeyCodes[4].Length(), 2u);
  EXPECT_TRUE(forms::HotKeyMatches(form, 4, 0, 59));
}

// An ordinary key is stored as its one character whatever its scan code, a special key as
// NUL and its scan code.
TEST(FormDefinition, HotKeyCodesAreTheCharacterOrNulAndTheScanCode) {
  EXPECT_EQ(forms::HotKeyCode(27, 0), std::string_view("\x1b", 1));
  EXPECT_EQ(forms::HotKeyCode('a', 30), std::string_view("a", 1));
  EXPECT_EQ(forms::HotKeyCode(0, 81), std::string_view("\0\x51", 2));
  EXPECT_EQ(forms::HotKeyCode(0, 31), std::string_view("\0\x1f", 2));
  // Character 0 and scan code 0 still give a two-character code, not an empty one.
  EXPECT_EQ(forms::HotKeyCode(0, 0), std::string_view("\0\0", 2));
}

TEST(FormDefinition, ATwentySixthHotKeyOrFieldIsNotStored) {
  forms::FormRecord form;
  forms::ClearForm(form);
  for (int i = 1; i <= 26; ++i) {
    // The codes run from 'b' to '{', so all 26 differ and the last is refused for lack of room,
    // not as a duplicate.
    forms::AddHotKey(std::string(1, static_cast<char>('a' + i)), "KEY" + std::to_string(i), form);
    AddPlainField("Field " + std::to_string(i), form);
  }
  EXPECT_EQ(form.HotKeyCount, 25);
  EXPECT_EQ(form.FieldCount, 25);
  // Entry 25 still holds its own texts, so the refused addition did not overwrite the last one;
  // entry 0 shows it did not land there either.
  EXPECT_EQ(form.HotKeyCommands[25], "KEY25");
  EXPECT_EQ(form.Label[25], "Field 25");
  EXPECT_EQ(form.HotKeyCommands[0], "");
  EXPECT_EQ(form.Label[0], "");
}

TEST(FormDefinition, SetFieldExplanationGoesToTheFieldAddedLast) {
  forms::FormRecord form;
  forms::ClearForm(form);
  // With FieldCount at 0 there is no field to explain, so the call must change neither the unused
  // entry 0 nor entry 1, which the next field will take.
  forms::SetFieldExplanation(1, 2, 1, 80, "1E", "Before any field", form);
  EXPECT_FALSE(form.Explanations[0].Enabled);
  EXPECT_FALSE(form.Explanations[1].Enabled);

  AddPlainField("One", form);
  AddPlainField("Two", form);
  forms::SetFieldExplanation(5, 22, 1, 70, "1E", "The drive and path of the work area", form);
  EXPECT_FALSE(form.Explanations[1].Enabled);
  const forms::FieldExplanation& e = form.Explanations[2];
  EXPECT_TRUE(e.Enabled);
  EXPECT_EQ(e.Column, 5);
  EXPECT_EQ(e.Row, 22);
  EXPECT_TRUE(e.Centred);
  EXPECT_EQ(e.Width, 70);
  EXPECT_EQ(e.Colour, "1E");
  EXPECT_EQ(e.Text, "The drive and path of the work area");
}

}  // namespace
