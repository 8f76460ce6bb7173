#pragma once
// Host paths said as DOS paths, so that every DOS path names exactly one host
// path and says it back.
//
// DOS can say a host directory below a drive's root when every component
// fits 8.3 (no blank, no letter outside ASCII, no character DOS refuses) and
// no other entry of its parent differs from it only in case, and when the
// whole directory, written as a DOS path, leaves room for a file name in the
// program's 80 characters. A file's own name may be longer than 8.3 (it is
// opened by its name as given), but it holds no blank, no letter outside
// ASCII and no character DOS refuses, and no other entry beside it differs
// from it only in case. A directory that DOS cannot say gets a drive of its
// own (host/drives.h).

#include <map>
#include <string>
#include <vector>

namespace host {

// The components of an absolute host path, "." and ".." taken out.
std::vector<std::string> HostComponents(const std::string& path);

// A host directory and a name joined with one "/".
std::string JoinHostPath(const std::string& dir, const std::string& name);
bool IsHostDirectory(const std::string& hostPath);

// The entries of the host directory dir that are name without regard to
// (ASCII) case, other than name itself, in name order.
std::vector<std::string> OtherCaseEntries(const std::string& dir, const std::string& name);

// Finds DOS components below the host directory dir, each by its name
// exactly as given, else by the one host name that differs from it only in
// case. Where two or more do and none is exact, the DOS name names none of
// them: the path is refused (path not found; access denied for the last
// component) rather than one of them picked. hostPath gets the entry found,
// or for a missing last component the place where a new file goes (upper
// case); exists says which. mode gets the type bits (S_IFMT) of the entry
// found as its name said them (lstat), 0 when they were not looked at (the
// directory itself, a name found in another case), so that a caller needs
// no stat of its own for what is no link. Answers the DOS code.
int FindBelow(const std::string& dir, const std::vector<std::string>& components,
              std::string* hostPath, bool* exists, unsigned* mode = nullptr);

// Whether hostPath is a directory, with the type bits mode of FindBelow: a
// stat only when they are not known or name a link.
bool IsHostDirectory(const std::string& hostPath, unsigned mode);

// Whether DOS can say the entry name of the host directory dir, as a
// directory or as a file's own name (see above). A name that is not there
// is said as DOS would find it.
bool CanSayEntry(const std::string& dir, const std::string& name, bool directory);

// The DOS path of the absolute host path on the drives of roots (letter ->
// host directory): on the drive whose root holds it most closely among those
// below which DOS can say every component; "C:\HOME\A" for "/home/a", with a
// final "\" when hostPath ends in "/". Empty when no drive can say it.
std::string SayHostPath(const std::map<char, std::string>& roots, const std::string& hostPath);

// Whether a drive of roots holds the absolute host path.
bool AnyDriveHolds(const std::map<char, std::string>& roots, const std::string& hostPath);

// The first letter from Z: downwards (to D:) that roots does not map; 0
// when every one does.
char FreeDriveLetter(const std::map<char, std::string>& roots);

// How the screens name the host path to the user: on the drive of roots
// that holds it most closely, each component DOS can say upper-cased and
// every other as it is on the host ("C:\HOME\A\a b\KLANT.DBF"); the host
// path itself when no drive holds it. CP437.
std::string ShownOnDrives(const std::map<char, std::string>& roots, const std::string& hostPath);

}  // namespace host
