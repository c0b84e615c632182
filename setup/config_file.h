// MOXEL.CFG in the current folder: loaded into the pages at the start, and written from them,
// under its confirmation box, when the user saves. The bytes are those of config_format.h.
#pragma once

#include <string>
#include <string_view>

#include "forms/window_box.h"
#include "setup/config_format.h"
#include "setup/settings_table.h"

namespace setup {

// Without a drive or folder: always the file in the current folder.
inline constexpr std::string_view ConfigFileName = "MOXEL.CFG";

// Fills pages from MOXEL.CFG, or with the defaults when the file cannot be opened (no file
// made; usedDefaults tells which). Returns 0, or the DOS code of a read or close error, with
// the pages as far as they were read; the file services note the failure. The file is read
// to its 36th line end or to its size at the open, whatever the length of its lines; one
// that reads on past that and past 1 MiB is a read error (100) too, noted as too large.
int ReadConfigFile(ConfigPageTable& pages, bool& usedDefaults);

// Fills pages from MOXEL.CFG, or with the defaults when the file cannot be opened (no
// message, no file made). A read or close error ends the program with its run-time error.
void LoadConfig(ConfigPageTable& pages);

// Why MOXEL.CFG in the current folder could not be saved now, as the save would find it,
// e.g. "/srv/bbs/MOXEL.CFG: Permission denied" (host text, the file and the host's reason);
// empty when it could. A writable file in a folder that takes no new file is saved in place,
// and so is no refusal. Nothing is made or changed.
std::string ConfigSaveRefusal();

// The save of the editor and of --set: MOXEL.CFG replaced by image in one step once it is
// safely on the disk (created, written, closed). Returns 0, or the DOS code of the step that
// failed, with the old file as it was and the failure noted by the file services.
int WriteConfigImage(const ConfigFileImage& image);

// Opens the confirmation box in the shared box and writes MOXEL.CFG from pages; the box
// says "Configuration Saved" once the file is in place. The file is replaced in one step
// once the new content is safely on the disk; any create, write or close error leaves the
// old file as it was and ends the program with its run-time error. The box is left open:
// the end of the program wipes the screen with it.
void SaveConfig(const ConfigPageTable& pages, forms::BoxRecord& sharedBox);

}  // namespace setup
