// The program's current folder on the host: where MOXEL.CFG is read and saved, and the
// folder that relative DOS paths start from.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Makes `folder` the current folder. Returns 0, or the host's error number (ENOTDIR for a
// file, ENOENT for a folder that does not exist).
int ChangeWorkingFolder(std::string_view folder);

// The current folder as an absolute path, links resolved; empty when the host cannot tell.
std::string WorkingFolder();

}  // namespace host
