#pragma once
// Host errors (errno) as the DOS codes the program's messages are made for.

namespace host {

// 0 -> 0; not found 2 (3 when pathIsDirectory, i.e. a directory was
// wanted), path not found 3, too many files 4, access denied 5, read-only
// file system 150, a vanished network server 152, I/O error 162, ...
int DosCodeOfErrno(int error, bool pathIsDirectory = false);

// The code of a write (or an open or create for writing) that the host
// refused with error: a read-only file system is a write-protected disk
// (150) on a local drive and a read-only directory (access denied, 5) on a
// network drive, as DOS met them; other errors as DosCodeOfErrno.
int DosCodeOfWriteRefusal(int error, bool networkDrive);

}  // namespace host
