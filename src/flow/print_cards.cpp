// The print run. A list is paged: the header layout at the top of each page,
// the footer layout (with the running totals of its numeric items) at the
// bottom, padded with empty lines to the page length; a page ends with a
// form feed and the profile's page text. Page length 0 means one endless
// page: no padding, no form feeds, the footer once at the end.

#include "flow/print_cards.h"

#include "cards/card_text.h"
#include "cards/card_text_layout.h"
#include "cards/memo_text.h"
#include "config/index_defs.h"
#include "config/printer_defs.h"
#include "dos/io_result.h"
#include "dos/text_file.h"
#include "flow/card_walk.h"
#include "flow/current_card.h"
#include "host/clock.h"
#include "index/index_file.h"
#include "output/printer_output.h"
#include "screen/keyboard.h"
#include "screen/menu_bar.h"
#include "screen/message_box.h"
#include "table/table.h"

int printKindChoice = -1;
int printerChoice = -1;

namespace {

constexpr const char* kKindMenuText = "huidige Kaart  Lijst van alle kaarten  lijst van Selectie";
enum Kind { kCurrentCard = 1, kAllCards = 2, kSelection = 3 };
constexpr char kFormFeed[] = "\f";
constexpr int kStatusPauseMs = 500;

// The profile menu: each name followed by two blanks; a name shorter than
// 2 characters is not offered. 0 when nothing was chosen.
int ChoosePrinter() {
  std::string text;
  MenuItemSet disabled;
  for (int p = 1; p <= kPrinterCount; ++p) {
    text += printerDefs[p].name + "  ";
    if (printerDefs[p].name.size() < 2) disabled.set(p);
  }
  SetMenuText(text);
  DisableMenuItems(disabled);
  PullDownMenu(printerChoice);
  return printerChoice >= 1 && printerChoice <= kPrinterCount ? printerChoice : 0;
}

class ListRun {
 public:
  explicit ListRun(const PrinterDef& profile)
      : profile_(profile),
        line_(profile.lineLayout),
        header_(profile.headerLayout),
        footer_(profile.footerLayout) {}

  void Run() {
    CardWalk walk;
    footerTextLines_ = LayoutTextLines(profile_.footerLayout);
    reserved_ = LayoutTextLines(profile_.lineLayout) + footerTextLines_;

    walk.First();
    CardCounter counter("Kaarten naar afdruk: ");
    counter.Show();
    StartTotals(totals_, profile_.footerLayout);
    linesOnPage_ = Print(header_, true);

    while (walk.OnCard() && !failed_) {
      counter.Write(++cardCount_);
      int extra = line_.HasMemo() ? ExtraCardLines(profile_.lineLayout) : 0;
      if (profile_.pageLength != 0 && linesOnPage_ >= profile_.pageLength - reserved_ - extra) {
        EndPage(true);
        ++pageNumber;
        linesOnPage_ = Print(header_, true);
      }
      linesOnPage_ += Print(line_, false);
      AddCardToTotals(totals_);
      walk.Next();
      if (PollCancel()) {
        if (AskYesNo("Printen afbreken")) break;
        counter.Show();
      }
    }

    walk.Stop();
    mainCursor.PrevKey();  // the footer's own fields show the last card printed
    // A list without cards gets no footer: its page holds only the header.
    if (linesOnPage_ > 0 && cardCount_ > 0 && !failed_) EndPage(false);
    FreeTotals(totals_);
    walk.Restore();
    CloseStatus();
  }

 private:
  // Prints the current card through layout; a failed write stops the run.
  int Print(const PreparedLayout& layout, bool useTotals) {
    int lines = PrintCardText(layout, totals_, printerOutput, useTotals);
    if (lastFailed) failed_ = true;
    return lines;
  }

  // Pads the page to its length less the footer's own lines (at least one
  // empty line), prints the footer and, with formFeed, starts the next page.
  void EndPage(bool formFeed) {
    if (profile_.pageLength != 0) {
      do {
        if (!WriteTextLine(printerOutput, std::string())) failed_ = true;
        ++linesOnPage_;
      } while (!failed_ && linesOnPage_ < profile_.pageLength - footerTextLines_);
    }
    if (failed_) return;
    linesOnPage_ += Print(footer_, true);
    if (!formFeed || failed_) return;
    if (!WriteText(printerOutput, kFormFeed) || !WriteText(printerOutput, profile_.pageText))
      failed_ = true;
    linesOnPage_ = 0;
  }

  const PrinterDef& profile_;
  const PreparedLayout line_, header_, footer_;
  ColumnTotals totals_;
  int32_t linesOnPage_ = 0;
  uint32_t cardCount_ = 0;
  int footerTextLines_ = 0;
  int reserved_ = 0;
  bool failed_ = false;
};

void PrintCurrentCard(const PrinterDef& profile) {
  ShowStatus("Kaart wordt afgedrukt.");
  host::Delay(kStatusPauseMs);
  ColumnTotals none;
  PrintCardText(profile.cardLayout, none, printerOutput, false);
  CloseStatus();
}

int LineFeeds(const std::optional<std::string>& text) {
  int n = 0;
  if (text) {
    for (char c : *text) n += c == '\n';
  }
  return n;
}

}  // namespace

void ResetPrintMenus() {
  printKindChoice = -1;
  printerChoice = -1;
}

void PrintCards() {
  SetMenuText(kKindMenuText);
  DisableMenuItems(MenuItemsOf({kSelection}));  // no selection ever exists
  PullDownMenu(printKindChoice);
  int kind = printKindChoice;
  if (kind < kCurrentCard || kind > kSelection) return;
  int p = ChoosePrinter();
  if (p == 0) return;
  const PrinterDef& profile = printerDefs[p];
  if (!OpenPrinterOutput(profile.device)) return;

  pageNumber = 1;
  WriteText(printerOutput, profile.startText);
  WriteText(printerOutput, profile.pageText);
  if (kind == kAllCards)
    ListRun(profile).Run();
  else if (kind == kCurrentCard)
    PrintCurrentCard(profile);
  WriteText(printerOutput, profile.endText);
  ClosePrinterOutput(profile.device);
}

int ExtraCardLines(const OutputLayout& layout) {
  int extra = 0;
  for (int i = 1; i <= layout.items.count; ++i) {
    const OutputItem& item = layout.items[i];
    if (item.kind != 'M') continue;
    if (item.decimals > 0) {
      extra += item.decimals;
      continue;
    }
    int length = LoadMemoText(item.slot, item.fieldNumber);
    int position = 0;
    while (!MemoEnded(position, length)) {
      int from = position;
      NextMemoLine(position, length, item.width, true);
      ++extra;
      if (position == from) break;  // a width of 0 takes nothing from the memo: one line
    }
  }
  return extra;
}

int LayoutTextLines(const OutputLayout& layout) {
  int lines = 0;
  for (int i = 1; i <= layout.items.count; ++i) {
    lines += LineFeeds(layout.items[i].textBefore) + LineFeeds(layout.items[i].textAfter);
  }
  return lines;
}
