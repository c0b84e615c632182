// DOS file access on the host, each failure given as its DOS error code (0 = done).
//
// A file created for writing is saved safely: the bytes go to a temporary file in the
// target's folder, and closing flushes it to the disk and renames it over the target in one
// step. Until then, and after any failure, the old file is exactly as it was; a failure
// removes the temporary file. Where the folder takes no new file but the target may be
// written, or the target has more than one name (hard links, which a new file would part
// from it), it is rewritten in place instead: the old bytes that the new ones overwrite are
// kept in memory and the tail past them in an unnamed temporary file (of $TMPDIR, else
// /tmp), the new bytes are written and flushed at the close, and on any failure the old
// content is written back; however long the old file, the memory taken is that of the new
// content. A
// file that replaces another is made readable by its maker
// only and given the old file's owner and group (where the user may) and permission bits
// before anything is written to it; when the bits cannot be given, the save is refused
// with 5. A new file gets 0666 less the umask. A target that the user
// may not write, or that has no write permission for anybody (what the DOS read-only
// attribute was), is refused when it is created, before anything is written.
//
// Every failure is noted with the host file and the host's reason (host/file_failure.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/folder_lock.h"
#include "host/host_path.h"

namespace host {

// One open file. Owns its descriptors: a record that goes out of scope with a created file
// still open abandons it (the target stays as it was), so that a fatal error that leaves
// the writer in the middle never leaves a temporary file behind.
struct DosFile {
  int Descriptor = -1;
  bool Writing = false;
  int Failure = 0;            // the first failure of a created file: later calls give it again
  int Folder = -1;            // created files: the target's folder, held open until the rename
  bool KeepMode = false;      // created files: the target exists; its owner and mode are kept
  bool InPlace = false;       // created files: rewritten in place, not replaced
  std::vector<char> Pending;  // created files rewritten in place: the new content so far
  char Name[256] = {};        // created files: the target's name in its folder
  char TempName[256] = {};    // created files: the temporary file's name in the same folder
  HostPath Path;              // the host file, which a failure names

  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  bool IsOpen() const { return Descriptor >= 0; }
};

// Opens an existing file for reading. A directory is refused with 5.
int OpenForReading(DosFile& file, std::string_view dosPath);

// Reads up to count bytes; got tells how many arrived (fewer only at the end of the file).
int ReadBytes(DosFile& file, void* buffer, std::size_t count, std::size_t& got);

// The size of an open file as it stands now, in bytes (0 when it cannot be told).
std::uint64_t FileSize(const DosFile& file);

// Creates the file, or replaces it when it exists (the DOS "create or truncate"), by way
// of a temporary file; see above.
int CreateForWriting(DosFile& file, std::string_view dosPath);

// What CreateForWriting and the close would answer now, found out without making or
// changing anything: the same refusals, noted the same way. A folder that takes no new file
// refuses only a file that is not there yet: an existing one that may be written is rewritten
// in place.
int CheckCreateForWriting(std::string_view dosPath);

// Writes all count bytes; on a failure the created file is abandoned.
int WriteBytes(DosFile& file, const void* data, std::size_t count);

// Closes the file. A created file is flushed and put in place of the target here; the
// code tells whether that happened (on a failure the target is untouched).
int CloseFile(DosFile& file);

// Gives up a created file without touching the target (removes the temporary file); closes
// a file opened for reading. Harmless on a closed record.
void AbandonFile(DosFile& file);

// Removes what saves of the file `name` in the locked folder left behind when the program
// was ended in the middle of one (a kill, a power cut): regular files named as the
// temporary files above are, ".~", the name in any letter case, "." and eight lower-case
// hex digits. Nothing is removed unless the lock is held, as another program editing the
// folder may be in the middle of a save. Gives how many were removed.
int RemoveStaleTemporaryFiles(const FolderLock& lock, std::string_view name);

// The host call that gives a replacing file the old file's permission bits (fchmod), to be
// swapped by a test that needs it to fail. Returns the call it replaces; nullptr puts
// fchmod back.
using ChangeModeCall = int (*)(int descriptor, unsigned mode);
ChangeModeCall SetChangeModeCall(ChangeModeCall call);

// The host call that flushes a created file, and after its rename its folder, to the disk
// (fsync), to be swapped by a test that needs a save to fail at a given step or watches when
// it flushes. Returns the call it replaces; nullptr puts fsync back.
using SyncCall = int (*)(int descriptor);
SyncCall SetSyncCall(SyncCall call);

// Whether the path names an existing directory entry (a file or a directory). A drive's
// root ("C:", "C:\\") is not an entry, as on DOS.
bool EntryExists(std::string_view dosPath);

// Creates a directory (0 = made; 5 when it exists already; 3 when the parent is missing
// or the drive has no mapping).
int MakeDirectory(std::string_view dosPath);
// What MakeDirectory would answer now, found out without making anything: the parent folder
// exists and may be written, and the name is free.
int CheckMakeDirectory(std::string_view dosPath);

}  // namespace host
