// The check of the configured paths before a save: a warning when the work folder exists
// or is a root folder, the BAD-files folder made when it is missing, and a search for the
// virus scanners and archivers, reported line by line in a box. When anything is wrong the
// user is asked whether to go back and correct it.
#pragma once

namespace setup {

// True when problems were found and the user answered Y to correcting them; false when
// there were none or the user answered N. Creates the BAD-files folder as a side effect.
// Changes no value.
bool CheckPaths();

}  // namespace setup
