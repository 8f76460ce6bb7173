#pragma once
// DOS paths: turning a typed specification into a full path, splitting and
// shortening paths, testing directories. Paths are at most 80 characters,
// upper-case after ExpandPath, "\" as separator, with a drive ("C:") or any
// prefix up to a ":" (a network volume).

#include <string>

// The full path of a specification, upper-case; a directory gets "*.*".
// "..\x.dbf" in C:\DATA\KAART gives C:\DATA\X.DBF, "c:/data/" C:\DATA\*.*.
std::string ExpandPath(const std::string& spec);

// The directory part including its final "\" or ":" (empty when there is
// none) and the file-name part (at most 12 characters).
std::string ExtractDirectory(const std::string& path);
std::string ExtractFileName(const std::string& path);

// The name with extension forced (extension begins with ".") or defaulted
// (the first three characters of extension, when the name has none).
std::string ForceExtension(const std::string& name, const std::string& extension);

// The path, or when longer than limit its first three characters, "..." and
// a tail that begins at a "\".
std::string ShortenPath(const std::string& path, int limit);

// Whether path (at most 79 characters) names an existing directory; the
// current directory is left as it was.
bool DirectoryExists(const std::string& path);
