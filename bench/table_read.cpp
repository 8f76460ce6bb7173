// bench_table_read [RECORDS [MEMO_RECORDS]]: reading every field of every
// record of a deterministic table of 1,000,000 records (LoadCurrentRecord,
// then ReadField of each field twice), and every memo of a 100,000-record
// table with memos (ReadMemo into a 2048-byte buffer). Prints records per
// second, file-system calls per record (counted at the host file-system
// interface: each read and size call is one system call of the default file
// system, while a seek only sets the position the next read starts at) and
// the peak resident memory after a small and after the big run, which must
// not grow with the table.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "counting_fs.h"
#include "../tools/make_table_writer.h"
#include "dos/io_result.h"
#include "host/drives.h"
#include "host/file_system.h"
#include "host/seam.h"
#include "table/memo.h"
#include "table/table.h"

namespace {

using bench::CountingFileSystem;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Run {
  long records = 0;
  double seconds = 0;
  long reads = 0, seeks = 0;
  long long checksum = 0;  // keeps the reads from being optimised away
  long long memoBytes = 0;
};

// Reads every field of every record twice, and with memoField every memo.
Run ReadAll(CountingFileSystem& counter, const std::string& path, int memoField) {
  Run run;
  Table table;
  if (!OpenTable(table, path)) {
    std::fprintf(stderr, "kan %s niet openen\n", path.c_str());
    std::exit(1);
  }
  std::vector<char> memo(2048);
  counter.Reset();
  auto start = std::chrono::steady_clock::now();
  for (int32_t k = 1; k <= table.recordCount; ++k) {
    currentRecord = k;
    if (!LoadCurrentRecord(table)) std::exit(1);
    for (int pass = 0; pass < 2; ++pass) {
      for (int f = 0; f <= table.fieldCount; ++f) run.checksum += int(ReadField(table, f)[0]);
    }
    if (memoField > 0)
      run.memoBytes += ReadMemo(table, memoField, uint16_t(memo.size()), memo.data());
  }
  run.seconds = Seconds(start);
  run.records = table.recordCount;
  run.reads = counter.reads;
  run.seeks = counter.seeks;
  CloseTable(table);
  return run;
}

void Report(const char* what, const Run& run) {
  std::printf("%-28s %9ld records  %7.3f s  %10.0f records/s  %.3f reads/record  %.3f seeks/record",
              what, run.records, run.seconds, run.records / run.seconds,
              double(run.reads) / run.records, double(run.seeks) / run.records);
  if (run.memoBytes) std::printf("  %.1f MB memo text/s", run.memoBytes / run.seconds / 1e6);
  std::printf("  (checksum %lld)\n", run.checksum);
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t records = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 1000000;
  uint32_t memoRecords = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 100000;
  char pattern[] = "/tmp/bench_table.XXXXXX";
  std::string dir = mkdtemp(pattern);
  auto start = std::chrono::steady_clock::now();
  if (!sample_table::Write(dir + "/KLEIN.DBF", 10000, false) ||
      !sample_table::Write(dir + "/GROOT.DBF", records, false) ||
      !sample_table::Write(dir + "/MEMO.DBF", memoRecords, true)) {
    std::fprintf(stderr, "kan de tabellen in %s niet schrijven\n", dir.c_str());
    return 1;
  }
  std::printf("tables written in %.2f s (%u and %u records, in %s)\n", Seconds(start), records,
              memoRecords, dir.c_str());

  host::DosFileSystem fs("C=" + dir, dir);
  CountingFileSystem counter(fs);
  host::Scoped<host::BorrowedFileSystem> useFileSystem(counter);
  ResetIoResult();
  InitTables();

  long before = PeakKilobytes();
  Run small = ReadAll(counter, "C:\\KLEIN.DBF", 0);
  long afterSmall = PeakKilobytes();
  Run big = ReadAll(counter, "C:\\GROOT.DBF", 0);
  long afterBig = PeakKilobytes();
  Run memo = ReadAll(counter, "C:\\MEMO.DBF", 7);
  long afterMemo = PeakKilobytes();

  Report("10,000 records, 7 fields", small);
  Report("big table, 7 fields", big);
  Report("memo table, 8 fields + memo", memo);
  std::printf(
      "peak memory: %ld kB at start, %ld kB after 10,000 records, %ld kB after %u records, %ld kB "
      "after memos\n",
      before, afterSmall, afterBig, records, afterMemo);

  for (const char* name : {"KLEIN.DBF", "GROOT.DBF", "MEMO.DBF", "MEMO.DBT"})
    std::remove((dir + "/" + name).c_str());
  rmdir(dir.c_str());
  return 0;
}
