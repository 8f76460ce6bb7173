// bench_print_list [RECORDS [NR|NAAM [DIR]]]: printing the list of all cards (default
// 1,000,000) of the sample table into a file in index order, through a
// printer profile with a page header, a list line of all six fields and a
// footer with the running total of BEDRAG, 60 lines a page. Twice: in the
// order of an index on NR (the order of the file) and of an index on NAAM
// (the records read all over the file). Compared with dbview writing out
// the same table ("dbview -b", the whole table into a file), when dbview
// is installed: it runs after each print, so that both are timed under the
// same load of a shared machine. In name order the physical limit runs
// after each print as well (ideal_print.h: the record numbers sorted
// beforehand, the table mapped, the lines written through 1 MB). Prints
// the medians of the times, cards per
// second, the size of the output and the peak resident memory. With NR or
// NAAM only that order is measured and dbview is left out, so that a
// profile shows one order alone. With a directory DIR as well, the table
// is made there only when it is not there yet, the directory is kept
// afterwards (with its index files) and dbview runs after each print again:
// a second run then opens the indexes the first one built, so that the
// peak memory of its whole process (as `/usr/bin/time -v` gives it) is
// that of the print runs. The
// resident memory is also given for the print runs alone: at their start
// and its peak during them (the index build before them has its own), and
// the peaks of its two parts: the program's own memory and the mapped
// file pages (the program and its libraries).

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../tools/make_table_writer.h"
#include "bench_modules.h"
#include "ideal_print.h"
#include "bench_support.h"
#include "cards/cards_module.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "dos/dos_layer.h"
#include "flow/current_card.h"
#include "flow/print_cards.h"
#include "flow/session.h"
#include "host/console.h"
#include "host/drives.h"
#include "host/file_system.h"
#include "host/seam.h"
#include "index/index_file.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/menu_bar.h"
#include "screen/screen.h"
#include "table/table.h"

