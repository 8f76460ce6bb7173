#pragma once
// Host errors (errno) as the DOS codes the program's messages are made for.

namespace host {

// 0 -> 0; not found 2 (3 when pathIsDirectory, i.e. a directory was
// wanted), path not found 3, too many files 4, access denied 5, read-only
// file system 150, a vanished network server 152, I/O error 162, ...
int DosCodeOfErrno(int error, bool pathIsDirectory = false);

}  // namespace host
