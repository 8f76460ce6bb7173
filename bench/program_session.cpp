// bench_program_session [RECORDS]: a session of the whole program over a
// card file of 10 cards and one of RECORDS cards (default 1,000,000), with two
// indexes (NAAM, PLAATS), a card and a list layout:
//   - the first open, which builds both indexes;
//   - opening the configuration with its index files present and showing the
//     first card (should cost about the same for both tables);
//   - one keystroke in the search field (F2, a letter and Enter, less F2 and
//     Enter alone);
//   - PgDn in the list view;
//   - End in the list view, from the first card.
// Prints the times and the peak resident memory after each table.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "../tools/make_table_writer.h"
#include "bench_modules.h"
#include "bench_support.h"
#include "cards/cards_module.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "dos/dos_layer.h"
#include "flow/current_card.h"
#include "flow/main_menu.h"
#include "flow/search.h"
#include "flow/session.h"
#include "host/console.h"
#include "host/drives.h"
#include "host/file_system.h"
#include "host/seam.h"
#include "index/index_file.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/menu_bar.h"
#include "screen/screen.h"
#include "table/table.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::PeakKilobytes;
using bench::Seconds;

QueueConsole* console = nullptr;

void WriteConfiguration(const std::string& path) {
  const char* lines[] = {"@1",
                         "2.10",
                         "@11",
                         "2,J,N",
                         "3,J,N",
                         "@59",
                         "4,4",
                         "@60",
                         "Naam   :",
                         "Plaats :",
                         "Geboren:",
                         "Bedrag :",
                         "@61",
                         "%1",
                         "NAAM      ,10,3,0",
                         "%1",
                         "PLAATS    ,10,4,0",
                         "%1",
                         "GEBDAT    ,10,5,0",
                         "%1",
                         "BEDRAG    ,10,6,0",
                         "@62",
                         "4,1",
                         "@63",
                         "%1",
                         "NAAM      ,0",
                         "%1",
                         "PLAATS    ,0",
                         "%1",
                         "GEBDAT    ,0",
                         "%1",
                         "BEDRAG    ,0"};
  FILE* file = std::fopen(path.c_str(), "wb");
  for (const char* line : lines) std::fprintf(file, "%s\r\n", line);
  std::fclose(file);
}

bool Open() {
  std::string name = "C:\\KAART.DEF";
  return ReadSessionConfiguration(name, true);
}

// The main menu's start: the first card, drawn with the list around it.
void ShowFirstCard() {
  mainCursor.SearchKey("");
  RedrawMainScreen(true);
}

// One open of the timed loop, kept out of line so that a profiler can collect
// it alone (callgrind --toggle-collect), apart from the first open's build.
[[gnu::noinline]] bool OpenAndShowFirstCard() {
  bool usable = Open();
  ShowFirstCard();
  return usable;
}

void Measure(const std::string& dir, uint32_t records) {
  std::string table = dir + "/KAART.DBF";
  if (!sample_table::Write(table, records, false)) {
    std::fprintf(stderr, "kan %s niet schrijven\n", table.c_str());
    std::exit(1);
  }
  WriteConfiguration(dir + "/KAART.DEF");
  for (const char* index : {"/KAART.IX2", "/KAART.IX3"}) std::filesystem::remove(dir + index);

  Clock::time_point start = Clock::now();
  bool usable = Open();
  double build = Seconds(start);
  AbandonConfiguration();

  std::vector<double> opens;
  for (int i = 0; i < 20 && usable; ++i) {
    start = Clock::now();
    usable = OpenAndShowFirstCard();
    opens.push_back(Seconds(start));
    AbandonConfiguration();
  }
  if (!usable) {
    std::fprintf(stderr, "de configuratie is niet bruikbaar\n");
    std::exit(1);
  }

  Open();
  ShowFirstCard();
  auto searchTime = [](bool withLetter) {
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
      if (withLetter) console->keys.push_back({'M', 0, 50});
      console->keys.push_back({13, 0, 28});
      Clock::time_point t = Clock::now();
      SearchByIndex();
      times.push_back(Seconds(t));
      console->keys.clear();
    }
    return Median(times);
  };
  double searchWithLetter = searchTime(true);
  double searchEnterOnly = searchTime(false);

  listView = true;
  ShowFirstCard();
  const int pages = records > 1000 ? 10000 : 100;
  start = Clock::now();
  for (int i = 0; i < pages; ++i) {
    inMainMenu = true;
    lastKey = 0;
    lastExtKey = kKeyPgDn;
    HandleNavigationKey();
  }
  double perPage = Seconds(start) / pages;
  // End in the list view, from the first card: the last card found and the
  // list drawn around it.
  std::vector<double> ends;
  for (int i = 0; i < 50; ++i) {
    ShowFirstCard();
    inMainMenu = true;
    lastKey = 0;
    lastExtKey = kKeyEnd;
    start = Clock::now();
    HandleNavigationKey();
    ends.push_back(Seconds(start));
  }
  inMainMenu = false;
  listView = false;
  AbandonConfiguration();

  std::printf("%8u kaarten: eerste opening met opbouw van 2 indexen %9.3f s\n", records, build);
  std::printf("%8u kaarten: openen met indexen en eerste kaart     %9.3f ms (mediaan van %zu)\n",
              records, Median(opens) * 1e3, opens.size());
  std::printf(
      "%8u kaarten: zoeken, een toets in het zoekveld      %9.3f ms (F2+letter+Enter %.3f ms, "
      "F2+Enter %.3f ms)\n",
      records, (searchWithLetter - searchEnterOnly) * 1e3, searchWithLetter * 1e3,
      searchEnterOnly * 1e3);
  std::printf("%8u kaarten: PgDn in de lijstweergave              %9.3f ms\n", records,
              perPage * 1e3);
  std::printf("%8u kaarten: End in de lijstweergave               %9.3f ms (mediaan van %zu)\n",
              records, Median(ends) * 1e3, ends.size());
  std::printf("%8u kaarten: piekgeheugen (RSS) tot nu toe          %9ld kB\n", records,
              PeakKilobytes());
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t records = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1000000;
  char pattern[] = "/tmp/nolk_bench_session_XXXXXX";
  std::string dir = mkdtemp(pattern);
  host::DosFileSystem fs("C=" + dir, dir);
  host::Scoped<host::BorrowedFileSystem> useFileSystem(fs);
  auto queue = std::make_unique<QueueConsole>();
  console = queue.get();
  auto previous = host::Install(std::move(queue));
  bench::InitSessionModules();

  Measure(dir, 10);
  Measure(dir, records);

  host::Install(std::move(previous));
  std::filesystem::remove_all(dir);
  return 0;
}
