// bench_index_build [RECORDS [CACHE_SLOTS [REPEATS [WORKERS [KEYS]]]]]:
// BuildIndex over a table of RECORDS (default 1,000,000) records whose key
// field holds random keys of 1 to 30 characters (KEYS "random", the
// default) or one of 4,000 names (KEYS "names"), read through the table
// layer by the card's key source (the field's index of a card file); WORKERS is the sort's worker
// threads (-1, the default: from the usable cores). REPEATS rounds
// (default 3): the machine may be shared, so each time, the median and the
// best are shown. After each build, in the same round, the same keys go
// through the peers: SQLite's CREATE INDEX (the sqlite3 program) without
// threads and with PRAGMA threads=4, and GNU sort --parallel=4 -S 64M in
// the C locale; the peers' medians and Nolk's ratio to each are shown at
// the end. Then 100,000 SearchKey calls for keys of random records and a
// full NextKey walk. Prints each time (wall clock, and the processor time
// of the build), the page reads and writes of the cache, the file-system
// calls, the index file's size, the most the scratch files of the sort
// held, and the peak resident memory after a 10,000-record build and after
// the big one (which must not grow with the table). Run it under
// /usr/bin/time -v for the peak of the whole process.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../tools/dbf_writer.h"
#include "bench_support.h"
#include "counting_fs.h"
#include "cards/index_key.h"
#include "cards/table_slots.h"
#include "config/list_layout.h"
#include "dos/io_result.h"
#include "host/drives.h"
#include "host/file_system.h"
#include "host/temp_file.h"
#include "host/seam.h"
#include "index/index_build.h"
#include "index/index_cursor.h"
#include "index/key_sort.h"
#include "index/index_file.h"
#include "index/page_cache.h"
#include "screen/screen.h"
#include "screen/text_utils.h"
#include "table/table.h"

namespace {

constexpr int kKeyLength = 30;

bool nameKeys = false;

// The name of number i (0..3999): 4 to 12 letters, a pure function of i.
std::string NameOf(uint32_t i) {
  uint32_t state = i * 2246822519u + 374761393u;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  std::string name(4 + next() % 9, ' ');
  for (char& c : name) c = static_cast<char>('A' + next() % 26);
  return name;
}

// Key of record k: 1..30 letters, or one of 4,000 names, a pure function of k.
std::string KeyOf(uint32_t k) {
  if (nameKeys) return NameOf((k * 2654435761u >> 7) % 4000);
  uint32_t state = k * 2654435761u + 0x9e3779b9u;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  std::string key(1 + next() % kKeyLength, ' ');
  for (char& c : key) c = static_cast<char>('A' + next() % 26);
  return key;
}

// A dBASE table with the one field NAAM C(30); every 97th record deleted.
bool WriteTable(const std::string& path, uint32_t count) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const std::string header = dbf_writer::Structure({}, {{"NAAM", 'C', kKeyLength}}, count);
  bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
  std::string record;
  for (uint32_t k = 1; ok && k <= count; ++k) {
    record.assign(1, k % 97 == 0 ? '*' : ' ');
    record += KeyOf(k);
    record.resize(1 + kKeyLength, ' ');
    ok = std::fwrite(record.data(), 1, record.size(), file) == record.size();
  }
  ok = ok && std::fputc(0x1A, file) != EOF;
  return std::fclose(file) == 0 && ok;
}

// The keys as CSV for SQLite.
bool WriteCsv(const std::string& path, uint32_t count) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  for (uint32_t k = 1; k <= count; ++k) {
    if (k % 97 != 0) std::fprintf(file, "%s,%u\n", KeyOf(k).c_str(), k);
  }
  return std::fclose(file) == 0;
}

using bench::CountingFileSystem;

CountingFileSystem* counter = nullptr;
Table keyTable;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long FileBytes(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  return size;
}

struct Result {
  double keysAlone = 0;
  double build = 0, search = 0, walk = 0;
  std::vector<double> builds;  // each build's time
  double buildProcessor = 0;   // processor time of the best build
  IndexCacheCounters buildPages, searchPages, walkPages;
  long buildReads = 0, buildWrites = 0, buildSeeks = 0;
  long indexBytes = 0;
  int64_t scratchPeak = 0;  // bytes the sort's scratch files held at most
  long entries = 0;
  long searchesFound = 0;
};

