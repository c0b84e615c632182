// Scripted edits of the stored settings, for the command line's --set LINE=VALUE: each value
// goes through the rules that its field applies on its page (width, allowed characters, upper
// case, a yes/no switch stored as the page stores a choice), all the values are taken or
// none, and the file is saved as the editor saves it, under the folder's lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/config_file.h"

namespace setup {

// One value for one line of MOXEL.CFG, as its field would store it (code page 437).
struct SettingEdit {
  int Line = 0;
  forms::Value Value;
};

// Reads "LINE=VALUE" (VALUE in the locale's encoding) and puts VALUE through the rules of
// line LINE's field. On a refusal Error says which line, its label and why, without the
// program's name, and Edit is left as it was.
struct SettingEditResult {
  SettingEdit Edit;
  std::string Error;
};
SettingEditResult ReadSettingEdit(std::string_view argument);

// The value that the field of line 1-36 stores for `typed` (code page 437 characters), or
// the reason it refuses it: typed characters as the field takes them, and what the page does
// when it is left.
struct FieldValueResult {
  forms::Value Value;
  std::string Error;  // empty: taken
};
FieldValueResult FieldValueFor(int line, std::string_view typed);

// Gives the values of edits to pages, in order (a later edit of a line wins).
void ApplySettingEdits(const std::vector<SettingEdit>& edits, ConfigPageTable& pages);

// --set on MOXEL.CFG in the current folder: every argument read first, then the folder
// claimed, the file (or the built-in defaults) read, the values given, and with
// checkFirst the path check run and reported as --check reports it, and the file saved
// only when it found no problem. Errors are one line on standard error under the program's
// name. Returns the exit status: 0 saved (or nothing to change), 1 not saved (another
// moxsetup edits the folder, the path check found problems, a file error), 2 an argument
// refused, with nothing changed.
int EditStoredSettings(const std::vector<std::string>& arguments, bool checkFirst);

}  // namespace setup
