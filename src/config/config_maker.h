#pragma once
// A main configuration made for a table that has none, from its fields
// alone: a card that shows every field under its name (two columns where
// they fit, memos over several lines) titled with the table's name; a list
// of the first fields that fit in 80 columns; a search index on the first
// character field and indexes on the next few character and date fields
// (one index on the first field when there is no character field); a
// printer profile that prints to a file; and layouts for printing a card, a
// list and for the clipboard. Every section is preceded by a line "@ ..."
// saying what it holds: a section line of section 0, whose text after the
// "@ " the reader passes over.

#include <string>
#include <vector>

struct Table;

// The lines of the configuration (CP437, without line ends) for the open
// table; title is the table's name, printFile the file the printer profile
// writes to (at most 15 characters).
std::vector<std::string> MakeConfiguration(const Table& table, const std::string& title,
                                           const std::string& printFile);

// The lines joined by CR LF, one after the last: the file's bytes.
std::string ConfigurationBytes(const std::vector<std::string>& lines);
