#pragma once
// Copying out of file pages mapped into memory (host/file_view.h). When
// another program cuts the file short, its pages beyond the new end are
// gone and touching them raises a bus error; a copy made here then ends
// with false instead of ending the program.

#include <signal.h>

#include <cstddef>

namespace host {

// Copies n bytes from `from` (mapped file pages) to `to`; false when a page
// of `from` could not be read. Only a fault inside `from` is caught: any
// other goes to the handler that was in force when the first copy was made.
bool CopyGuarded(void* to, const void* from, std::size_t n);

// One of the copies of CopyPiecesGuarded.
struct CopyPiece {
  const void* from;
  void* to;
  std::size_t n;
};
// Makes the copies in order, the sources of all of them inside the mapped
// bytes [from, from + n); answers how many were made before a page of the
// sources could not be read (count when all were).
std::size_t CopyPiecesGuarded(const CopyPiece* pieces, std::size_t count, const void* from,
                              std::size_t n);

// For a bus error handler installed after the first copy (the fatal
// handlers of host/signals.h): a fault inside the copy under way goes back
// to that copy, and this does not return; any other fault returns.
void ResumeGuardedCopy(const siginfo_t* info);

}  // namespace host
