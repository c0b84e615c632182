// The folder of MOXEL.CFG, claimed for one run: while one moxsetup edits a folder, another
// started there does not start editing, or the later save would silently undo the earlier.
// The claim is the folder's lock (host/folder_lock.h), held until the program ends however it
// ends; holding it, the program also removes the temporary files that saves killed in the
// middle left behind, which nobody else can be writing then.
#pragma once

#include <cstdio>

#include "host/folder_lock.h"

namespace setup {

// Claims the current folder for editing MOXEL.CFG, and with it (into fileFolder) the folder
// of the file that MOXEL.CFG leads to when it is a symbolic link elsewhere, as a save
// replaces that file, and (into file) the file itself, which its other names (hard links in
// other folders) share. False when another moxsetup holds any of them: then one line saying so,
// with that program's process id where it can be told, has gone to report, and the caller
// ends with nothing written. A folder that cannot be locked (one the user may search but not
// read) is edited without the claim, as before.
bool ClaimConfigFolder(host::FolderLock& lock, host::FolderLock& fileFolder, host::FolderLock& file,
                       std::FILE* report = stderr);

}  // namespace setup
