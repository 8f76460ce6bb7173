#pragma once
// A dBASE table named on the command line instead of a configuration: the
// program makes a configuration for it (config/config_maker.h) and either
// opens it from the user's cache (host/table_config_dir.h), so that nothing is
// written beside the table, or writes it beside the table as a starting
// point to edit (nolk --new-config).

#include <string>

// Makes the configuration of the table at the absolute host path tablePath
// in its cache directory; name gets the configuration's name to read, its
// full DOS name, so that the current directory stays where the program was
// started (and where the print file goes). False when the table cannot be
// used: its message has been shown.
bool StartOnTable(const std::string& tablePath, std::string& name);

// The name under which the screens show the table opened as file (its DOS
// name): a table named directly shows as itself rather than as its link in
// the cache; any other name is returned as it is.
std::string ShownTableName(const std::string& file);

// Writes the configuration of the table at tablePath beside it, named as the
// table with ".DEF" (its further cards as <NAME>2.CFG, ...), never over an
// existing file: UTF-8 with LF under a UTF-8 locale unless cp437, else
// CP437 with CR LF. Says on the standard output what it wrote; messages go
// to the standard error. Result: the exit status, 0 when written, else 2.
int WriteNewConfiguration(const std::string& tablePath, bool cp437);

// Installs the console of WriteNewConfiguration: no terminal, every message
// reported on the standard error.
void StartErrandConsole();
