#pragma once
// The program's spine: the configuration loop from the command line or the
// welcome screen through the sessions to the end, and the screens that frame
// a session (about screen, welcome screen, F3 mode report).

#include <string>
#include <vector>

inline constexpr const char* kProgramName = "Nolk";
inline constexpr const char* kProgramVersion = "2.10";
inline constexpr const char* kProgramDate = "24 Okt 1990";

extern bool endRequested;            // the user asked to end the program
extern std::string configDirectory;  // directory of the welcome screen, at most 67 characters

// The program's parameters (argv[1..]); set by main before RunProgram.
extern std::vector<std::string> programParameters;

// The main body: command line or welcome screen, sessions, end.
void RunProgram();
// Looks for the configuration named by the first parameter (".CFG", then
// ".DEF"; current directory, then ZR, then PATH) and reads it.
// Result: a configuration was read and is usable.
bool FindConfigurationFromCommandLine();
// Clears the screen and shows name, notice, version and date; sets multiUser
// from the current drive.
void ShowAboutScreen();
// Asks for directory and configuration file; name gets the chosen file
// (empty when none). A cancel key sets endRequested.
void ShowWelcomeScreen(std::string& name);
// F3 of the main menu: version and mode, then the current table.
void ShowModeReport();
