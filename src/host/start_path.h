#pragma once
// The first parameter of the program as a host path. It is looked up as
// given, then with ".CFG", ".DEF" and ".DBF" appended (upper and lower
// case), relative to the host's working directory. An existing file is what
// the program opens, whatever its first character: a configuration is handed
// over by its name alone, the program starting in the file's directory; a
// table (".DBF") gets a configuration made for it. A parameter that names no
// file but looks like a host path (a "/" after its first character, or a
// leading "/" and a .CFG, .DEF or .DBF ending) is handed over in its DOS
// form, so that the program's own message names it. Anything else is left
// to the program: a leading "-" or "/" is its own switch, any other text a
// name it searches for.

#include <string>

namespace host {

struct StartPath {
  enum class Kind {
    kAsGiven,        // the parameter goes to the program unchanged
    kConfiguration,  // an existing configuration file
    kTable,          // an existing dBASE table
    kMissing,        // no file, but a host path: name holds its DOS form
  };
  Kind kind = Kind::kAsGiven;
  std::string hostPath;   // kConfiguration, kTable: the file, absolute
  std::string directory;  // kConfiguration, kTable: its directory, absolute
  std::string name;       // what the program is handed as its parameter
  // kConfiguration: why it cannot be opened, empty when it can. Its own name
  // must say that file to the program, which drops blanks and looks names
  // up without regard to case: a name with a blank or a character DOS
  // refuses, or one that another file beside it has in another case, is
  // refused rather than another file opened.
  std::string refusal;
};

// Looks parameter up as described above. Reads the file system only.
StartPath ResolveStartPath(const std::string& parameter);

// Makes directory the host's working directory, and with it the program's
// current drive and directory. False when the host refuses.
bool EnterDirectory(const std::string& directory);

}  // namespace host
