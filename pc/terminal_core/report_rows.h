// What the exit chain wrote on the screen, found by comparing the video memory as the chain
// found it with the video memory at its end, so that the terminal machine can write the
// run-time error report again where it stays readable once the screen is gone.
#pragma once

#include <string>
#include <vector>

#include "pc/machine.h"

namespace pc::terminal {

// The rows from the first to the last that the chain changed, as code page 437 text. Each
// row runs from column 1 to its last changed cell, less trailing blanks; a row between
// that the chain left alone keeps its place as an empty row, so the report reads as it
// stood. A report that scrolled the screen took what stood before up with it: the end is
// held against the start scrolled up by the number of rows that leaves the fewest rows
// changed (the smallest such number when several do), so that the rows that only moved
// are not taken for the report.
std::vector<std::string> ReportRows(const VideoMemory& atChainStart, const VideoMemory& atEnd);

}  // namespace pc::terminal
