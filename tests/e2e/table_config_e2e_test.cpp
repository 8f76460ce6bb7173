// A dBASE table named directly, through the nolk binary: the configuration
// made for it in the cache (cards, list, search, printing; nothing written
// beside the table) and the same configuration written beside the table by
// --new-config. Tables are written by python3-dbf.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nolk_run.h"
#include "support/card_file.h"
#include "support/hex_text.h"

namespace {

namespace fs = std::filesystem;

const std::string kSide = "\u2551";  // ║, the frame of a made card

// A field value as write_dbf.py takes it: text (C, M), a date YYYYMMDD (D),
// a number (N), true/false (L) or nothing.
struct Value {
  enum Kind { kText, kDate, kNumber, kTrue, kFalse, kNone } kind;
  std::string text;
};
Value Text(const std::string& t) { return {Value::kText, t}; }
Value Date(const std::string& d) { return {Value::kDate, d}; }
Value Number(const std::string& n) { return {Value::kNumber, n}; }
Value Yes() { return {Value::kTrue, ""}; }
Value No() { return {Value::kFalse, ""}; }
Value None() { return {Value::kNone, ""}; }

struct Record {
  std::vector<Value> values;
  bool deleted = false;
};

std::string Json(const Value& v) {
  switch (v.kind) {
    case Value::kText:
      return "\"" + Hex(v.text) + "\"";
    case Value::kDate:
      return "\"" + v.text + "\"";
    case Value::kNumber:
      return v.text;
    case Value::kTrue:
      return "true";
    case Value::kFalse:
      return "false";
    case Value::kNone:
      return "null";
  }
  return "null";
}

// Writes the table at path with python3-dbf; false when python3-dbf is missing.
bool WriteTable(const fs::path& path, const std::string& fields,
                const std::vector<Record>& records) {
  std::string json =
      "{\"path\": \"" + path.string() + "\", \"fields\": \"" + fields + "\", \"records\": [";
  for (size_t r = 0; r < records.size(); ++r) {
    json += std::string(r ? ", " : "") +
            "{\"deleted\": " + (records[r].deleted ? "true" : "false") + ", \"values\": [";
    for (size_t i = 0; i < records[r].values.size(); ++i)
      json += (i ? ", " : "") + Json(records[r].values[i]);
    json += "]}";
  }
  json += "]}";
  fs::path spec = path.parent_path().parent_path() / ".table.json";
  std::ofstream(spec) << json;
  std::string command = "/usr/bin/python3 " + std::string(NOLK_SOURCE_DIR) +
                        "/tests/table/write_dbf.py '" + spec.string() + "' >/dev/null 2>&1";
  int status = std::system(command.c_str());
  fs::remove(spec);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#define WRITE_TABLE_OR_SKIP(...) \
  if (!WriteTable(__VA_ARGS__)) GTEST_SKIP() << "python3-dbf could not write the table"

// Every file below dir with its bytes.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    if (entry.is_regular_file()) bytes << in.rdbuf();
    files[fs::relative(entry.path(), dir).string()] = bytes.str();
  }
  return files;
}

