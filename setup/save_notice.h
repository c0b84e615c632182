// The notice of a MOXEL.CFG that cannot be saved, shown before anything is edited: without
// it every edit was lost at the end, with nothing but a run-time error to tell why. It is
// given in the manner of the notice of a terminal too small: plain text on the cleared
// screen, and a key to go on or to end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The notice for a refusal such as "/srv/bbs/MOXEL.CFG: Permission denied" (host text),
// as rows of code page 437, each sentence from a row of its own, wrapped at word gaps to the
// screen's 80 columns (a word wider than that is cut across rows).
std::vector<std::string> SaveRefusalNotice(std::string_view refusal);

// Shows the notice from row 2 on (row 1 is the one a terminal of 24 rows leaves out) and
// waits: true for Enter (edit anyway), false for Esc or Ctrl+C (end the program). Every
// other key is ignored. The screen is left as the notice drew it.
bool EditDespiteSaveRefusal(std::string_view refusal);

}  // namespace setup
