// bench_first_open [RECORDS [REPEATS]]: the first open of a card file of
// RECORDS cards (default 10,000,000) with none of its index files there,
// with the three indexes a configuration made for the table gives it (NAAM,
// PLAATS, GEBDAT, the first character and date fields). Each of REPEATS
// rounds (default 3) times, alternating:
//   - the first open, which builds the three indexes with one read of the
//     table;
//   - the three built one after the other, each by a start that defines
//     only that index (what the first open cost while each index read the
//     table on its own);
//   - the peer: one SQLite CREATE INDEX with PRAGMA threads=4 (the sqlite3
//     program's own timer) over the NAAM keys and record numbers.
// Prints every time, the medians, the ratios and the peak resident memory.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tools/make_table_writer.h"
#include "bench_modules.h"
#include "bench_support.h"
#include "flow/session.h"
#include "host/drives.h"
#include "host/file_system.h"
#include "host/seam.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::PeakKilobytes;
using bench::Seconds;

const char* const kIndexFiles[] = {"/KAART.IX2", "/KAART.IX3", "/KAART.IX4"};
const char* const kIndexLines[] = {"2,J,N", "3,J,N", "4,J,N"};

void WriteConfiguration(const std::string& path, const std::vector<std::string>& indexLines) {
  std::vector<std::string> lines = {"@1", "2.10", "@11"};
  lines.insert(lines.end(), indexLines.begin(), indexLines.end());
  for (const char* line : {"@59", "1,1", "@60", "Naam   :", "@61", "%1", "NAAM      ,10,1,0", "@62",
                           "1,1", "@63", "%1", "NAAM      ,0"})
    lines.push_back(line);
  FILE* file = std::fopen(path.c_str(), "wb");
  for (const std::string& line : lines) std::fprintf(file, "%s\r\n", line.c_str());
  std::fclose(file);
}

void RemoveIndexes(const std::string& dir) {
  for (const char* index : kIndexFiles) std::filesystem::remove(dir + index);
}

// A start of the configuration with the given index lines; its seconds.
double Start(const std::string& dir, const std::vector<std::string>& indexLines) {
  WriteConfiguration(dir + "/KAART.DEF", indexLines);
  std::string name = "C:\\KAART.DEF";
  const Clock::time_point start = Clock::now();
  const bool usable = ReadSessionConfiguration(name, true);
  const double seconds = Seconds(start);
  AbandonConfiguration();
  if (!usable) {
    std::fprintf(stderr, "de configuratie is niet bruikbaar\n");
    std::exit(1);
  }
  return seconds;
}

// The NAAM keys as the index holds them (trailing blanks dropped) with
// their record numbers, as CSV, read from the table file itself a record
// at a time.
void WriteKeys(const std::string& table, const std::string& csv) {
  std::ifstream in(table, std::ios::binary);
  unsigned char head[12] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const size_t header = head[8] | size_t{head[9]} << 8, length = head[10] | size_t{head[11]} << 8;
  in.seekg(static_cast<std::streamoff>(header));
  std::string bytes(length, ' ');
  FILE* out = std::fopen(csv.c_str(), "w");
  int32_t record = 0;
  while (in.read(bytes.data(), static_cast<std::streamsize>(length))) {
    ++record;
    if (bytes[0] == '*') continue;
    std::string key = bytes.substr(1 + 8, 30);  // NR N(8) comes first
    key.erase(key.find_last_not_of(' ') + 1);
    std::fprintf(out, "\"%s\",%d\n", key.c_str(), record);
  }
  std::fclose(out);
}

// One CREATE INDEX with PRAGMA threads=4, as the sqlite3 program times it.
double Sqlite(const std::string& dir) {
  const std::string script = dir + "/index.sql";
  FILE* sql = std::fopen(script.c_str(), "w");
  std::fprintf(sql,
               "PRAGMA threads=4;\n.timer on\nCREATE INDEX naam ON cards(naam, nr);\n"
               ".timer off\nDROP INDEX naam;\n");
  std::fclose(sql);
  return bench::SqliteTimed(dir + "/keys.db", script);
}

void Line(const char* what, const std::vector<double>& times, double nolk) {
  std::printf("  %-44s median %7.3f s (", what, Median(times));
  for (double t : times) std::printf(" %.3f", t);
  std::printf(" )  first open/this %.2fx\n", nolk / Median(times));
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t records =
      argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 10000000;
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  char pattern[] = "/tmp/nolk_bench_open_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  if (!sample_table::Write(dir + "/KAART.DBF", records, false)) {
    std::fprintf(stderr, "kan de tabel niet schrijven\n");
    return 1;
  }
  bool haveSqlite = std::system("command -v sqlite3 >/dev/null 2>&1") == 0;
  if (haveSqlite) {
    WriteKeys(dir + "/KAART.DBF", dir + "/keys.csv");
    FILE* sql = std::fopen((dir + "/import.sql").c_str(), "w");
    std::fprintf(sql, "CREATE TABLE cards(naam TEXT, nr INTEGER);\n.mode csv\n.import %s cards\n",
                 (dir + "/keys.csv").c_str());
    std::fclose(sql);
    haveSqlite = std::system(("sqlite3 " + dir + "/keys.db < " + dir + "/import.sql").c_str()) == 0;
    std::filesystem::remove(dir + "/keys.csv");
  }
  host::DosFileSystem fs("C=" + dir, dir);
  host::Scoped<host::BorrowedFileSystem> useFileSystem(fs);
  auto previous = host::Install(std::make_unique<QueueConsole>());
  bench::InitSessionModules();

  const std::vector<std::string> all(std::begin(kIndexLines), std::end(kIndexLines));
  std::vector<double> together, apart, peer;
  for (int round = 0; round < repeats; ++round) {
    RemoveIndexes(dir);
    together.push_back(Start(dir, all));
    RemoveIndexes(dir);
    double sum = 0;
    for (const char* line : kIndexLines) sum += Start(dir, {line});
    apart.push_back(sum);
    if (haveSqlite) peer.push_back(Sqlite(dir));
    std::printf("round %d: first open %.3f s, one after the other %.3f s, SQLite %.3f s\n",
                round + 1, together.back(), apart.back(), haveSqlite ? peer.back() : 0.0);
  }
  const double nolk = Median(together);
  std::printf("%u cards, three indexes (NAAM, PLAATS, GEBDAT):\n", records);
  Line("first open, one read for the three", together, nolk);
  Line("the three built one after the other", apart, nolk);
  if (haveSqlite)
    Line("SQLite CREATE INDEX naam, PRAGMA threads=4", peer, nolk);
  else
    std::printf("  SQLite not installed\n");
  std::printf("peak resident memory %ld kB\n", PeakKilobytes());

  host::Install(std::move(previous));
  std::filesystem::remove_all(dir);
  return 0;
}