// Runs nolk with parameters only (no key script), in dir, under the
// locale LC_ALL=locale; stderr in error, stdout in output.
int RunPlain(const fs::path& dir, const std::string& parameters, std::string& error,
             const std::string& cache, const std::string& locale = "C",
             std::string* output = nullptr) {
  fs::path errorFile = dir.parent_path() / ".stderr", outputFile = dir.parent_path() / ".stdout";
  std::string command = "cd '" + dir.string() + "' && LC_ALL=" + locale + " XDG_CACHE_HOME='" +
                        cache + "' '" + NOLK_BINARY + "' " + parameters + " </dev/null >'" +
                        outputFile.string() + "' 2>'" + errorFile.string() + "'";
  int status = std::system(command.c_str());
  auto take = [](const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(file);
    return text.str();
  };
  error = take(errorFile);
  std::string printed = take(outputFile);
  if (output != nullptr) *output = printed;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TableConfigTest : public ::testing::Test {
 protected:
  NolkRun RunIn(const std::string& where, const std::string& keys,
                const std::vector<std::string>& parameters,
                const std::map<std::string, std::string>& env = {}) const {
    return dir.RunIn(where, keys, parameters, env);
  }
  fs::path Tables() const { return dir.path() / "tabellen"; }

  ScratchDirectory dir;
};

// One table of a field mix, and what its first card (the first record in the
// order of the first character field, deleted records left out) shows.
struct TableCase {
  const char* label;
  std::string fields;
  std::vector<Record> records;
  std::vector<std::string> firstCard;  // "NAME      : value" as shown
  std::string firstListLine;           // the list line of the first card
  std::string searchFor;               // typed in the search
  std::string found;                   // "NAME      : value" then shown
};

std::vector<TableCase> TableCases() {
  return {
      {"every kind of field, a memo and a deleted record",
       "NAAM C(20); PLAATS C(15); GEBDAT D; LID L; BEDRAG N(8,2); NOTITIE M; OMSCHR C(40)",
       {{{Text("Jansen"), Text("Zwolle"), Date("19700102"), Yes(), Number("12.5"),
          Text("Belt graag 's avonds."), Text("Vaste klant")}},
        {{Text("Bakker"), Text("Utrecht"), Date("19800304"), No(), Number("3.25"), Text(""),
          Text("Nieuw")}},
        {{Text("Aalders"), Text("Weg"), None(), None(), Number("0"), Text("weg"), Text("")}, true}},
       {"NAAM      : Bakker", "PLAATS    : Utrecht", "GEBDAT    : 04-03-80", "LID       : Nee",
        "BEDRAG    :     3.25", "NOTITIE   :", "OMSCHR    : Nieuw"},
       "  Bakker               Utrecht         04-03-80 Nee     3.25",
       "JAN",
       "NOTITIE   : Belt graag 's avonds."},
      {"a date first: the cards come in date order, not by the time after it",
       "DATUM D; TIJD C(5); NUMMER N(5,0)",
       {{{Date("20000101"), Text("08:00"), Number("7")}},
        {{Date("19991231"), Text("23:00"), Number("42")}}},
       {"DATUM     : 31-12-99", "TIJD      : 23:00", "NUMMER    :    42"},
       "  31-12-99 23:00    42",
       "20000101",
       "NUMMER    :     7"},
      {"many fields on two columns, wide text on a row of its own",
       "A1 C(10); A2 C(10); A3 C(10); A4 C(10); A5 C(10); A6 C(10); A7 C(10); A8 C(10); "
       "LANG C(70); A9 C(10); A10 C(10); A11 C(10); A12 C(10); A13 C(10)",
       {{{Text("een"), Text("twee"), Text("drie"), Text("vier"), Text("vijf"), Text("zes"),
          Text("zeven"), Text("acht"), Text(std::string(70, 'x')), Text("negen"), Text("tien"),
          Text("elf"), Text("twaalf"), Text("dertien")}}},
       {"A1        : een", "A2        : twee", "A8        : acht",
        "LANG      : " + std::string(63, 'x'), "A13       : dertien"},
       "  een        twee       drie       vier       vijf       zes        zeven",
       "EEN",
       "A1        : een"},
  };
}

// Whether any row of the card (rows 3..) of snapshot n shows text.
bool CardShows(const NolkRun& run, int n, const std::string& text) {
  for (int row = 3; row <= 23; ++row) {
    if (run.Row(n, row).find(text) != std::string::npos) return true;
  }
  return false;
}

// The status line of snapshot n: the row below the card's bottom frame.
std::string StatusLine(const NolkRun& run, int n) {
  for (int row = 3; row < 25; ++row) {
    if (run.Row(n, row).rfind("\u255A", 0) == 0) return run.Row(n, row + 1);  // ╚
  }
  return std::string();
}

// Started elsewhere, the list is printed into the directory the user started
// from: nothing new beside the table, nothing printed into the cache.
TEST_F(TableConfigTest, TableNamedDirectlyShowsItsCardsListSearchAndPrints) {
  for (const TableCase& c : TableCases()) {
    SCOPED_TRACE(c.label);
    fs::remove_all(Tables());
    fs::remove_all(dir.CachePath());
    fs::remove_all(dir.path() / "start");
    fs::create_directories(Tables());
    WRITE_TABLE_OR_SKIP(Tables() / "T.DBF", c.fields, c.records);
    std::map<std::string, std::string> before = Contents(Tables());

    NolkRun run =
        RunIn("start", "Snap F2 " + c.searchFor + " F2 Snap S-F7 L N F7 F7", {"../tabellen/T.DBF"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.Columns(1, 3, 39, 3), " T ");  // the card's title
    for (const std::string& field : c.firstCard) EXPECT_TRUE(CardShows(run, 1, field)) << field;
    EXPECT_TRUE(run.Shows(c.firstListLine));
    EXPECT_TRUE(CardShows(run, 2, c.found)) << c.found;
    // The status line names the table where it lies, not its link in the cache.
    EXPECT_NE(StatusLine(run, 1).find("\\TABELLEN\\T.DBF"), std::string::npos)
        << StatusLine(run, 1);
    EXPECT_EQ(Contents(Tables()), before);

    // The printed list: one line a card, deleted records left out.
    std::map<std::string, std::string> started = Contents(dir.path() / "start");
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(started.count("T.PRN"), 1u);
    std::istringstream print(started["T.PRN"]);
    std::string first;
    ASSERT_TRUE(std::getline(print, first));
    EXPECT_EQ(first, c.firstListLine.substr(2) + "\r");
    int lines = 1;
    for (std::string line; std::getline(print, line);) ++lines;
    int live = 0;
    for (const Record& r : c.records) live += r.deleted ? 0 : 1;
    EXPECT_EQ(lines, live);
    for (const auto& [name, bytes] : Contents(dir.CachePath()))
      EXPECT_EQ(name.find(".PRN"), std::string::npos) << name;
  }
}

// A cache so deep that its full DOS name would be longer than the program
// takes: the cache directory gets a drive of its own, and the table still
// opens and prints where the program was started, as from any cache.
TEST_F(TableConfigTest, TableInADeepCacheStillOpens) {
  fs::create_directories(Tables());
  WRITE_TABLE_OR_SKIP(Tables() / "LEDENLIJST.DBF", "NAAM C(20)", {{{Text("Mulder")}}});
  std::string deep = (dir.CachePath() / std::string(60, 'c')).string();
  NolkRun run =
      RunIn("tabellen", "Snap S-F7 L N F7 F7", {"LEDENLIJST.DBF"}, {{"XDG_CACHE_HOME", deep}});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(CardShows(run, 1, "NAAM      : Mulder"));
  EXPECT_NE(StatusLine(run, 1).find("\\TABELLEN\\LEDENLIJST.DBF"), std::string::npos)
      << StatusLine(run, 1);
  EXPECT_EQ(Contents(Tables())["LEDENLIJ.PRN"], "Mulder\r\n");
}

TEST_F(TableConfigTest, EmptyTableOpensOnAnEmptyCard) {
  fs::create_directories(Tables());
  WRITE_TABLE_OR_SKIP(Tables() / "LEEG.DBF", "NAAM C(20); DATUM D", {});
  std::map<std::string, std::string> before = Contents(Tables());
  NolkRun run = RunIn("tabellen", "Snap F7 F7", {"LEEG.DBF"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Row(1, 1), "Zoek   Lijst  Dos  Afdruk   Einde");
  EXPECT_TRUE(CardShows(run, 1, kSide + "  NAAM      :"));
  EXPECT_TRUE(CardShows(run, 1, "DATUM     :"));
  EXPECT_EQ(Contents(Tables()), before);
}

// A changed table gets its indexes built anew: a card added meanwhile is in
// the list and comes first in the order of its name.
TEST_F(TableConfigTest, ChangedTableGetsItsIndexesBuiltAnew) {
  fs::create_directories(Tables());
  std::vector<Record> records = {{{Text("Mulder")}}, {{Text("Visser")}}};
  WRITE_TABLE_OR_SKIP(Tables() / "K.DBF", "NAAM C(20)", records);
  NolkRun first = RunIn("tabellen", "Snap F7 F7", {"K.DBF"});
  EXPECT_TRUE(CardShows(first, 1, "NAAM      : Mulder"));
  fs::remove(Tables() / "K.DBF");
  records.push_back({{Text("Bakker")}});
  WRITE_TABLE_OR_SKIP(Tables() / "K.DBF", "NAAM C(20)", records);
  NolkRun second = RunIn("tabellen", "Snap F7 F7", {"K.DBF"});
  EXPECT_TRUE(CardShows(second, 1, "NAAM      : Bakker"));
  EXPECT_TRUE(second.Shows("  Visser"));
}

// A table rewritten in place at the same size, its time set back (as a copy
// that keeps times does): its indexes are built anew all the same, and the
// cards come in the order of the new names.
TEST_F(TableConfigTest, TableRewrittenWithItsOldTimeGetsItsIndexesBuiltAnew) {
  fs::create_directories(Tables());
  fs::path table = Tables() / "K.DBF";
  WRITE_TABLE_OR_SKIP(table, "NAAM C(20)", {{{Text("Mulder")}}, {{Text("Visser")}}});
  NolkRun first = RunIn("tabellen", "Snap F7 F7", {"K.DBF"});
  EXPECT_TRUE(CardShows(first, 1, "NAAM      : Mulder"));
  std::string rewrite =
      "/usr/bin/python3 -c \"import os, sys; p = sys.argv[1]; s = os.stat(p); "
      "b = open(p, 'rb').read().replace(b'Visser', b'Aalten'); f = open(p, 'r+b'); "
      "f.write(b); f.close(); os.utime(p, ns=(s.st_atime_ns, s.st_mtime_ns))\" '" +
      table.string() + "'";
  struct stat before, after;
  ASSERT_EQ(::stat(table.c_str(), &before), 0);
  ASSERT_EQ(std::system(rewrite.c_str()), 0);
  ASSERT_EQ(::stat(table.c_str(), &after), 0);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  NolkRun second = RunIn("tabellen", "Snap Down Snap F7 F7", {"K.DBF"});
  EXPECT_TRUE(CardShows(second, 1, "NAAM      : Aalten"));
  EXPECT_TRUE(CardShows(second, 2, "NAAM      : Mulder"));
}

// A record another program appends shows at the next start, first in the
// order of its name: an index older than its table is built again, for a
// configuration beside the table and for a table named directly alike.
TEST_F(TableConfigTest, RecordAppendedByAnotherProgramShows) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "the table named directly" : "its configuration beside it");
    fs::remove_all(Tables());
    fs::remove_all(dir.CachePath());
    fs::create_directories(Tables());
    fs::path table = Tables() / "KLANT.DBF";
    WRITE_TABLE_OR_SKIP(table, "NAAM C(20)", {{{Text("Mulder")}}, {{Text("Visser")}}});
    std::string error, parameter = named ? "KLANT.DBF" : "KLANT";
    if (!named) {
      ASSERT_EQ(RunPlain(Tables(), "--new-config KLANT.DBF", error, dir.CachePath().string()), 0)
          << error;
    }
    NolkRun first = RunIn("tabellen", "Snap F7 F7", {parameter});
    EXPECT_TRUE(CardShows(first, 1, "NAAM      : Mulder"));
    std::string append =
        "/usr/bin/python3 -c \"import dbf, sys; t = dbf.Table(sys.argv[1]); "
        "t.open(dbf.READ_WRITE); t.append(('Bakker',)); t.close()\" '" +
        table.string() + "'";
    ASSERT_EQ(std::system(append.c_str()), 0);
    NolkRun second = RunIn("tabellen", "Snap Down Snap F7 F7", {parameter});
    EXPECT_TRUE(CardShows(second, 1, "NAAM      : Bakker"));
    EXPECT_TRUE(CardShows(second, 2, "NAAM      : Mulder"));
  }
}