Result Run(const std::string& dir, const std::string& name, uint32_t records, int searches,
           int repeats, const std::function<void()>& afterEachBuild = nullptr) {
  Result result;
  const std::string table = "C:\\" + name + ".DBF";
  const std::string index = "C:\\" + name + ".IX1";
  if (!OpenTable(keyTable, table)) std::exit(1);
  SetMainTableSlot(keyTable);
  SetIndexKeySource(keyTable, 1, kMainSlot, listLayout);
  // The share of the build that is the key source reading the table.
  auto start = std::chrono::steady_clock::now();
  std::string key;
  for (int32_t record = 1;; ++record) {
    IndexKeyOfCard(record, key);
    if (key.empty()) break;
  }
  result.keysAlone = Seconds(start);

  IndexFile file;
  for (int r = 0; r < repeats; ++r) {
    if (r > 0) CloseIndex(file);
    indexCacheCounters = {};
    counter->Reset();
    host::ResetTempSpacePeak();
    const double processor = ProcessorSeconds();
    start = std::chrono::steady_clock::now();
    if (!BuildIndex(file, index, kKeyLength)) {
      std::fprintf(stderr, "BuildIndex failed\n");
      std::exit(1);
    }
    const double took = Seconds(start);
    result.scratchPeak = std::max(result.scratchPeak, host::TempSpacePeak());
    result.builds.push_back(took);
    if (r == 0 || took < result.build) {
      result.build = took;
      result.buildProcessor = ProcessorSeconds() - processor;
    }
    if (afterEachBuild) afterEachBuild();
  }
  result.buildPages = indexCacheCounters;
  result.buildReads = counter->reads;
  result.buildWrites = counter->writes;
  result.buildSeeks = counter->seeks;
  result.indexBytes = FileBytes(dir + "/" + name + ".IX1");

  indexCacheCounters = {};
  IndexCursor cursor(file);
  uint32_t state = 12345;
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < searches; ++i) {
    state = state * 1103515245u + 12345u;
    const uint32_t k = 1 + (state >> 4) % records;
    cursor.SearchKey(KeyOf(k));
    if (cursor.ok() && cursor.key().compare(0, std::string::npos, KeyOf(k)) == 0)
      ++result.searchesFound;
  }
  result.search = Seconds(start);
  result.searchPages = indexCacheCounters;

  indexCacheCounters = {};
  start = std::chrono::steady_clock::now();
  for (cursor.SeekToFirst(); cursor.ok(); cursor.NextKey()) ++result.entries;
  result.walk = Seconds(start);
  result.walkPages = indexCacheCounters;
  CloseIndex(file);

  CloseTable(keyTable);
  return result;
}

void Report(const char* what, uint32_t records, const Result& r, int searches) {
  std::printf("%s: %u records\n", what, records);
  std::printf(
      "  BuildIndex       %8.3f s  %9.0f keys/s  processor %.3f s  page reads %ld, page writes %ld"
      "  (file-system reads %ld, writes %ld, seeks %ld)\n",
      r.build, records / r.build, r.buildProcessor, long(r.buildPages.reads),
      long(r.buildPages.writes), r.buildReads, r.buildWrites, r.buildSeeks);
  if (r.builds.size() > 1) {
    std::vector<double> sorted = r.builds;
    std::sort(sorted.begin(), sorted.end());
    std::printf("  each build:");
    for (double t : r.builds) std::printf(" %.3f s", t);
    std::printf("  median %.3f s\n", sorted[sorted.size() / 2]);
  }
  std::printf("  built %s; scratch files held at most %lld bytes\n",
              records > uint32_t(kMostRecordsAddedInPlace) ? "by sorting" : "key by key in place",
              static_cast<long long>(r.scratchPeak));
  std::printf("  of which the key source reading the table alone takes %.3f s\n", r.keysAlone);
  std::printf("  index file       %ld bytes (%ld pages of %d bytes)\n", r.indexBytes,
              r.indexBytes / IndexPageSize(kKeyLength) - 1, IndexPageSize(kKeyLength));
  std::printf("  SearchKey x %d  %8.3f s  %6.2f us each  page reads %ld  (%ld found their key)\n",
              searches, r.search, r.search * 1e6 / searches, long(r.searchPages.reads),
              r.searchesFound);
  std::printf("  NextKey walk     %8.3f s  %6.3f us a step  %ld entries  page reads %ld\n", r.walk,
              r.walk * 1e6 / (r.entries ? r.entries : 1), r.entries, long(r.walkPages.reads));
}

double Median(std::vector<double> times) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The peers over the same keys, one run each a round: SQLite's CREATE
// INDEX (timed by the sqlite3 program) without and with threads, and GNU
// sort of the same pairs.
class Peers {
 public:
  Peers(const std::string& dir, uint32_t records) : dir_(dir) {
    haveSqlite_ = std::system("command -v sqlite3 >/dev/null 2>&1") == 0;
    if (!WriteCsv(Csv(), records)) return;
    if (haveSqlite_) {
      const std::string import = dir_ + "/import.sql";
      FILE* sql = std::fopen(import.c_str(), "w");
      std::fprintf(sql, "CREATE TABLE cards(naam TEXT, nr INTEGER);\n.mode csv\n.import %s cards\n",
                   Csv().c_str());
      std::fclose(sql);
      haveSqlite_ =
          std::system(("sqlite3 " + Db() + " < " + import + " >/dev/null 2>&1").c_str()) == 0;
      std::remove(import.c_str());
    }
    haveSort_ = std::system("sort --version 2>/dev/null | grep -q GNU") == 0;
  }
  ~Peers() {
    std::remove(Csv().c_str());
    std::remove(Db().c_str());
  }

