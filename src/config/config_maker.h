#pragma once
// A main configuration made for a table that has none, from its fields
// alone: a card that shows the fields under their names (two columns where
// they fit, memos over several lines) titled with the table's name; a list
// of the card's first fields that fit in 80 columns; indexes on the first
// four character and date fields in field order, the first of them the
// start index (one index on the first field when there is none); a printer
// profile that prints to a file; and layouts for printing a card, a list
// and for the clipboard. Every section is preceded by a line "@ ..." saying
// what it holds: a section line of section 0, whose text after the "@ " the
// reader passes over.
//
// Fields that do not fit one card go to further cards: user configurations
// that read the main one first (so they share its table and indexes) and
// bring their own card, list and end-menu entries. Every card's end menu
// lists the other cards of the set in order (Alt+1, Alt+2, ...), each
// opening on the card shown, looked up in the start index.
//
// A field the configuration lines cannot name is left out and named in the
// first line, printably: a name (its first 10 characters, as the lines name
// a field) that is empty or holds a byte other than a letter, a digit or
// "_", or whose first 10 characters another field shares in any case. So is
// a field of width 0. A made configuration reads without a message.

#include <string>
#include <vector>

struct Table;

// What the made configuration is called and what it names.
struct MadeNames {
  std::string title;      // the table's name (CP437), the card's title
  std::string shown;      // the table as messages name it
  std::string printFile;  // the file printer profile 1 writes to (at most 15 characters)
  std::string mainFile;   // the main configuration's file name, as the end menu opens it
  std::string mainName;   // the main configuration as a further card reads it first
  std::string cardStem;   // further card n is the file cardStem + n + ".CFG"
};

// One file of a made configuration: its name (the main one's is empty: the
// caller names it) and its lines (CP437, without line ends).
struct MadeFile {
  std::string name;
  std::vector<std::string> lines;
};

// The configuration of a table: the main configuration first, then the
// further cards; or none, with the reason in refusal (a Dutch sentence
// naming names.shown) when no field can be shown or the fields do not
// match the table's record length.
struct MadeConfiguration {
  std::vector<MadeFile> files;
  std::string refusal;
};

MadeConfiguration MakeConfiguration(const Table& table, const MadeNames& names);

// How a configuration file is written: CP437 with CR LF, as every station
// reads it, or UTF-8 with LF, as an editor under a UTF-8 locale shows it.
enum class ConfigForm { kCp437, kUtf8 };

// The lines as the file's bytes, one line end after the last.
std::string ConfigurationBytes(const std::vector<std::string>& lines,
                               ConfigForm form = ConfigForm::kCp437);
