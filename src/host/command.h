#pragma once
// Starting the command interpreter with the terminal handed over.

#include <string>

namespace host {

// Runs the program named by the DOS path interpreter (or by a host path that
// no drive holds, as the environment leaves it) with an empty command line,
// in the host directory of the current DOS directory, and waits until it
// ends. The console is suspended around it (header, if not empty, is
// written to the terminal first) and taken back afterwards. Answers a DOS
// code: 0 when it ran, 2 when the program does not exist, 5 when it may not
// be run, 8 when no process could be made, 11 when it is no program.
int RunCommandInterpreter(const std::string& interpreter, const std::string& header);

}  // namespace host