namespace {

using bench::Clock;
using bench::CpuSeconds;
using bench::Median;
using bench::PeakKilobytes;
using bench::Seconds;

// KAART.DEF with one index over field `indexField` and printer profile 1.
void WriteConfiguration(const std::string& path, int indexField) {
  std::vector<std::string> lines = {"@1",
                                    "2.10",
                                    "@11",
                                    std::to_string(indexField) + ",J,N",
                                    "@41",
                                    "%11",
                                    "Bestand",
                                    "%12",
                                    "LIJST.TXT",
                                    "%13",
                                    "<27>E",
                                    "%14",
                                    "<27>&l1O",
                                    "%15",
                                    "<27>E",
                                    "%16",
                                    "60",
                                    "@112",
                                    "6",
                                    "@113",
                                    "%1",
                                    "NR        ,0",
                                    "%1",
                                    "NAAM      ,0",
                                    "%99",
                                    " ",
                                    "%1",
                                    "PLAATS    ,0",
                                    "%99",
                                    " ",
                                    "%1",
                                    "GEBDAT    ,0",
                                    "%4",
                                    "2",
                                    "%255",
                                    "",
                                    "%99",
                                    " ",
                                    "%1",
                                    "LID       ,0",
                                    "%99",
                                    " ",
                                    "%1",
                                    "BEDRAG    ,0",
                                    "%99",
                                    " ",
                                    "%199",
                                    "",
                                    "%199",
                                    "",
                                    "@114",
                                    "1",
                                    "@115",
                                    "%1",
                                    "NAAM      ,0",
                                    "%3",
                                    "0",
                                    "%99",
                                    "Klantenlijst, pagina \x04"
                                    "0",
                                    "%199",
                                    "",
                                    "%199",
                                    "",
                                    "%199",
                                    "",
                                    "@116",
                                    "1",
                                    "@117",
                                    "%1",
                                    "BEDRAG    ,0",
                                    "%99",
                                    "",
                                    "%99",
                                    "Totaal tot hier:",
                                    "%199",
                                    "",
                                    "%199",
                                    ""};
  FILE* file = std::fopen(path.c_str(), "wb");
  for (const std::string& line : lines) std::fprintf(file, "%s\r\n", line.c_str());
  std::fclose(file);
}

struct Result {
  double build = 0;
  double print = 0;
  double cpu = 0;  // processor time of the print run (its own thread: not the memory sampler)
  long long bytes = 0;
  long before = 0;                    // resident kB when the print runs begin
  long peak = 0;                      // and its peak during them
  long anonBefore = 0, anonPeak = 0;  // the program's own memory (RssAnon)
  long filePeak = 0;                  // mapped file pages (RssFile)
};

// Prints the list runs times, with between() after each print (not timed).
Result Measure(QueueConsole& console, const std::string& dir, int indexField, int runs,
               const std::function<void()>& between) {
  Result result;
  WriteConfiguration(dir + "/KAART.DEF", indexField);
  std::string name = "C:\\KAART.DEF";
  Clock::time_point start = Clock::now();
  if (!ReadSessionConfiguration(name, true)) {
    std::fprintf(stderr, "de configuratie is niet bruikbaar\n");
    std::exit(1);
  }
  result.build = Seconds(start);
  bench::ResetPeakResident();
  result.before = bench::ResidentKilobytes();
  result.anonBefore = bench::StatusKilobytes("RssAnon");
  bench::ResidentParts parts;
  std::vector<double> times, cpuTimes;
  for (int i = 0; i < runs; ++i) {
    std::filesystem::remove(dir + "/LIJST.TXT");
    mainCursor.SeekToFirst();
    console.keys = {{'L', 0, 38}, {'B', 0, 48}};
    double cpuStart = CpuSeconds(RUSAGE_THREAD);
    start = Clock::now();
    PrintCards();
    times.push_back(Seconds(start));
    cpuTimes.push_back(CpuSeconds(RUSAGE_THREAD) - cpuStart);
    between();
  }
  result.peak = bench::PeakResidentSinceReset();
  parts.Stop();
  result.anonPeak = parts.AnonPeak();
  result.filePeak = parts.FilePeak();
  result.print = Median(times);
  result.cpu = Median(cpuTimes);
  result.bytes = static_cast<long long>(std::filesystem::file_size(dir + "/LIJST.TXT"));
  AbandonConfiguration();
  return result;
}

// dbview writing the whole table into a file once: its time and processor
// time are added to times and cpuTimes, the size of its output to bytes.
// False when it cannot be run.
bool DbviewOnce(const std::string& dir, std::vector<double>& times, std::vector<double>& cpuTimes,
                long long& bytes) {
  static const bool available = std::system("command -v dbview > /dev/null 2>&1") == 0;
  if (!available) return false;
  const std::string command = "dbview -b " + dir + "/KAART.DBF > " + dir + "/DBVIEW.TXT";
  double cpuStart = CpuSeconds(RUSAGE_CHILDREN);
  Clock::time_point start = Clock::now();
  if (std::system(command.c_str()) != 0) return false;
  times.push_back(Seconds(start));
  cpuTimes.push_back(CpuSeconds(RUSAGE_CHILDREN) - cpuStart);
  bytes = static_cast<long long>(std::filesystem::file_size(dir + "/DBVIEW.TXT"));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t records = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1000000;
  const std::string only = argc > 2 ? argv[2] : "";
  const int runs = 5;
  const bool keepDir = argc > 3;
  char pattern[] = "/tmp/nolk_bench_print_XXXXXX";
  std::string dir = keepDir ? argv[3] : mkdtemp(pattern);
  if (keepDir) std::filesystem::create_directories(dir);
  const bool tableThere = keepDir && std::filesystem::exists(dir + "/KAART.DBF");
  if (!tableThere && !sample_table::Write(dir + "/KAART.DBF", records, false)) {
    std::fprintf(stderr, "kan de tabel in %s niet schrijven\n", dir.c_str());
    return 1;
  }
  // The physical limit, beside the name order (its child process made
  // before the bench's own memory grows).
  std::unique_ptr<bench::IdealPrint> ideal;
  if (only.empty() || only == "NAAM")
    ideal = std::make_unique<bench::IdealPrint>(dir + "/KAART.DBF", dir + "/IDEAAL.TXT");
  host::DosFileSystem fs("C=" + dir, dir);
  host::Scoped<host::BorrowedFileSystem> useFileSystem(fs);
  auto queue = std::make_unique<QueueConsole>();
  QueueConsole& console = *queue;
  auto previous = host::Install(std::move(queue));
  bench::InitSessionModules();

  const struct {
    int field;
    const char* name;
    const char* order;
  } orders[] = {{1, "NR", "NR (volgorde van het bestand)"},
                {2, "NAAM", "NAAM (door het bestand heen)"}};
  bool dbviewMissing = false;
  for (const auto& order : orders) {
    if (!only.empty() && only != order.name) continue;
    std::vector<double> dbviewTimes, dbviewCpu, idealTimes;
    long long dbviewBytes = 0;
    const bool byName = order.field == 2 && ideal != nullptr;
    Result r = Measure(console, dir, order.field, runs, [&] {
      if ((only.empty() || keepDir) && !DbviewOnce(dir, dbviewTimes, dbviewCpu, dbviewBytes))
        dbviewMissing = true;
      if (byName) {
        const double seconds = ideal->Round();
        if (seconds >= 0) idealTimes.push_back(seconds);
      }
    });
    std::printf(
        "%u kaarten op volgorde van %-30s: afdrukken naar bestand %7.3f s (cpu %.3f s)  %10.0f "
        "kaarten/s"
        "  %6.1f MB  (index opbouwen %.3f s)\n",
        records, order.order, r.print, r.cpu, records / r.print, r.bytes / 1e6, r.build);
    std::printf(
        "  geheugen (RSS) bij het begin van het afdrukken %ld kB, piek tijdens het afdrukken %ld "
        "kB (+%ld kB)\n",
        r.before, r.peak, r.peak - r.before);
    std::printf(
        "  waarvan eigen geheugen (RssAnon) %ld kB, piek %ld kB (+%ld kB); bestandspagina's in "
        "beeld (RssFile)"
        " piek %ld kB\n",
        r.anonBefore, r.anonPeak, r.anonPeak - r.anonBefore, r.filePeak);
    if (!dbviewTimes.empty()) {
      const double dbview = Median(dbviewTimes);
      std::printf(
          "  %u records: dbview -b naar bestand, in dezelfde rondes %7.3f s (cpu %.3f s)  %10.0f "
          "records/s"
          "  %6.1f MB; afdrukken duurt %.0f%% van die tijd\n",
          records, dbview, Median(dbviewCpu), records / dbview, dbviewBytes / 1e6,
          100 * r.print / dbview);
    }
    if (!idealTimes.empty()) {
      const double limit = Median(idealTimes);
      std::printf(
          "  fysieke grens (nummers al op naam, tabel in beeld, 1 MB buffer), in dezelfde rondes "
          "%7.3f s  %6.1f MB; afdrukken duurt %.2fx die tijd\n",
          limit, static_cast<double>(std::filesystem::file_size(dir + "/IDEAAL.TXT")) / 1e6,
          r.print / limit);
    }
  }
  if (dbviewMissing) std::printf("dbview is niet beschikbaar\n");
  std::printf("piekgeheugen (RSS) %ld kB\n", PeakKilobytes());

  host::Install(std::move(previous));
  ideal.reset();
  if (!keepDir) std::filesystem::remove_all(dir);
  return 0;
}