  void RunRound() {
    if (haveSqlite_) {
      sqlite_.push_back(Sqlite(0));
      sqliteThreads_.push_back(Sqlite(4));
    }
    if (haveSort_) {
      const auto start = std::chrono::steady_clock::now();
      const std::string command = "LC_ALL=C sort --parallel=4 -S 64M -t, -k1,1 -k2,2n " + Csv() +
                                  " -o " + dir_ + "/sorted.csv";
      if (std::system(command.c_str()) == 0) sort_.push_back(Seconds(start));
      std::remove((dir_ + "/sorted.csv").c_str());
    }
  }

  void Report(double nolk) const {
    auto line = [nolk](const char* what, const std::vector<double>& times) {
      if (times.empty()) {
        std::printf("  %-40s not installed\n", what);
        return;
      }
      std::printf("  %-40s median %.3f s (", what, Median(times));
      for (double t : times) std::printf(" %.3f", t);
      std::printf(" )  Nolk/peer %.2fx\n", nolk / Median(times));
    };
    std::printf("peers in the same rounds (Nolk's median build %.3f s):\n", nolk);
    line("SQLite CREATE INDEX", sqlite_);
    line("SQLite CREATE INDEX, PRAGMA threads=4", sqliteThreads_);
    line("GNU sort --parallel=4 -S 64M, C locale", sort_);
  }

 private:
  std::string Csv() const { return dir_ + "/keys.csv"; }
  std::string Db() const { return dir_ + "/keys.db"; }

  // One CREATE INDEX with the given threads, as the sqlite3 program times
  // it; the index is dropped again.
  double Sqlite(int threads) const {
    const std::string script = dir_ + "/index.sql";
    FILE* sql = std::fopen(script.c_str(), "w");
    std::fprintf(sql,
                 "PRAGMA threads=%d;\n.timer on\nCREATE INDEX naam ON cards(naam, nr);\n"
                 ".timer off\nDROP INDEX naam;\n",
                 threads);
    std::fclose(sql);
    return bench::SqliteTimed(Db(), script);
  }

  std::string dir_;
  bool haveSqlite_ = false;
  bool haveSort_ = false;
  std::vector<double> sqlite_, sqliteThreads_, sort_;
};

}  // namespace

int main(int argc, char** argv) {
  const uint32_t records = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 1000000;
  const int slots = argc > 2 ? std::atoi(argv[2]) : 0;
  const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  SetIndexBuildThreads(argc > 4 ? std::atoi(argv[4]) : -1);
  nameKeys = argc > 5 && std::strcmp(argv[5], "names") == 0;
  const int searches = 100000;
  char pattern[] = "/tmp/bench_index.XXXXXX";
  const std::string dir = mkdtemp(pattern);
  if (!WriteTable(dir + "/KLEIN.DBF", 10000) || !WriteTable(dir + "/GROOT.DBF", records)) {
    std::fprintf(stderr, "cannot write the tables in %s\n", dir.c_str());
    return 1;
  }

  host::DosFileSystem fs("C=" + dir, dir);
  CountingFileSystem counting(fs);
  counter = &counting;
  host::Scoped<host::BorrowedFileSystem> useFileSystem(counting);
  ResetScreen();
  ResetIoResult();
  InitTables();
  InitIndexCache(slots);
  std::printf(
      "page cache: %d slots; a sort in memory of at most %zu MB, %d worker thread(s); %s keys\n",
      IndexCacheSlots(), IndexBuildMemory() >> 20, IndexBuildWorkers(),
      nameKeys ? "name" : "random");

  const long atStart = PeakKilobytes();
  const Result small = Run(dir, "KLEIN", 10000, searches, 1);
  const long afterSmall = PeakKilobytes();
  auto peers = std::make_unique<Peers>(dir, records);
  const Result big = Run(dir, "GROOT", records, searches, repeats, [&] { peers->RunRound(); });
  const long afterBig = PeakKilobytes();
  Report("small table", 10000, small, searches);
  Report("big table", records, big, searches);
  std::printf(
      "peak memory: %ld kB at start, %ld kB after 10,000 records, %ld kB after %u records\n",
      atStart, afterSmall, afterBig, records);

  peers->Report(Median(big.builds));
  peers.reset();  // its files go before the directory
  for (const char* name : {"KLEIN.DBF", "GROOT.DBF", "KLEIN.IX1", "GROOT.IX1"})
    std::remove((dir + "/" + name).c_str());
  rmdir(dir.c_str());
  return 0;
}
