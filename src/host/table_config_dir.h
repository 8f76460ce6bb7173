#pragma once
// Where a table named directly on the command line gets its configuration,
// so that nothing is written beside the user's table:
//
//   $XDG_CACHE_HOME/nolk/<NAME>-<hash>/   (default ~/.cache/nolk/)
//     <NAME>.DBF      symbolic link to the table
//     <NAME>.DBT      symbolic link to its memo file, when it has one
//     <NAME>.FPT      (.DBT for dBASE, .FPT for FoxPro)
//     <NAME>.DEF      the made configuration (CP437, CR LF)
//     <NAM>n.CFG      its further cards (n = 2, 3, ...; NAME's first 7
//                     characters), when its fields need more than one
//     <NAME>.IXn ...  the index files, built there beside the link
//     stamp           "<device> <inode> <size> <mtime> <ctime>\n" of the table,
//                     the times as "<seconds>.<nanoseconds>"
//
// NAME is the table's name as the program names it (the caller chooses),
// hash 16 hex digits of a hash of the table's absolute host path, so that
// two tables of one name have a directory each. When the stamp differs from
// the table, the index files there are removed first, so that the program
// builds them anew.
//
// The cache is the user's alone: nolk/ and each table directory are made
// 0700 and used only when they are real directories (no links), owned by the
// user and writable by no one else (host/own_directory.h); otherwise nothing
// is written and the caller gets a message naming the directory. Inside, the
// table's and memo's links are made anew at each start and checked to lead
// to the user's files; no other link is followed, there or by the program's
// own opens (OpensWithoutLinks). Only the names above are ever removed, and
// only inside the table directory: a link under one of them is removed as a
// link, never what it points at.

#include <string>
#include <vector>

namespace host {

// A configuration file to keep in the cache directory: its name there
// (<NAME>.DEF, <NAME>2.DEF, ...) and its bytes.
struct ConfigFile {
  std::string name;
  std::string bytes;
};

// The cache directory of the table at tablePath (absolute) made ready as
// above, with configs as its configuration files (each replaced whole, never
// half-written). directory gets the cache directory. False with a Dutch
// message in error.
bool PrepareTableConfigDir(const std::string& tablePath, const std::string& name,
                           const std::vector<ConfigFile>& configs, std::string& directory,
                           std::string& error);

// Whether the host file at hostPath is opened without following a link: it
// lies in the table directory made ready by PrepareTableConfigDir, and is
// none of that directory's own links (the table's and its memo file's).
bool OpensWithoutLinks(const std::string& hostPath);

// Writes bytes as a new file at path: never over an existing file (nor one
// whose name differs only in case), and nothing is left behind when the
// write fails. False with a Dutch message in error.
bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error);

// Writes each file (name: its path) as WriteNewFile does, all or none: when
// one exists or a write fails, the files written before it are removed.
bool WriteNewFiles(const std::vector<ConfigFile>& files, std::string& error);

}  // namespace host
