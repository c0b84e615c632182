// The stored settings as plain text, for the command line's --print and --check: no terminal,
// no box and nothing written. Values and paths are code page 437 and are shown in the
// locale's encoding; the labels are the pages' own.
#pragma once

#include <string>

#include "setup/config_file.h"

namespace setup {

// The label of line 1-36 as its page shows it, without the dot leader, or its row's report
// label where the page's says nothing: the two fields after the age constraint's month (its
// day and year, whose own labels are the "/" between them) carry the age constraint's label.
std::string LabelOfLine(int line);

// The 36 values of pages in file order, a line each: the line number, a space, the label, a
// tab and the value, e.g. "2 Work Drive\Path<TAB>C:\WORK".
std::string SettingsListing(const ConfigPageTable& pages);

// The path check of pages as its box would show it, line by line but unwrapped, creating
// nothing; a line saying why when MOXEL.CFG in the current folder could not be saved, which
// counts as a problem; then a last line with the number of problems.
struct PathCheckReport {
  std::string Text;
  int Problems = 0;
};
PathCheckReport CheckReport(const ConfigPageTable& pages);

// The drive letters that the paths of pages that the path check looks at begin with
// ("C:\\BBS") and that have no host folder, as one line for standard error saying how to give
// them one, without the program's name and the line end; empty when every drive used has a
// folder. It goes with a path check, where without it every path on such a drive reads "Not
// Found!" with no word of why.
std::string DrivesWithoutFolderNote(const ConfigPageTable& pages);

// --print and --check on MOXEL.CFG in the current folder: the report on standard output;
// notes and errors on standard error, each line beginning with the program's name. Without
// a readable MOXEL.CFG the built-in defaults are reported, as the editor would show them,
// and a note says so; with --check another says which drives the checked paths lie on that
// have no folder. The
// results are the exit status: for --check 0 when no problem was
// found and 1 when some were; 1 when the file or the output fails.
int PrintStoredSettings();
int CheckStoredSettings();

}  // namespace setup
