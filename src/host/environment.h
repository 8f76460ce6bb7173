#pragma once
// The program's environment block, as DOS would hand it over: COMSPEC, PATH
// and ZR, in that order, taken from the host environment. Values written
// host-style become DOS-style: "/" becomes "\" and the drive is put in front
// ("/home/a/kaart/" -> "C:\HOME\A\KAART\"); the entries of a host PATH are
// joined with ";". A directory of ZR that DOS cannot say gets a drive of its
// own ("/home/a/mijn kaarten/" -> "Z:\"). Without COMSPEC the command
// interpreter is $SHELL, else /bin/sh.

#include <string>

namespace host {

// The block: "COMSPEC=...\0PATH=...\0ZR=...\0\0" (a variable that has no
// value is left out).
std::string EnvironmentBlock();

// The value of one variable of the block; empty when it is not there.
std::string GetEnv(const std::string& name);

// A host-style value turned DOS-style (a value that does not begin with "/"
// is kept as it is, and so is one that no drive can say). givingDrive: a
// directory that a drive holds but cannot say gets a drive of its own
// (FileSystem::DosPathGivingDrive), as ZR's directories do.
std::string DosStyleValue(const std::string& value, bool givingDrive = false);

}  // namespace host