TEST_F(TableConfigTest, UnreadableTableGetsItsMessageAndWritesNothing) {
  fs::create_directories(Tables());
  dir.Write("tabellen/KAPOT.DBF", std::string("\x03\x00", 2));
  std::map<std::string, std::string> before = Contents(Tables());
  NolkRun run = RunIn("tabellen", "Snap Enter Enter Enter", {"KAPOT.DBF"});
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(run.Shows("KAPOT.DBF")) << run.Row(1, 3);
  EXPECT_FALSE(fs::exists(dir.CachePath() / "nolk"));
  std::string error;
  EXPECT_EQ(RunPlain(Tables(), "--new-config KAPOT.DBF", error, dir.CachePath().string()), 2);
  EXPECT_NE(error.find("KAPOT.DBF"), std::string::npos) << error;
  EXPECT_EQ(Contents(Tables()), before);
}

// A table none of whose field names a configuration can carry gets its
// message, never a configuration, whether named directly or with
// --new-config.
TEST_F(TableConfigTest, TableWithoutAFieldToShowIsRefused) {
  fs::create_directories(Tables());
  dir.Write("tabellen/RAAR.DBF", DbfBytes({{"%", 'C', 5}, {"A B", 'C', 5}}, {}));
  std::map<std::string, std::string> before = Contents(Tables());
  NolkRun run = RunIn("tabellen", "Snap Enter", {"RAAR.DBF"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.Message("heeft geen veld").find("RAAR.DBF heeft geen veld dat Nolk kan tonen"),
            std::string::npos)
      << run.Row(1, 3);
  std::string error;
  EXPECT_EQ(RunPlain(Tables(), "--new-config RAAR.DBF", error, dir.CachePath().string()), 2);
  EXPECT_NE(error.find("RAAR.DBF heeft geen veld dat Nolk kan tonen."), std::string::npos) << error;
  EXPECT_EQ(Contents(Tables()), before);
}

TEST_F(TableConfigTest, NewConfigWritesAnEditableFileThatOpensToTheSameScreens) {
  fs::create_directories(Tables());
  TableCase c = TableCases()[0];
  WRITE_TABLE_OR_SKIP(Tables() / "KLANT.DBF", c.fields, c.records);
  // F3 shows the mode report, its second message naming the table.
  const std::string keys = "Snap Down Snap F2 JAN F2 Snap F3 Enter Snap Enter F7 F7";
  NolkRun made = RunIn("tabellen", keys, {"KLANT.DBF"});

  std::string error, output;
  std::string cache = dir.CachePath().string();
  ASSERT_EQ(RunPlain(Tables(), "--new-config KLANT.DBF", error, cache, "C", &output), 0) << error;
  EXPECT_EQ(output,
            "Configuratie geschreven: " + (Tables() / "KLANT.DEF").string() + " (CP437, CR LF).\n");
  std::string written = dir.Read("tabellen/KLANT.DEF");
  // CP437 with CR LF, and a line saying what it holds before each section.
  EXPECT_NE(written.find("\xC9\xCD"), std::string::npos);
  // It prints beside itself, by the plain name.
  EXPECT_NE(written.find("\r\n%12\r\nKLANT.PRN\r\n"), std::string::npos);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = written.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(written.substr(start, end - start));
  EXPECT_EQ(start, written.size());
  for (size_t i = 1; i < lines.size(); ++i) {
    bool section = lines[i].size() > 1 && lines[i][0] == '@' &&
                   std::isdigit(static_cast<unsigned char>(lines[i][1]));
    if (section) {
      EXPECT_EQ(lines[i - 1].substr(0, 2), "@ ") << lines[i];
    }
  }

  NolkRun opened = RunIn("tabellen", keys, {"KLANT"});
  EXPECT_EQ(opened.status, made.status);
  EXPECT_EQ(FirstDifference(opened, made), "");
  // Both status lines name the table beside its configuration.
  EXPECT_NE(StatusLine(made, 1).find("\\TABELLEN\\KLANT.DBF"), std::string::npos);
  EXPECT_EQ(StatusLine(made, 1), StatusLine(opened, 1));
  EXPECT_TRUE(made.Shows("Huidig bestand:"));

  // Never over an existing file.
  EXPECT_EQ(RunPlain(Tables(), "--new-config KLANT.DBF", error, cache), 2);
  EXPECT_NE(error.find("bestaat al"), std::string::npos) << error;
  EXPECT_EQ(dir.Read("tabellen/KLANT.DEF"), written);
  EXPECT_EQ(RunPlain(Tables(), "--new-config WEG.DBF", error, cache), 2);
  EXPECT_FALSE(error.empty());
}

// Under a UTF-8 locale the configuration is written as an editor there
// shows it, UTF-8 with LF, and opens to the same screens as the CP437 one.
TEST_F(TableConfigTest, NewConfigUnderAUtf8LocaleWritesUtf8WithLineFeeds) {
  fs::create_directories(Tables());
  TableCase c = TableCases()[0];
  WRITE_TABLE_OR_SKIP(Tables() / "KLANT.DBF", c.fields, c.records);
  const std::string keys = "Snap Down Snap F7 F7";
  NolkRun made = RunIn("tabellen", keys, {"KLANT.DBF"});
  std::string error, output;
  ASSERT_EQ(RunPlain(Tables(), "--new-config KLANT.DBF", error, dir.CachePath().string(), "C.UTF-8",
                     &output),
            0)
      << error;
  EXPECT_NE(output.find("(UTF-8, LF)."), std::string::npos) << output;
  std::string written = dir.Read("tabellen/KLANT.DEF");
  EXPECT_NE(written.find("\u2554\u2550"), std::string::npos);  // ╔═
  EXPECT_EQ(written.find('\r'), std::string::npos);
  NolkRun opened = RunIn("tabellen", keys, {"KLANT"});
  EXPECT_EQ(opened.status, 0);
  EXPECT_EQ(FirstDifference(opened, made), "");
  // --cp437 asks for the form every station reads, whatever the locale.
  fs::remove(Tables() / "KLANT.DEF");
  ASSERT_EQ(RunPlain(Tables(), "--new-config --cp437 KLANT.DBF", error, dir.CachePath().string(),
                     "C.UTF-8", &output),
            0)
      << error;
  EXPECT_NE(output.find("(CP437, CR LF)."), std::string::npos) << output;
  EXPECT_NE(dir.Read("tabellen/KLANT.DEF").find("\xC9\xCD"), std::string::npos);
}

// A table of 60 fields: its fields go over several cards, each reached
// from the one before with Alt+n (the end menu lists the other cards in
// order, so card k reaches card k + 1 with Alt+k), in the cache and when
// written beside the table.
TEST_F(TableConfigTest, EveryFieldOfAWideTableIsReachable) {
  fs::create_directories(Tables());
  std::string fields;
  Record record;
  for (int i = 1; i <= 60; ++i) {
    fields += (i > 1 ? "; " : "") + std::string("VELD") + std::to_string(i) + " C(30)";
    record.values.push_back(Text("waarde " + std::to_string(i)));
  }
  WRITE_TABLE_OR_SKIP(Tables() / "BREED.DBF", fields, {record});
  const std::string keys = "Snap A-1 Snap A-2 Snap A-3 Snap A-4 Snap F7 F7";
  auto fieldsShown = [](const NolkRun& run) {
    std::set<int> shown;
    for (int n = 1; n <= 5; ++n) {
      for (int i = 1; i <= 60; ++i) {
        std::string label = "VELD" + std::to_string(i);
        label.resize(10, ' ');
        if (CardShows(run, n, label + ": waarde " + std::to_string(i) + " ")) shown.insert(i);
      }
    }
    return shown;
  };
  NolkRun cached = RunIn("tabellen", keys, {"BREED.DBF"});
  EXPECT_EQ(cached.status, 0);
  EXPECT_EQ(fieldsShown(cached).size(), 60u);
  EXPECT_NE(cached.Row(2, 3).find(" BREED 2/"), std::string::npos) << cached.Row(2, 3);

  std::string error, output;
  ASSERT_EQ(
      RunPlain(Tables(), "--new-config BREED.DBF", error, dir.CachePath().string(), "C", &output),
      0)
      << error;
  EXPECT_NE(output.find(", verdere kaarten: BREED2.CFG, BREED3.CFG"), std::string::npos) << output;
  EXPECT_TRUE(dir.Exists("tabellen/BREED2.CFG"));
  NolkRun written = RunIn("tabellen", keys, {"BREED"});
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(FirstDifference(written, cached), "");
  // Never over an existing file: a further card in the way writes nothing.
  fs::remove(Tables() / "BREED.DEF");
  EXPECT_EQ(RunPlain(Tables(), "--new-config BREED.DBF", error, dir.CachePath().string()), 2);
  EXPECT_NE(error.find("BREED2.CFG bestaat al"), std::string::npos) << error;
  EXPECT_FALSE(dir.Exists("tabellen/BREED.DEF"));
}

}  // namespace
