#pragma once
// The host options of the command line:
//   nolk [--keys "K1 K2 ..." | --keys-file FILE] [--screen FILE] [--trace FILE] [CONFIG]
//   nolk --new-config [--cp437] TABLE.DBF
//   nolk --help | --version
// and --codepage NAME with any of them. Each option with a value also takes
// the form --option=VALUE. Any other argument beginning with "--" is a
// faulty option. Every other parameter is the program's own (single-dash
// and "/" switches among them) and is passed on in arguments, in order; the
// first of them that does not begin with "-" or "/" is the CONFIG. The
// first of them is also looked up as a host path (host/start_path.h).

#include <string>
#include <vector>

namespace host {

struct RunOptions {
  bool help = false;
  bool version = false;
  bool newConfig = false;              // --new-config: the table is the first argument
  bool cp437 = false;                  // --cp437: --new-config writes CP437 with CR LF
  bool headless = false;               // --keys, --keys-file or --screen given
  bool keysGiven = false;              // --keys
  std::string keys;                    // the key list of --keys
  std::string keysFile;                // --keys-file
  std::string screenFile;              // --screen
  std::string traceFile;               // --trace
  std::string codePage;                // --codepage: the tables' code page, when given
  std::vector<std::string> arguments;  // the program's own parameters
  std::string config;                  // the first argument not beginning with - or /
};

// Parses the command line (argv[0] is the program). On a faulty host option
// (an unknown "--" option among them) returns false with a Dutch message in
// error that names the option.
bool ParseRunOptions(int argc, const char* const* argv, RunOptions& options, std::string& error);

// The text of --help and of --version, and the line that follows the
// message of a faulty command line.
std::string UsageText();
std::string UsageHint();
std::string VersionText();

// Opens the trace and installs the console the options ask for: headless
// with the key script, or the terminal. False, with a Dutch message in
// error, when that cannot be done (unreadable key file, bad key script, no
// terminal, ...). Also makes sure the console is shut down however the
// process ends.
bool StartConsole(const RunOptions& options, std::string& error);

}  // namespace host
