// Drive folders taken from a DOS emulator's configuration file. A sysop who runs the BBS in
// the emulator has already written the drive mapping there, as `mount` commands of the
// [autoexec] section:
//
//   [autoexec]
//   mount c /srv/bbs/c
//   @MOUNT D "~/dos files" -t dir -freesize 512
//   mount e /media/cdrom -t cdrom
//
// Folder mounts count (no type, or -t dir); CD-ROM and floppy drives and disk images hold
// media, not the BBS's files, and are left out. As in the emulator, a drive that is mounted
// already keeps its folder until `mount -u` releases it. Commands and drive letters are read
// without regard to case; a path may be quoted, begin with ~ or ~user, or be relative (to the
// folder of the configuration file). Lines outside [autoexec], comments (# and REM) and every
// other command are ignored.
//
// The drives are used for the letters that have no MOXSETUP_DRIVE_X variable.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

struct EmulatorDrives {
  std::array<std::string, 26> Folders;  // A to Z; empty for a drive not mounted
};

// The drives of a configuration file's text; configFolder is the folder that a relative
// path is taken from.
EmulatorDrives ParseEmulatorDrives(std::string_view configText, std::string_view configFolder);

// The largest configuration file that is read; the emulator's own are a few kilobytes.
inline constexpr std::size_t kLargestEmulatorConfig = std::size_t{1} << 20;

// Reads the configuration file and uses its drives from now on. Returns 0, or why the file
// cannot be read (the drives in use stay as they were): the host's error number, or
// kNotARegularFile or kFileTooLarge (host/file_failure.h). The file is named from outside,
// so it is opened without waiting (a FIFO would block the open), must be a regular file,
// and is read up to kLargestEmulatorConfig bytes.
int LoadEmulatorDrives(std::string_view configPath);

// The primary configuration of this user's DOSBox, found as DOSBox finds it, into `path`:
// in the folder .dosbox of the home folder ($HOME, else the user's entry in the password
// database), the file dosbox-VERSION.conf that DOSBox writes there on its first start,
// named for its version; when versions of it have left several, the newest version's (the
// versions compared number by number, so 0.74-10 is after 0.74-3). Only regular files
// count. Nothing is started and nothing is written: the emulator itself, asked, would
// create the file when it is missing. Returns 0, or ENOENT with `path` set to the folder
// searched.
int FindDosboxConfig(std::string& path);

// Whether `folder` (relative: to the current folder) is one of the folders of the drives in
// use or lies inside one, both taken with their links resolved. A configuration found on its
// own belongs to the BBS being set up only when this holds for the folder of MOXEL.CFG.
bool EmulatorDrivesHold(std::string_view folder);

void SetEmulatorDrives(const EmulatorDrives& drives);
// The folder of drive `letter` (either case) in the drives in use; empty when it has none.
std::string_view EmulatorDriveFolder(char letter);

}  // namespace host
