// The check of the configured paths before a save: a warning when the work folder exists
// or is a root folder, the BAD-files folder made when it is missing, and a search for the
// virus scanners and archivers, reported line by line in a box. When anything is wrong the
// user is asked whether to go back and correct it.
//
// The checks themselves and their texts are one piece, told to an output: the box on the
// screen, or plain lines for a report without a terminal.
#pragma once

#include <string_view>

#include "forms/window_box.h"
#include "setup/settings_table.h"

namespace setup {

// Where the check's lines go.
class PathCheckOutput {
 public:
  virtual ~PathCheckOutput() = default;
  // A line of its own, in the warning colour.
  virtual void Warn(std::string_view line) = 0;
  // The start of a search line. It must be seen before the search begins, which may take a
  // while on a network drive.
  virtual void StartSearch(std::string_view start) = 0;
  // The rest of the line that StartSearch began; ends the line.
  virtual void FinishSearch(std::string_view rest) = 0;
  // After each search.
  virtual void Pause() = 0;
};

// The BAD-files folder, when it is missing: made (the check before a save), or only
// reported as to be made (a check that must change nothing).
enum class BadFilesFolder { kCreate, kReportOnly };

// The values that the check looks at as DOS paths: the work folder, the BAD-files folder, the
// virus scanners and the archivers.
inline constexpr ConfigSlot kCheckedPaths[] = {kWorkPath,     kBadFilesPath, kVirusScanner,
                                               kFileScanner2, kFileScanner3, kPkzip,
                                               kPkunzip,      kArj,          kLha};

// Runs every check on the values of `pages` and returns the number of problems: each
// warning about the work folder and each program not found. A missing BAD-files folder is
// no problem, and neither is one that cannot be made.
int RunPathChecks(const ConfigPageTable& pages, BadFilesFolder badFiles, PathCheckOutput& output);

// The check of pages in a box, defined in the shared box. True when problems were found and
// the user answered Y to correcting them; false when there were none or the user answered
// N. Creates the BAD-files folder as a side effect. Changes no value.
bool CheckPaths(const ConfigPageTable& pages, forms::BoxRecord& sharedBox);

}  // namespace setup
