#pragma once
// Starting the command interpreter with the terminal handed over.

#include <cstdint>
#include <string>

namespace host {

// Runs the program named by the DOS path interpreter (or by a host path that
// no drive holds, as the environment leaves it) with an empty command line,
// in the host directory of the current DOS directory, and waits until it
// ends. The console is suspended around it and taken back afterwards; a
// header that is not empty stands alone on the cleared terminal first, in
// the colours of headerAttr (Console::WriteHandOverLine). Answers a DOS
// code: 0 when it ran, 2 when the program does not exist, 5 when it may not
// be run, 8 when no process could be made, 11 when it is no program.
int RunCommandInterpreter(const std::string& interpreter, const std::string& header,
                          uint8_t headerAttr = 15);

}  // namespace host
