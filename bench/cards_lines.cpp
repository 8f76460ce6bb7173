// List lines and card displays per second over a sample table of 1,000,000
// cards (tools/make_table_writer.h) with two formula fields, and the heap
// allocations made per call of FieldDisplayText and ListLineText.
//
//   bench_cards_lines [CARDS]        (default 1000000)
//
// The table is written to a temporary directory that is drive C:; the
// console is headless and never has a key waiting, so card displays draw
// their formula fields too.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "../tests/fuzz/enter_console.h"
#include "../tools/make_table_writer.h"
#include "cards/card_screen.h"
#include "cards/cards_module.h"
#include "cards/field_text.h"
#include "cards/formula_fields.h"
#include "cards/list_lines.h"
#include "cards/table_slots.h"
#include "config/card_layout.h"
#include "config/list_layout.h"
#include "host/console.h"
#include "host/drives.h"
#include "host/seam.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "table/table.h"

// Every heap allocation of the process is counted. (The replacements pair
// malloc with free; GCC cannot see that through operator new.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string Padded(const char* name) {
  std::string line = name;
  line.resize(10, ' ');
  return line;
}

void BuildLayouts() {
  // Two formula fields: a number over two fields and a text joined from two.
  DefineFormulaField("TOTAAL", 'N', 12, 2, "BEDRAG * 1.19 + NR % 10");
  DefineFormulaField("ADRES", 'C', 40, 0, "NAAM - ', ' + PLAATS");

  StartListLayout("7");
  const struct {
    const char* name;
    int slot;
    int width;
  } columns[] = {{"NR", 0, 0},  {"NAAM", 0, 0},   {"PLAATS", 0, 12}, {"GEBDAT", 0, 11},
                 {"LID", 0, 0}, {"TOTAAL", 6, 0}, {"ADRES", 6, 20}};
  for (const auto& c : columns) {
    ListLine(1, Padded(c.name) + "," + std::to_string(c.slot));
    if (c.width != 0) {
      ListLine(3, std::to_string(c.width));
      ListLine(255, "");
    }
  }

  StartCardLayout("12,10");
  const char* background[] = {"\xDA\xC4\xC4\xC4 Kaart \xC4\xC4\xC4\xBF",
                              "\xB3 Nummer:",
                              "\xB3 Naam:",
                              "\xB3 Plaats:",
                              "\xB3 Geboren:",
                              "\xB3 Lid:",
                              "\xB3 Bedrag:",
                              "\xB3 Totaal:",
                              "\xB3 Adres:"};
  for (const char* line : background) AddBackgroundLine(line);
  const struct {
    const char* name;
    int row;
    int slot;
  } items[] = {{"NR", 4, 0},  {"NAAM", 5, 0},   {"PLAATS", 6, 0},  {"GEBDAT", 7, 0},
               {"LID", 8, 0}, {"BEDRAG", 9, 0}, {"TOTAAL", 10, 6}, {"ADRES", 11, 6}};
  for (const auto& item : items) {
    CardLine(
        1, Padded(item.name) + ",14," + std::to_string(item.row) + "," + std::to_string(item.slot));
    if (std::string(item.name) == "GEBDAT") {
      CardLine(14, "3");
      CardLine(13, "11");
      CardLine(255, "");
    }
  }
  ColourBackground();
}

}  // namespace

int main(int argc, char** argv) {
  long cards = argc > 1 ? std::atol(argv[1]) : 1000000;
  if (cards < 1) cards = 1;

  char pattern[] = "/tmp/bench_cards.XXXXXX";
  std::string root = mkdtemp(pattern);
  std::string hostTable = root + "/KAART.DBF";
  Clock::time_point start = Clock::now();
  if (!sample_table::Write(hostTable, static_cast<uint32_t>(cards), false)) {
    std::fprintf(stderr, "kan %s niet schrijven\n", hostTable.c_str());
    return 1;
  }
  std::printf("table of %ld cards written in %.2f s\n", cards, Seconds(start));

  host::DosFileSystem fs("C=" + root, root);
  host::Scoped<host::BorrowedFileSystem> useFileSystem(fs);
  host::Install(std::make_unique<EnterConsole>());
  ResetScreen();
  InitKeyboard();
  InitCards();

  Table table;
  if (!OpenTable(table, "C:\\KAART.DBF")) {
    std::fprintf(stderr, "kan de tabel niet openen\n");
    return 1;
  }
  SetMainTableSlot(table);
  BuildLayouts();
  // The formulas must work: a message would be answered unseen.
  currentRecord = 1;
  LoadCurrentRecord(table);
  if (EvaluateFormulaField(1, ResultKind::Number, false).error ||
      EvaluateFormulaField(2, ResultKind::Text, false).error) {
    std::fprintf(stderr, "formule fout\n");
    return 1;
  }

  // List lines over every card.
  long long checksum = 0;
  long long before = allocations;
  start = Clock::now();
  for (long k = 1; k <= cards; ++k) {
    currentRecord = static_cast<int32_t>(k);
    checksum += ListLineText(listLayout, 80)[30];
  }
  double listSeconds = Seconds(start);
  long long listAllocations = allocations - before;
  std::printf("list lines:     %ld in %.2f s = %.0f lines/s, %.3f allocations per line\n", cards,
              listSeconds, cards / listSeconds, double(listAllocations) / double(cards));

  // Card displays over every card.
  before = allocations;
  start = Clock::now();
  for (long k = 1; k <= cards; ++k) {
    currentRecord = static_cast<int32_t>(k);
    ShowCardFields(cardLayout);
  }
  double cardSeconds = Seconds(start);
  long long cardAllocations = allocations - before;
  checksum += host::TheConsole().Video()[5 * 80 + 14].ch;
  std::printf("card displays:  %ld in %.2f s = %.0f cards/s, %.3f allocations per card\n", cards,
              cardSeconds, cards / cardSeconds, double(cardAllocations) / double(cards));

  // FieldDisplayText alone, on the loaded record: every column kind and both
  // formula fields (computed on the first call for a card, stored after).
  long calls = 0;
  before = allocations;
  start = Clock::now();
  for (long k = 1; k <= cards; ++k) {
    currentRecord = static_cast<int32_t>(k);
    LoadCurrentRecord(table);
    ClearFormulaResults();
    for (int n = 1; n <= listLayout.columns.count; ++n) {
      const ListColumn& c = listLayout.columns[n];
      checksum += FieldDisplayText(ShownColumn(c)).size();
      ++calls;
    }
  }
  double textSeconds = Seconds(start);
  long long textAllocations = allocations - before;
  std::printf("field texts:    %ld in %.2f s = %.0f texts/s, %.3f allocations per text\n", calls,
              textSeconds, calls / textSeconds, double(textAllocations) / double(calls));
  std::printf("(checksum %lld)\n", checksum);

  CloseTable(table);
  std::remove(hostTable.c_str());
  rmdir(root.c_str());
  return listAllocations == 0 && textAllocations == 0 ? 0 : 2;
}
