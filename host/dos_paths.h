// DOS paths on the host. The configuration holds DOS paths such as C:\BBS\SCAN.EXE, and
// the sysop's DOS drives live in host folders: drive X is the folder named by the
// environment variable MOXSETUP_DRIVE_X (upper-case letter; the path may use either case),
// or, without such a variable, the folder that the emulator's configuration mounts as X
// (host/emulator_drives.h).
//
// Backslashes (and slashes) separate the components. Each component that exists is
// matched without regard to letter case, as DOS matches names, preferring an entry of
// exactly that spelling; the first component that does not exist, and everything after
// it, is kept as written, so that a file can be created under its DOS name. "C:" alone is
// the drive's folder, and "." and ".." are resolved in the DOS path as DOS does, a ".." at
// the drive's root staying there.
//
// A path without a drive letter is on the drive that holds the current folder (the
// configuration's; the innermost drive when one drive's folder lies inside another's):
// relative to the current folder, or, when it begins with '\' or '/', to the drive's root.
// Outside every drive the current folder itself is that drive. So no path, an absolute host
// path such as /srv/elsewhere included, names anything outside the mapped drives and the
// configuration's folder: the configuration may have been written by another user than the
// one whose save creates its folders. Symbolic links inside a drive are followed, as the
// drive's owner placed them there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/host_path.h"

namespace host {

// Maps dosPath into hostPath. Returns 0, or 3 (path not found) when the path names
// nothing on the host: an empty path, a drive letter without a mapping, a path too long
// for the host.
int MapDosPath(std::string_view dosPath, HostPath& hostPath);

// The host folder of drive `letter` (either case): MOXSETUP_DRIVE_X, or else the emulator's
// mount; empty when the drive has none.
std::string_view DriveFolder(char letter);

// Makes every relative MOXSETUP_DRIVE_X absolute against the current folder, in the
// environment itself: called where the user stands, before the program moves to the
// configuration's folder, so that MOXSETUP_DRIVE_C=c means the c of the shell's folder, as
// a relative --dosbox-conf does.
void AnchorDriveFolders();

// One line for each drive whose folder is not a folder (missing, a file, unreachable), in
// drive order, naming where the folder came from, e.g. "drive C: MOXSETUP_DRIVE_C=/srv/bbs/c,
// which does not exist". Such a drive holds nothing: its paths are not found.
std::vector<std::string> UnusableDriveFolders();

// Appends to the folder path `path` (empty: the current folder) a separator and the entry
// called `name`: an entry of exactly that name when there is one, otherwise one whose name
// differs only in letter case (the first in byte order when several do), otherwise `name`
// as written. Returns whether an entry was found.
bool AppendEntryName(HostPath& path, std::string_view name);

}  // namespace host
